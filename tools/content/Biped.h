#pragma once
// Motions of two-legged figures modelled facing +z (the player, the bandits, the bosses, the
// damsel), made from a few held poses over the roles of a rig's bones. Right limbs sit at -x.
//
// Angles, in degrees: a limb turned negative about x swings forward (+z); a chest turned positive
// about x leans forward; a right arm turned negative about z (a left arm positive) swings out.

#include <optional>
#include <string>
#include <vector>

#include "tools/content/Motion.h"

namespace Content {

struct Biped {
    std::vector<std::string> body;  // the bones that carry the whole figure (moved together)
    std::string chest, head;
    std::string shoulder[2], elbow[2], hip[2], knee[2];  // 0 right, 1 left
    float legLength = 7;                                 // hip to sole
    bool armed = false;  // holds a gun in the right hand: standing poses aim it
};

// The roles from the limb chains of a rig (index 0 right, 1 left).
using SidePair = std::string[2];
Biped bipedOf(std::vector<std::string> body, std::string chest, std::string head, const SidePair& shoulder,
              const SidePair& elbow, const SidePair& hip, const SidePair& knee, float legLength,
              bool armed = false);

// One held value of one bone's axis.
struct PoseValue {
    std::string bone;
    Axis axis;
    float value;
};
using Pose = std::vector<PoseValue>;

Pose standPose(const Biped& b);
Pose crouchPose(const Biped& b);
Pose airPose(const Biped& b);
Pose hangPose(const Biped& b);
// The arm of side (0 right, 1 left) held forward, raised by pitch degrees (negative: lowered).
Pose aimPose(const Biped& b, int side, float pitch);
// Both poses at once: values of the same bone and axis are replaced by the second's.
Pose over(Pose base, const Pose& top);

std::vector<Channel> holdPose(const Pose& pose);
// The figure breathing where it stands: a slight bob of the body and the chest (one cycle a loop).
std::vector<Channel> breathing(const Biped& b);
// Channels from one pose to another; a value one of them lacks is 0 there.
std::vector<Channel> easePose(const Pose& from, const Pose& to);

// The biped motion for a name by the words in it (idle, run, walk, fire, shoot, crouch, cover,
// jump, fall, land, hang, hurt, die, punch, clap, wave, ...), or none for a name it does not know.
std::optional<Motion> bipedMotion(const Biped& b, const std::string& name);

}  // namespace Content
