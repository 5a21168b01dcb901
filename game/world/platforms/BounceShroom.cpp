/*
 * Plays each bounce as a fading wave in the unit's scale. A landing in collideBox starts it,
 * update advances it, and getDelta passes the change in height on to riders.
 */
#include "game/world/platforms/BounceShroom.h"

#include "engine/scene/Unit.h"

using Quorvan::Vec3;

BounceShroom::BounceShroom(Quorvan::Unit* unitArg) : MovingPlatform(unitArg) {
    boxSize = Vec3{10.0f, 10.0f, 20.0f};
    boxAnchor = Vec3{5.0f, 0.0f, 10.0f};
    path.rate = 0.0f;
    delta = Vec3{};
}

void BounceShroom::update(float /*time*/, float dt) {
    followPath(dt);
    previousScaleY = unit->scale.y;
    if (wobbleTime > 0.0f) {
        wobbleTime -= 0.6f * dt;
        const float amplitude = bigBounce ? 0.5f : 0.3f;
        const float s = Quorvan::floatClamp(1.2f * wobbleTime * wobbleTime, 0.0f, 1.0f);
        // The sine starts downward, so the cap squashes first: near wobbleTime 0.917 a small
        // bounce reaches e = -0.3, giving height 0.7 and width 1.3. As wobbleTime nears 0, s fades
        // the wave out and the scale settles close to 1.
        const float e = -Quorvan::floatSin(19.0f * (1.0f - wobbleTime)) * s * amplitude;
        unit->scale = Vec3{1.0f - e, 1.0f + e, 1.0f - e};
    }
    // Reads the mark collideBox left since the last update, so it must come before the reset
    // below.
    if (bounceCooldown > 0.0f && stoodOn == 0) bounceCooldown -= dt;
    stoodOn = 0;
    boxSize.y = unit->scale.y * 10.0f;
}

Vec3* BounceShroom::getDelta(Vec3* out, float /*x*/, float /*y*/, float /*z*/) {
    *out = delta + Vec3{0.0f, (unit->scale.y - previousScaleY) * 10.0f, 0.0f};
    return out;
}

Vec3* BounceShroom::collideBox(Vec3* normal, Vec3* position, const Vec3* halfSize, Vec3* velocity) {
    if (!pushBoxOut(normal, position, halfSize) || normal->y <= 0.0f) return normal;
    if (unit->scale.y > previousScaleY && velocity->y > 0.0f) {
        // Growing under a rising box: lifted, not standing, so the stretch throws it up.
        normal->y = 0.0f;
        return normal;
    }
    stoodOn = 1;
    if (bounceCooldown <= 0.0f) {
        bounceCooldown = 0.3f;
        bigBounce = velocity->y < -100.0f;
        wobbleTime = 1.0f;
    }
    return normal;
}
