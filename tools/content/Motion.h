#pragma once
// Animations as data: a name, a length and channels, each a curve on one axis of one bone, sampled
// into key tracks. Turns are in degrees about the bone's x, y or z axis; moves are in units along
// them. The channels of one bone add up: moves are summed, turns applied in channel order.
//
// Curves over the animation's phase u = 0..1:
//   hold     the value `amount` throughout;
//   sine     amount * sin(2 pi (cycles * u + phase)) + offset (a whole number of cycles loops);
//   ease     from `amount` to `to`, smoothly;
//   oneShot  0 up to `amount` and back to 0 (a kick, a recoil);
//   spin     amount whole turns over the length (turns only).
//
// Sampling keys every bone: a bone with channels gets `samples` keys (at least three, with
// distinct times; spins get enough that no step turns half a turn), every other bone three keys
// of its rest pose, unless the motion poses only its own bones (a layer that must leave the others
// to the layers below). A track of two keys or fewer would pose nothing, so none is written.

#include <string>
#include <utility>
#include <vector>

#include "tools/content/Rig.h"
#include "tools/writers/SkeletonWriter.h"

namespace Content {

enum class Axis { TurnX, TurnY, TurnZ, MoveX, MoveY, MoveZ };
enum class Curve { Hold, Sine, Ease, OneShot, Spin };

struct Channel {
    std::string bone;
    Axis axis = Axis::TurnX;
    Curve curve = Curve::Hold;
    float amount = 0;
    float to = 0;      // ease: the end value; sine: the offset
    float cycles = 1;  // sine
    float phase = 0;   // sine, in cycles
};

struct Motion {
    Motion() = default;
    Motion(std::string name, float length, std::vector<Channel> channels, int samples = 0,
           bool ownBonesOnly = false)
        : name(std::move(name)),
          length(length),
          channels(std::move(channels)),
          samples(samples),
          ownBonesOnly(ownBonesOnly) {}

    std::string name;
    float length = 1;
    std::vector<Channel> channels;
    int samples = 0;            // keys per posed track; 0 chooses from the length
    bool ownBonesOnly = false;  // bones without a channel get no keys at all
};

// Channel shorthands: sine(bone, axis, amount, cycles, phase, offset), and so on.
Channel hold(const std::string& bone, Axis axis, float amount);
Channel sine(const std::string& bone, Axis axis, float amount, float cycles = 1, float phase = 0,
             float offset = 0);
Channel ease(const std::string& bone, Axis axis, float from, float to);
Channel oneShot(const std::string& bone, Axis axis, float amount);
Channel spin(const std::string& bone, Axis axis, float turns);

// The value of a channel's curve at phase u.
float curveValue(const Channel& channel, float u);
// The keys of one motion over a rig: one track per bone, in bone order.
Writers::SkeletonSource::AnimationSource sampleMotion(const Motion& motion, const Rig& rig);

}  // namespace Content
