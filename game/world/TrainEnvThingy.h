#pragma once
// TrainEnvThingy: the train scenery (type id 7, group TrainScenery). Six large monuments stream past
// behind the track from right to left and wrap round ahead of the camera, and the camera shakes with
// the rattle of the wheels in a fixed rhythm of four intervals. The object itself shows nothing (its own unit
// is hidden) and is never in anyone's way.
//
// It owns the six monument units, placed at fixed world positions in the level scene, and destroys
// them with itself. It runs on the timer "game", so the scenery and the rattle stop while it is
// paused.

#include "game/world/Thingy.h"

class TrainEnvThingy : public Thingy {
  public:
    static constexpr int kSceneryCount = 6;
    // The rattle intervals in seconds, in order.
    static constexpr float kRattleIntervals[4] = {0.15f, 0.25f, 0.15f, 0.6f};

    // The Thingy part in group TrainScenery and the six monuments in "trainbg".
    explicit TrainEnvThingy(Quorvan::Unit* unit);
    ~TrainEnvThingy() override;

    Quorvan::Unit* scenery[kSceneryCount] = {};  // owned; null without a level scene
    int sceneryCount = kSceneryCount;
    float rattleTimer = 0.0f;  // seconds to the next rattle shake
    int rattleIndex = 0;       // into kRattleIntervals

    // Moves the monuments 300 units per second to the left, wrapping each one that falls 700 behind
    // the camera to 700..900 ahead of it, and shakes the camera at every rattle.
    void update(float time, float dt) override;
};
