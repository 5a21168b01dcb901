#pragma once
// Named timers and the frame clock. Once a frame tick() measures the wall clock and splits the frame
// into one to three equal update steps of at most 1/30 s; each step, updateTimers() advances every
// timer by the step times its scale, unless the timer is paused.
//
// The manager is a singleton owning its timers for the whole run. Timers never move: callers keep
// Timer pointers (units, skeletons, effects, game objects) for as long as the manager lives.
//
// Pausing: `paused` is the flag every reader checks. A timer that one owner alone pauses may be
// written directly (the timer "paused" is set to 1 once and stays so). A timer that several owners
// pause (the game's "game": the camera flight, the pause menu, popups, ...) is paused through holds:
// each owner holds and releases its own, the timer stays paused while any hold remains, and one
// owner's release never resumes it under another's hold. An owner that goes away releases its holds.

#include <deque>
#include <string>
#include <utility>
#include <vector>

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

    // The owner's hold: the timer is paused until every holder has released it. A second hold by
    // the same owner counts once. The first hold remembers the flag as it stood.
    void hold(const void* owner);
    // Takes back the owner's hold, if it has one; when the last hold goes, the flag returns to what
    // it was before the first (0 unless it had been written directly).
    void release(const void* owner);
    // True while any owner holds the timer.
    bool held() const { return !holders_.empty(); }
    // True while that owner holds the timer.
    bool heldBy(const void* owner) const;

  private:
    std::vector<const void*> holders_;
    float unheldPaused_ = 0;  // the flag before the first of the current holds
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
