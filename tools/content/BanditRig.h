#pragma once
// The bandit-named rig ("bandit_rig|slaveskeleton|pelvis|...") that the bandits and two bosses are
// built on: the limbs below the manifest's paths, their joints for a figure of a given height,
// and the roles its biped motions move. The figure faces +z with its feet at the origin (moved by
// `offset`); bone 0, "bandit_rig", sits at the pelvis.

#include <string>
#include <utility>
#include <vector>

#include "tools/content/Biped.h"
#include "tools/content/Rig.h"

namespace Content::BanditRig {

inline const std::string kPelvis = "bandit_rig|slaveskeleton|pelvis";
inline const std::string kWaist = kPelvis + "|waist";
inline const std::string kShoulder = kWaist + "|shoulder";
inline const std::string kNeck = kShoulder + "|neck";
inline const std::string kHead = kNeck + "|head";
// Right (index 0) and left arm and leg chains.
inline const std::string kCollar[2] = {kShoulder + "|r_collar", kShoulder + "|l_collar"};
inline const std::string kArm[2] = {kCollar[0] + "|r_shoulder", kCollar[1] + "|l_shoulder"};
inline const std::string kElbow[2] = {kArm[0] + "|r_elbow", kArm[1] + "|l_elbow"};
inline const std::string kWrist[2] = {kElbow[0] + "|r_wrist", kElbow[1] + "|l_wrist"};
inline const std::string kHand[2] = {kWrist[0] + "|r_hand", kWrist[1] + "|l_hand"};
inline const std::string kHip[2] = {kPelvis + "|r_hip", kPelvis + "|l_hip"};
inline const std::string kKnee[2] = {kHip[0] + "|r_knee", kHip[1] + "|l_knee"};
inline const std::string kFoot[2] = {kKnee[0] + "|r_foot", kKnee[1] + "|l_foot"};

// The limbs every bandit-named rig has besides the manifest's lines, one path a line.
std::string limbLines();
// Joints of the whole figure, `height` tall (20 for a bandit), moved by `offset`.
std::vector<std::pair<std::string, Quorvan::Vec3>> joints(float height, Quorvan::Vec3 offset = {});
// The rig's roles for the biped motions.
Biped biped(float height, bool armed);

}  // namespace Content::BanditRig
