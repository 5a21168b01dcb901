#pragma once
// Motions of two-legged figures modelled facing +z (the player, the bandits, the bosses, the
// damsel), made from a few held poses over the roles of a rig's bones. Right limbs sit at -x.
//
// Angles, in degrees: a limb turned negative about x swings forward (+z); a chest turned positive
// about x leans forward; a right arm turned negative about z (a left arm positive) swings out.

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

// The motions every biped can make. A skeleton's rows name each of its animations with one.
enum class BipedMove {
    Idle,        // standing, breathing; an armed figure's gun aimed by the row's pitch
    Walk,        // short strides
    Run,         // long strides, the chest forward
    Fire,        // a shot from the row's arm aimed by its pitch: the arm's kick
    Throw,       // the right arm swung from behind over the head
    Dynamite,    // the right arm raised high, breathing
    Crouch,      // crouched, breathing
    Cover,       // crouched leaning back, breathing
    CoverFire,   // a shot from cover
    Jump,        // from crouched into the air
    JumpLoop,    // in the air, the arms swaying
    Fall,        // in the air, arms and a leg swaying
    Land,        // from crouched to standing
    HangUp,      // from standing to hanging by the hands
    Hang,        // hanging, the legs swaying
    HangFire,    // hanging by one hand, a shot from the row's arm aimed down
    Swing,       // hanging, the whole figure swinging
    HurtFront,   // a blow from the front: the chest thrown back
    HurtBack,    // a blow from behind: the chest thrown forward
    Die,         // falling over backwards to lie on the ground
    DieForward,  // falling over forwards
    Dead,        // lying on the ground as Die leaves it, held (for a death played looping)
    Punch,       // the row's fist from drawn back out forward
    PunchIdle,   // the fist held out
    PunchExit,   // the fist back to standing
    Wave,        // the right hand waving over the head
    Thank,       // a bow
    Kiss,        // arms out, leaning forward
};

// The arms, by side.
constexpr int kRightArm = 0, kLeftArm = 1;
// The pitches of an aim raised or lowered.
constexpr float kAimUp = 35, kAimDown = -35;

// One animation of a biped: its name, its motion, and the aim of the motions that aim.
struct BipedRow {
    std::string name;
    BipedMove move = BipedMove::Idle;
    float pitch = 0;       // degrees the aim is raised (negative: lowered)
    int side = kRightArm;  // the arm that aims, fires or punches
};

// The row's motion, under the row's name.
Motion bipedMotion(const Biped& b, const BipedRow& row);
// The motions of the rows, in their order.
std::vector<Motion> bipedMotions(const Biped& b, const std::vector<BipedRow>& rows);

}  // namespace Content
