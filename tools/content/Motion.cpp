/*
 * Turns a motion's curves into keyed tracks for a rig. The small builders fill in channels, and
 * sampling gathers each bone's channels by exact name, walks the phase from 0 to 1 and folds every
 * curve value into that key's rotation or position. Tracks line up with the rig's bones by index,
 * and no state is kept between calls.
 */
#include "tools/content/Motion.h"

#include <algorithm>
#include <cmath>

#include "tools/content/Shapes.h"

using Quorvan::kPi;

namespace Content {
namespace {

constexpr int kRestKeys = 3;

bool isTurn(Axis axis) {
    return axis == Axis::TurnX || axis == Axis::TurnY || axis == Axis::TurnZ;
}

Vec3 unitOf(Axis axis) {
    switch (axis) {
        case Axis::TurnX:
        case Axis::MoveX:
            return {1, 0, 0};
        case Axis::TurnY:
        case Axis::MoveY:
            return {0, 1, 0};
        default:
            return {0, 0, 1};
    }
}

int samplesFor(const Motion& motion) {
    if (motion.samples > 0) return motion.samples;
    // At least five keys, otherwise twelve per unit of length plus the closing one: length 1 gives
    // 13, while 0.25 gives 4 and is raised to 5.
    int samples = std::max(5, static_cast<int>(std::ceil(motion.length * 12.0f)) + 1);
    // Six steps per turn keep each step to 60 degrees or less, so one turn needs 7 keys. An
    // explicit sample count bypasses this.
    for (const Channel& c : motion.channels)
        if (c.curve == Curve::Spin)
            samples = std::max(samples, static_cast<int>(std::ceil(std::fabs(c.amount) * 6)) + 1);
    return samples;
}

}  // namespace

Channel hold(const std::string& bone, Axis axis, float amount) {
    return {bone, axis, Curve::Hold, amount};
}
Channel sine(const std::string& bone, Axis axis, float amount, float cycles, float phase, float offset) {
    // The offset travels in `to`, which precedes cycles and phase in Channel, so the order here
    // differs from the parameters.
    return {bone, axis, Curve::Sine, amount, offset, cycles, phase};
}
Channel ease(const std::string& bone, Axis axis, float from, float to) {
    return {bone, axis, Curve::Ease, from, to};
}
Channel oneShot(const std::string& bone, Axis axis, float amount) {
    return {bone, axis, Curve::OneShot, amount};
}
Channel spin(const std::string& bone, Axis axis, float turns) {
    return {bone, axis, Curve::Spin, turns};
}

float curveValue(const Channel& c, float u) {
    switch (c.curve) {
        case Curve::Hold:
            return c.amount;
        case Curve::Sine:
            return c.amount * std::sin(2 * kPi * (c.cycles * u + c.phase)) + c.to;
        case Curve::Ease: {
            // Flat at both ends: u = 0.25 gives about 0.16, u = 0.5 gives 0.5.
            const float s = u * u * (3 - 2 * u);
            return c.amount + (c.to - c.amount) * s;
        }
        case Curve::OneShot:
            return c.amount * std::sin(kPi * u);
        case Curve::Spin:
            return c.amount * 360.0f * u;
    }
    return 0;
}

Writers::SkeletonSource::AnimationSource sampleMotion(const Motion& motion, const Rig& rig) {
    Writers::SkeletonSource::AnimationSource out{motion.name, motion.length, {}};
    out.tracks.resize(rig.bones.size());
    const int samples = samplesFor(motion);
    for (std::size_t b = 0; b < rig.bones.size(); ++b) {
        std::vector<const Channel*> own;
        for (const Channel& c : motion.channels)
            if (c.bone == rig.bones[b].name) own.push_back(&c);
        // The skipped bone still has its empty track, so later indices don't shift.
        if (own.empty() && motion.ownBonesOnly) continue;
        const int keys = own.empty() ? kRestKeys : samples;
        for (int k = 0; k < keys; ++k) {
            // Dividing by keys - 1 lands the last key on the full length.
            const float u = static_cast<float>(k) / static_cast<float>(keys - 1);
            Writers::SkeletonSource::Key key;
            key.time = motion.length * u;
            for (const Channel* c : own) {
                const float value = curveValue(*c, u);
                if (isTurn(c->axis)) {
                    Quat turned;
                    // Quaternion products don't commute, so reordering a bone's turn channels
                    // changes the pose.
                    key.rotation = Quorvan::quatMultiply(turned, key.rotation, turn(value, unitOf(c->axis)));
                } else {
                    key.position += unitOf(c->axis) * value;
                }
            }
            out.tracks[b].push_back(key);
        }
    }
    return out;
}

}  // namespace Content
