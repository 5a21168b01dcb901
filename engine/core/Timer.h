#pragma once
// Named timers and the frame clock. Once a frame tick() measures the wall clock and splits the frame
// into one to three equal update steps of at most 1/30 s; each step, updateTimers() advances every
// timer by the step times its scale, unless the timer is paused.
//
// The manager is a singleton owning its timers for the whole run. Timers never move: callers keep
// Timer pointers (units, skeletons, effects, game objects) for as long as the manager lives.

#include <deque>
#include <string>
#include <utility>

namespace Quorvan {

struct Timer {
    std::string name;    // looked up by exact, case-sensitive comparison
    double total = 0;    // seconds advanced since creation
    float dt = 0;        // the latest step in seconds (0 while paused)
    float scale = 1;     // multiplies the step
    float paused = 0;    // 0 runs; any other value pauses
    float maxDt = 0.3f;  // the largest step the timer takes

    Timer() = default;
    explicit Timer(std::string timerName) : name(std::move(timerName)) {}
};

class TimerManager {
  public:
    int substeps = 0;          // update steps still to run in this frame
    std::deque<Timer> timers;  // creation order; a deque keeps every timer at its address
    int lastClock = 0;         // wall clock of the previous tick, ms
    float step = 0;            // seconds per update step in this frame
    float frame = 0;           // this frame's measured duration in seconds (uncapped)

    // Created on first use, with the running timer "main".
    static TimerManager* instance();
    // Drops the singleton and its timers (shut-down and tests); the next instance() makes a fresh one.
    static void destroyInstance();

    // Once a frame: measures the frame and sets substeps, step and frame.
    void tick();
    // Once per update step: advances every timer and consumes one step.
    void updateTimers();
    // The first timer with exactly that name, or null.
    Timer* getTimer(const std::string& name);
    // Appends a new running timer without looking for one of the same name.
    Timer* addTimer(const std::string& name);

    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

  private:
    TimerManager();
};

}  // namespace Quorvan
