#include "game/enemies/CloneBossHurt.h"

#include "game/enemies/CloneBoss.h"

CloneBossHurt::CloneBossHurt(CloneBoss* owner) : CloneBossState(owner) {}

void CloneBossHurt::enter(float time, int /*previousIndex*/) {
    startTime = time;
}

void CloneBossHurt::update(float time, float dt) {
    approachX(0.0f, 30.0f, dt);
    clone->velocity.y -= 300.0f * dt;
    ceilingStop();
    if (time > startTime + 0.3f && clone->health > 0.0f) {
        play(PlayerMoves::kFall, 0.2f);
        clone->changeState(CloneBoss::kInAir);
        return;
    }
    // Only a dead clone is still here: the notice, then the dead flag, once.
    if (time > startTime + 1.0f && !clone->dead) markDead(*clone);
}
