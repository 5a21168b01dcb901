// The animals, each on a small rig of its own (no bone names are asked of them, only animations):
// the carrier bird, the bat (flying in submesh 0, hanging in submesh 1), the bunny, the duck, the
// wolf, the goomba (modelled facing +x, shown unturned) and the horse with its bandit rider (rig
// HORSE: the horse's chain from "root" and the rider's from "pelvis1"), whose one mesh and skeleton
// serve the horse bandit, the space horse and the intro cutscene. Warm furs and feathers; the
// others face +z.
#include <string>

#include "tools/content/Families.h"
#include "tools/content/Palette.h"

namespace Content {
namespace {

using namespace Palette;

// Fills a content table with a mesh row and a skeleton row for each of seven animals. Behind each
// pair stand three functions: one builds the rig once and keeps it, one draws the body in pieces
// hung on the rig's bones, and one lists the clips that move those bones. addAnimalRows ties them
// together by name, so a mesh row's skeleton and animation names must be spelled as in its
// skeleton row and clips. Bone paths are plain strings repeated in rig, shape and motions, so a
// renamed bone has to be changed in all three.
MeshRow animal(const std::string& name, const std::string& skeleton, std::vector<std::string> animations,
               std::function<void(ShapeBuilder&)> shape) {
    // One painted submesh and a model facing +z are the defaults here; addAnimalRows changes them
    // on the returned row for the animals that differ.
    MeshRow row = meshRow(name, "animals", skeleton, {kPaint}, std::move(shape));
    row.animations = std::move(animations);
    row.facing = Facing::PlusZ;
    return row;
}

// Takes the first list by value, so a named list such as the wolf's tuck is copied and can serve
// several clips unchanged. The second list's channels follow the first's in order; none are merged
// or replaced.
std::vector<Channel> join(std::vector<Channel> a, const std::vector<Channel>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- Carrier bird -----------------------------------------------------------------------------------

const Rig& birdRig() {
    // Built on the first call and then kept for the life of the program, which matters because the
    // skeleton row stores the rig's address. Joint places are in the same space as the shape's
    // coordinates, with the body at the origin since the bird is modelled in flight, its feet
    // hanging down to -4.4.
    static const Rig rig = buildRig({"bird",
                                     "body\nbody|neck|head\nbody|l_wing|l_tip\nbody|r_wing|r_tip\nbody|tail\n"
                                     "body|l_leg\nbody|r_leg\n",
                                     {},
                                     {{"body", {0, 0, 0}},
                                      {"neck", {0, 0.8f, 2.6f}},
                                      {"head", {0, 1.8f, 3.6f}},
                                      {"l_wing", {1.8f, 0.8f, 0}},
                                      {"l_tip", {6.5f, 0.8f, 0}},
                                      {"r_wing", {-1.8f, 0.8f, 0}},
                                      {"r_tip", {-6.5f, 0.8f, 0}},
                                      {"tail", {0, 0.3f, -3}},
                                      {"l_leg", {0.8f, -2, 0}},
                                      {"r_leg", {-0.8f, -2, 0}}}});
    return rig;
}

void bird(ShapeBuilder& b) {
    // The builder keeps its current bone and colour until they are set again: the beak, crest and
    // eyes below name no bone and so go on the head, chosen once after the body.
    b.bone("body").colour(kFeather).ball({0, 0, 0}, {2.3f, 2.4f, 3.6f}, 10, 6);
    b.bone("body|neck|head").ball({0, 1.9f, 3.7f}, 1.6f, 8, 5);
    b.colour(kBeak).taper({-0.6f, 1.3f, 5.0f}, {0.6f, 2.1f, 7.0f}, 0.2f, 1);
    b.colour(kWarning).taper({-0.3f, 3.2f, 3.0f}, {0.3f, 4.3f, 4.0f}, 0.2f, 0.3f);  // the crest
    b.colour(kInk).box({-1.4f, 2.3f, 4.2f}, {-1.2f, 2.7f, 4.6f}).box({1.2f, 2.3f, 4.2f}, {1.4f, 2.7f, 4.6f});
    for (int s = 0; s < 2; ++s) {
        // One pass for each side: x is the sign that mirrors the left side's coordinates (+x) to
        // the right, and side picks the matching bone names.
        const float x = s == 0 ? 1.0f : -1.0f;
        const std::string side = s == 0 ? "l" : "r";
        b.colour({245, 235, 180}).bone("body|" + side + "_wing");
        // The eight corners go round the underside first, then round the top in the same order.
        // The outer edge at 4.5 runs from -1.6 to 1.5 in depth, as the tip's inner edge does, so
        // that the two panels meet.
        b.block({{1.5f * x, 0.5f, -1.8f},
                 {4.5f * x, 0.5f, -1.6f},
                 {4.5f * x, 0.5f, 1.5f},
                 {1.5f * x, 0.5f, 1.8f},
                 {1.5f * x, 1.1f, -1.8f},
                 {4.5f * x, 1.1f, -1.6f},
                 {4.5f * x, 1.1f, 1.5f},
                 {1.5f * x, 1.1f, 1.8f}});
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): made once for each rig
        b.bone("body|" + side + "_wing|" + side + "_tip");
        // The outer panel hangs on the tip bone, a child of the wing bone, so it takes the wing's
        // beat and adds its own turn.
        b.block({{4.5f * x, 0.6f, -1.6f},
                 {9.0f * x, 0.6f, -0.6f},
                 {9.0f * x, 0.6f, 0.3f},
                 {4.5f * x, 0.6f, 1.5f},
                 {4.5f * x, 1.0f, -1.6f},
                 {9.0f * x, 1.0f, -0.6f},
                 {9.0f * x, 1.0f, 0.3f},
                 {4.5f * x, 1.0f, 1.5f}});
        // Each leg starts at its joint in the rig, (0.8, -2, 0) on the left, so that a turn of the
        // leg bone swings it from the hip.
        b.colour(kBeak)
            .bone("body|" + side + "_leg")
            .segment({0.8f * x, -2, 0}, {0.8f * x, -4.2f, 0.3f}, 0.2f, 0.2f);
        // Only the centre is mirrored, not the half width, so the lower corner stays the lower one
        // on both sides: 0.3 to 1.3 on the left and -1.3 to -0.3 on the right.
        b.box({0.8f * x - 0.5f, -4.4f, -0.3f}, {0.8f * x + 0.5f, -4.0f, 1.0f});
    }
    b.colour(kFeather).bone("body|tail").taper({-1.2f, 0, -6}, {1.2f, 0.6f, -2.5f}, 1, 1);
}

// Both clips come from one flap, which scales the whole beat: the tips turn 0.6 as far as the
// wings, 21 degrees for a beat of 35 and 30 for one of 50, a little out of phase with them.
std::vector<Motion> birdMotions() {
    // The wings get opposite signs because a turn about z that lifts the wing on +x lowers the one
    // on -x; with the sign changed both rise together.
    auto flap = [](const std::string& name, float length, float beat, float lift) {
        return Motion(name, length,
                      {sine("body|l_wing", Axis::TurnZ, beat), sine("body|r_wing", Axis::TurnZ, -beat),
                       sine("body|l_wing|l_tip", Axis::TurnZ, beat * 0.6f, 1, -0.1f),
                       sine("body|r_wing|r_tip", Axis::TurnZ, -beat * 0.6f, 1, -0.1f),
                       sine("body", Axis::MoveY, lift, 1, 0.5f), sine("body|tail", Axis::TurnX, 8),
                       hold("body|l_leg", Axis::TurnX, 20), hold("body|r_leg", Axis::TurnX, 20)});
    };
    // The faster clip starts as a stronger flap of half the length, then gets channels of its own.
    // flap has already put a hold of 20 on each leg, and the holds of 60 join the list beside
    // those rather than taking their place.
    Motion free = flap("fly2", 0.5f, 50, 0.6f);
    free.channels.push_back(hold("body", Axis::TurnX, -15));
    free.channels.push_back(hold("body|l_leg", Axis::TurnX, 60));
    free.channels.push_back(hold("body|r_leg", Axis::TurnX, 60));
    return {flap("fly", 1.0f, 35, 0.4f), free};
}

// ---- Bat ------------------------------------------------------------------------------------------

const Rig& batRig() {
    // The wing joints sit at the shoulders, 1.0 to either side, where the wing panels begin, so a
    // flap turns each wing about its inner edge.
    static const Rig rig =
        buildRig({"bat",
                  "body\nbody|head\nbody|l_wing\nbody|r_wing\n",
                  {},
                  {{"head", {0, 1.2f, 0}}, {"l_wing", {1.0f, 0.5f, 0}}, {"r_wing", {-1.0f, 0.5f, 0}}}});
    return rig;
}

// Draws two whole bats into one mesh, a submesh for each pose, both on the same rig. The number of
// submeshes used here has to agree with the list of materials set on the bat's row in
// addAnimalRows.
void bat(ShapeBuilder& b) {
    const Rgb fur{95, 70, 110}, wing{130, 100, 150};
    // Submesh 0: flying, wings spread and raised.
    b.submesh(0).bone("body").colour(fur).ball({0, 0, 0}, {1.2f, 1.5f, 1.0f}, 8, 5);
    b.bone("body|head").ball({0, 1.9f, 0.2f}, 0.9f, 8, 4);
    b.taper({-0.9f, 2.3f, 0}, {-0.4f, 3.4f, 0.4f}, 0.2f, 0.2f)
        .taper({0.4f, 2.3f, 0}, {0.9f, 3.4f, 0.4f}, 0.2f, 0.2f);
    // The eyes reach from 0.95 to 1.1 in depth, where the head's ball ends at about 1.1 on its
    // middle line and falls back to the sides, so they stand out of the fur.
    b.colour(kGlow)
        .box({-0.5f, 2.0f, 0.95f}, {-0.2f, 2.3f, 1.1f})
        .box({0.2f, 2.0f, 0.95f}, {0.5f, 2.3f, 1.1f});
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 1.0f : -1.0f;
        b.bone(s == 0 ? "body|l_wing" : "body|r_wing").colour(wing);
        // A thin upright panel that climbs outward: its lower edge goes from -0.5 at the body to
        // 1.5 at the end, its upper edge from 1.2 to 5.8. The flying clip beats it 45 degrees to
        // either side of this raised pose.
        b.block({{1.0f * x, -0.5f, -0.2f},
                 {6.2f * x, 1.5f, -0.15f},
                 {6.2f * x, 1.5f, 0.15f},
                 {1.0f * x, -0.5f, 0.2f},
                 {1.0f * x, 1.2f, -0.2f},
                 {6.2f * x, 5.8f, -0.15f},
                 {6.2f * x, 5.8f, 0.15f},
                 {1.0f * x, 1.2f, 0.2f}});
    }
    // Submesh 1: hanging upside down from its feet, wings folded round it.
    b.submesh(1).bone("body").colour(fur).segment({0, 1.5f, 0}, {0, -0.5f, 0}, 0.2f, 0.2f);
    // Still on the body bone chosen for this submesh, like the head below, so the hanging bat
    // sways as one piece; the head bone's turn in the sleep clip does not reach it.
    b.colour(wing).taper({-1.4f, -4.8f, -1.0f}, {1.4f, -0.5f, 1.0f}, 0.6f, 0.7f);
    b.colour(fur).ball({0, -5.3f, 0.1f}, 0.9f, 8, 4);
}

// The names must match those listed on the bat's row. In flight the wings take opposite signs to
// beat together, while the body bobs half a unit once a beat, half a cycle out of phase with them.
std::vector<Motion> batMotions() {
    return {
        Motion("sleep", 2.0f, {sine("body", Axis::TurnZ, 4), sine("body|head", Axis::TurnY, 6, 1, 0.25f)}),
        Motion("fly", 0.4f,
               {sine("body|l_wing", Axis::TurnZ, 45), sine("body|r_wing", Axis::TurnZ, -45),
                sine("body", Axis::MoveY, 0.5f, 1, 0.5f)})};
}

// ---- Bunny ----------------------------------------------------------------------------------------

const Rig& bunnyRig() {
    // The ears are children of the head and the legs of the body, so they follow when those turn.
    // No clip names the arms bone; it simply goes with the body.
    static const Rig rig =
        buildRig({"bunny",
                  "body\nbody|head|l_ear\nbody|head|r_ear\nbody|l_leg\nbody|r_leg\nbody|arms\n",
                  {},
                  {{"body", {0, 2.2f, 0}},
                   {"head", {0, 3.3f, 1.3f}},
                   {"l_ear", {0.5f, 4.6f, 1.0f}},
                   {"r_ear", {-0.5f, 4.6f, 1.0f}},
                   {"l_leg", {0.9f, 1.5f, -0.6f}},
                   {"r_leg", {-0.9f, 1.5f, -0.6f}},
                   {"arms", {0, 1.8f, 1.2f}}}});
    return rig;
}

void bunny(ShapeBuilder& b) {
    // The feet rest at height 0, so the model stands on its origin. The tail is drawn straight
    // after the body and stays on the body bone, as the rig has no bone for it.
    b.bone("body").colour(kGreyFur).ball({0, 2.0f, 0}, {1.6f, 1.7f, 2.0f}, 10, 6);
    b.colour(kWhite).ball({0, 2.2f, -2.1f}, 0.7f, 6, 4);
    b.bone("body|head").colour(kGreyFur).ball({0, 3.6f, 1.6f}, {1.1f, 1.0f, 1.2f}, 8, 5);
    b.colour({250, 170, 180}).box({-0.2f, 3.5f, 2.7f}, {0.2f, 3.8f, 2.85f});
    b.colour(kInk)
        .box({-0.75f, 3.9f, 2.3f}, {-0.45f, 4.2f, 2.5f})
        .box({0.45f, 3.9f, 2.3f}, {0.75f, 4.2f, 2.5f});
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 1.0f : -1.0f;
        b.bone(s == 0 ? "body|head|l_ear" : "body|head|r_ear").colour(kGreyFur);
        b.segment({0.5f * x, 4.4f, 1.0f}, {0.7f * x, 6.2f, 0.6f}, 0.35f, 0.15f, 0.8f);
        // The foot's centre is mirrored but its half width is not: 0 to 1 on the left, -1 to 0 on
        // the right. The colour is still the ears' grey fur set just above.
        b.bone(s == 0 ? "body|l_leg" : "body|r_leg")
            .box({0.5f * x - 0.5f, 0, -1.2f}, {0.5f * x + 0.5f, 1.3f, 0.8f});
    }
    b.bone("body|arms").colour(kWhite).box({-0.9f, 0.9f, 1.2f}, {0.9f, 1.7f, 1.8f});
}

// The jump is made of clips that follow on each other. "jump" ends with the body at -20, the legs
// at 50 and the ears at -30, which is the pose "jump2" keeps, with the ears swaying 10 about -30.
// "land" eases from a forward tilt back to rest with one dip. A changed end value in the first
// clip needs the same change in the second.
std::vector<Motion> bunnyMotions() {
    return {
        Motion("idle", 1.5f,
               {sine("body|head|l_ear", Axis::TurnX, 8), sine("body|head|r_ear", Axis::TurnX, 8, 1, 0.2f),
                sine("body", Axis::MoveY, 0.08f, 2)}),
        Motion("jump", 0.3f,
               {ease("body", Axis::TurnX, 0, -20), ease("body|l_leg", Axis::TurnX, 0, 50),
                ease("body|r_leg", Axis::TurnX, 0, 50), ease("body|head|l_ear", Axis::TurnX, 0, -30),
                ease("body|head|r_ear", Axis::TurnX, 0, -30)}),
        Motion("jump2", 0.5f,
               {hold("body", Axis::TurnX, -20), hold("body|l_leg", Axis::TurnX, 50),
                hold("body|r_leg", Axis::TurnX, 50), sine("body|head|l_ear", Axis::TurnX, 10, 1, 0, -30),
                sine("body|head|r_ear", Axis::TurnX, 10, 1, 0, -30)}),
        Motion("land", 0.3f,
               {ease("body", Axis::TurnX, 10, 0), oneShot("body", Axis::MoveY, -0.5f),
                ease("body|head|l_ear", Axis::TurnX, 30, 0), ease("body|head|r_ear", Axis::TurnX, 30, 0)})};
}

// ---- Duck -----------------------------------------------------------------------------------------

const Rig& duckRig() {
    // The neck and head are two joints in one chain, so a turn of the head alone, as in the walk,
    // leaves the neck where it is.
    static const Rig rig =
        buildRig({"duck",
                  "body\nbody|neck|head\nbody|l_leg\nbody|r_leg\nbody|l_wing\nbody|r_wing\n",
                  {},
                  {{"body", {0, 4, 0}},
                   {"neck", {0, 5.5f, 1.8f}},
                   {"head", {0, 7.2f, 2.2f}},
                   {"l_leg", {0.8f, 2.6f, 0}},
                   {"r_leg", {-0.8f, 2.6f, 0}},
                   {"l_wing", {1.8f, 4.8f, 0}},
                   {"r_wing", {-1.8f, 4.8f, 0}}}});
    return rig;
}

// Stands on height 0 with the toes pointing to +z. The neck and head share the head bone, so they
// nod as one stiff piece.
void duck(ShapeBuilder& b) {
    b.bone("body").colour(kWhite).ball({0, 4.3f, -0.3f}, {2.2f, 2.0f, 3.0f}, 10, 6);
    b.taper({-0.8f, 4.5f, -4.3f}, {0.8f, 6.0f, -2.6f}, 0.3f, 0.5f);
    // Runs from the rig's neck joint to its head joint; the same numbers are written in duckRig,
    // and moving a joint there does not move this piece.
    b.bone("body|neck|head").segment({0, 5.5f, 1.8f}, {0, 7.2f, 2.2f}, 0.8f, 0.8f);
    b.ball({0, 7.8f, 2.3f}, 1.3f, 8, 5);
    b.colour(kBeak).taper({-0.8f, 7.2f, 3.3f}, {0.8f, 7.8f, 5.0f}, 0.9f, 1);
    b.colour(kInk)
        .box({-1.25f, 8.1f, 2.6f}, {-1.05f, 8.5f, 3.0f})
        .box({1.05f, 8.1f, 2.6f}, {1.25f, 8.5f, 3.0f});
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 1.0f : -1.0f;
        b.bone(s == 0 ? "body|l_leg" : "body|r_leg").colour(kBeak);
        b.segment({0.8f * x, 2.6f, 0}, {0.8f * x, 0.3f, 0}, 0.25f, 0.25f);
        b.box({0.8f * x - 0.7f, 0, -0.4f}, {0.8f * x + 0.7f, 0.3f, 1.6f});
        b.bone(s == 0 ? "body|l_wing" : "body|r_wing").colour({235, 230, 215});
        // As with the foot, only the centre 1.7 is mirrored: the wing spans 1.3 to 2.1 on the left
        // and -2.1 to -1.3 on the right, lower corner first both times.
        b.taper({1.7f * x - 0.4f, 3.6f, -2.4f}, {1.7f * x + 0.4f, 5.2f, 1.2f}, 0.6f, 0.8f);
    }
    // Struck 4 either side of it at every angle as it turns.
    b.include({-4, 0, -4}, {4, 9, 4});
}

// Opposite signs mean different things on the two axes: about x they make the legs step in turn,
// about z they make the mirrored wings lift together. The head and wings go through two cycles in
// one of the legs, once for each step.
std::vector<Motion> duckMotions() {
    return {Motion("walk", 0.8f,
                   {sine("body|l_leg", Axis::TurnX, 30), sine("body|r_leg", Axis::TurnX, -30),
                    sine("body", Axis::TurnZ, 6), sine("body|neck|head", Axis::TurnX, 10, 2),
                    sine("body|l_wing", Axis::TurnZ, 10, 2), sine("body|r_wing", Axis::TurnZ, -10, 2)})};
}

// ---- Wolf -----------------------------------------------------------------------------------------

const Rig& wolfRig() {
    // The root sits at height 5, in the belly, so the pitch of the jump clips turns the wolf about
    // its middle and not about its paws. The hips carry the hind legs and tail, so those follow
    // the body's turns as well.
    static const Rig rig =
        buildRig({"wolf",
                  "root|body|neck|head|jaw\nroot|body|l_front\nroot|body|r_front\nroot|body|hips|l_hind\n"
                  "root|body|hips|r_hind\nroot|body|hips|tail\n",
                  {},
                  {{"root", {0, 5, 0}},
                   {"body", {0, 5.5f, 1.5f}},
                   {"neck", {0, 7, 3.5f}},
                   {"head", {0, 8.5f, 4.5f}},
                   {"jaw", {0, 7.8f, 5.5f}},
                   {"l_front", {1, 5.5f, 2.8f}},
                   {"r_front", {-1, 5.5f, 2.8f}},
                   {"hips", {0, 5.5f, -2.5f}},
                   {"l_hind", {1, 5.2f, -3}},
                   {"r_hind", {-1, 5.2f, -3}},
                   {"tail", {0, 6.2f, -4}}}});
    return rig;
}

void wolf(ShapeBuilder& b) {
    const Rgb dark{100, 100, 115};
    b.bone("root|body").colour(kGreyFur).taper({-1.8f, 3.8f, -1}, {1.8f, 7.4f, 4.2f}, 0.9f, 1);
    b.bone("root|body|hips").taper({-1.5f, 4.2f, -4.2f}, {1.5f, 6.8f, -0.8f}, 0.9f, 1);
    b.bone("root|body|neck").colour(kGreyFur).segment({0, 6.2f, 3.0f}, {0, 8.4f, 4.6f}, 1.0f, 1.0f, 0.8f);
    b.bone("root|body|neck|head").colour(dark).ball({0, 8.6f, 4.8f}, {1.4f, 1.3f, 1.6f}, 8, 5);
    b.colour(kGreyFur).taper({-0.8f, 8.1f, 5.8f}, {0.8f, 9.0f, 7.6f}, 0.7f, 1);
    b.taper({-1.2f, 9.4f, 4.2f}, {-0.4f, 10.8f, 4.9f}, 0.1f, 0.2f)
        .taper({0.4f, 9.4f, 4.2f}, {1.2f, 10.8f, 4.9f}, 0.1f, 0.2f);
    b.colour(kBossGold)
        .box({-1.05f, 8.9f, 5.7f}, {-0.6f, 9.2f, 5.95f})
        .box({0.6f, 8.9f, 5.7f}, {1.05f, 9.2f, 5.95f});
    // A bone of its own under the head lets the mouth open in the falling loop without moving the
    // snout.
    b.bone("root|body|neck|head|jaw")
        .colour({240, 240, 240})
        .taper({-0.7f, 7.4f, 5.6f}, {0.7f, 8.0f, 7.4f}, 0.8f, 1);
    // These tops repeat the leg joints written in wolfRig, so a joint moved there must be moved
    // here too, or the leg will turn about a point away from its top.
    const std::pair<const char*, Vec3> legs[] = {{"root|body|l_front", {1, 5.5f, 2.8f}},
                                                 {"root|body|r_front", {-1, 5.5f, 2.8f}},
                                                 {"root|body|hips|l_hind", {1, 5.2f, -3}},
                                                 {"root|body|hips|r_hind", {-1, 5.2f, -3}}};
    for (const auto& [bone, top] : legs) {
        // The leg slants 0.3 forward on its way down and the paw stands on height 0. The left hind
        // leg goes from (1, 5.2, -3) to (1, 0.6, -2.7), and its paw covers -3.4 to -2.1 in depth.
        b.bone(bone).colour(dark).segment(top, Vec3{top.x, 0.6f, top.z + 0.3f}, 0.55f, 0.6f, 0.7f);
        b.box({top.x - 0.5f, 0, top.z - 0.4f}, {top.x + 0.5f, 0.6f, top.z + 0.9f});
    }
    b.bone("root|body|hips|tail").colour(kGreyFur).segment({0, 6.2f, -4}, {0, 4.2f, -7.5f}, 0.6f, 0.6f, 0.5f);
    // Raised hackles: the tall wolf strikes up to its ears and above.
    b.include({-2, -0.75f, -7.5f}, {2, 9.8f, 7.6f});
}

// The airborne clips hand the root's pitch on from one to the next: 0 to -20 in "jump", kept at
// -20 in its loop, -20 to 15 in "fall", kept at 15 in its loop, and 15 back to 0 in "land". Change
// an end value and the start of the following clip has to change with it.
std::vector<Motion> wolfMotions() {
    // Legs drawn in under the body, used at both ends of the leap: "jump", the falling loop and
    // the landing. The two sides differ by 10 degrees so that they do not move as one.
    const std::vector<Channel> tuck = {
        hold("root|body|l_front", Axis::TurnX, -50), hold("root|body|r_front", Axis::TurnX, -40),
        hold("root|body|hips|l_hind", Axis::TurnX, 50), hold("root|body|hips|r_hind", Axis::TurnX, 40)};
    // Legs reaching out fore and aft, for the middle of the leap: the jump's loop and the start of
    // the fall.
    const std::vector<Channel> stretch = {
        hold("root|body|l_front", Axis::TurnX, -70), hold("root|body|r_front", Axis::TurnX, -60),
        hold("root|body|hips|l_hind", Axis::TurnX, 60), hold("root|body|hips|r_hind", Axis::TurnX, 55)};
    return {
        Motion(
            "run", 0.6f,
            {sine("root|body|l_front", Axis::TurnX, 45), sine("root|body|r_front", Axis::TurnX, 45, 1, 0.1f),
             sine("root|body|hips|l_hind", Axis::TurnX, -45, 1, 0.1f),
             sine("root|body|hips|r_hind", Axis::TurnX, -45, 1, 0.2f), sine("root|body", Axis::TurnX, 6),
             sine("root", Axis::MoveY, 0.5f, 2), sine("root|body|hips|tail", Axis::TurnX, 12)}),
        Motion("jump", 0.3f, join(tuck, {ease("root", Axis::TurnX, 0, -20)})),
        Motion("jump_loop", 0.5f,
               join(stretch, {hold("root", Axis::TurnX, -20), sine("root|body|hips|tail", Axis::TurnX, 10)})),
        Motion("fall", 0.3f, join(stretch, {ease("root", Axis::TurnX, -20, 15)})),
        Motion("fall_loop", 0.5f,
               join(tuck, {hold("root", Axis::TurnX, 15), sine("root|body|neck|head|jaw", Axis::TurnX, 15)})),
        Motion("land", 0.3f,
               join(tuck, {ease("root", Axis::TurnX, 15, 0), oneShot("root", Axis::MoveY, -1)}))};
}

// ---- Goomba ---------------------------------------------------------------------------------------

const Rig& goombaRig() {
    // The feet lie apart along z, not x, because this model faces +x.
    static const Rig rig =
        buildRig({"goomba",
                  "body\nbody|l_foot\nbody|r_foot\n",
                  {},
                  {{"body", {0, 0, 0}}, {"l_foot", {0, -2.5f, 1.2f}}, {"r_foot", {0, -2.5f, -1.2f}}}});
    return rig;
}

// A walking mushroom facing +x: the cap over a squat face and two feet.
void goomba(ShapeBuilder& b) {
    b.bone("body").colour({155, 95, 55}).ball({0, 4.6f, 0}, {3.7f, 3.65f, 3.7f}, 12, 6);
    b.colour({240, 215, 170}).cylinder({0, -2.2f, 0}, {0, 2.5f, 0}, 2.4f, 2.0f, 10);
    b.colour(kWhite)
        .box({1.9f, 0.6f, 0.3f}, {2.3f, 2.0f, 1.1f})
        .box({1.9f, 0.6f, -1.1f}, {2.3f, 2.0f, -0.3f});
    // The pupils start inside the whites and end at 2.45 against their 2.3, so they show in front
    // of them and not in the same plane.
    b.colour(kInk)
        .box({2.2f, 0.8f, 0.5f}, {2.45f, 1.5f, 0.9f})
        .box({2.2f, 0.8f, -0.9f}, {2.45f, 1.5f, -0.5f});
    // The brows take the ink colour and body bone already set, and their lower edge at 2.2 lies
    // just above the whites, which end at 2.0.
    b.box({2.0f, 2.2f, -1.2f}, {2.4f, 2.5f, -0.2f}).box({2.0f, 2.2f, 0.2f}, {2.4f, 2.5f, 1.2f});
    b.bone("body|l_foot").colour({90, 55, 35}).box({-1.2f, -3.7f, 0.5f}, {1.9f, -2.2f, 1.9f});
    b.bone("body|r_foot").box({-1.2f, -3.7f, -1.9f}, {1.9f, -2.2f, -0.5f});
}

// With the model facing +x the axes change their parts: a turn about z swings the feet forward and
// back, here in turn, and a turn about x rocks the body from side to side.
std::vector<Motion> goombaMotions() {
    return {Motion("walk", 0.6f,
                   {sine("body|l_foot", Axis::TurnZ, -30), sine("body|r_foot", Axis::TurnZ, 30),
                    sine("body", Axis::TurnX, 5), sine("body", Axis::MoveY, 0.2f, 2)})};
}

// ---- The horse and its rider ----------------------------------------------------------------------

// List HORSE as the manifest gives it, then the legs, tail and the rider's limbs.
const char* const kHorseBones = R"(
root|pelvis
root|pelvis|waist
root|pelvis|waist|shoulder
root|pelvis|waist|shoulder|neck
root|pelvis|waist|shoulder|neck|head
pelvis1
pelvis1|waist|shoulder|neck
pelvis1|waist|shoulder|neck|head
root|pelvis|l_hind|l_hock
root|pelvis|r_hind|r_hock
root|pelvis|tail
root|pelvis|waist|shoulder|l_fore|l_knee
root|pelvis|waist|shoulder|r_fore|r_knee
pelvis1|l_hip|l_knee
pelvis1|r_hip|r_knee
pelvis1|waist|shoulder|r_arm|r_elbow
pelvis1|waist|shoulder|l_arm|l_elbow
)";

const Rig& horseRig() {
    // Two chains with roots of their own in one rig. Names found in both, such as waist, shoulder,
    // neck, head and l_knee, are given by their full path, since the short name would fit a bone
    // of the horse and one of the rider alike; names found once, such as tail or l_hip, stay
    // short. The horse's root lies on the ground, so its turns carry the saddle along an arc.
    static const Rig rig = buildRig({"HORSE",
                                     kHorseBones,
                                     {},
                                     {{"root", {0, 0, 0}},
                                      {"root|pelvis", {0, 10, -4.5f}},
                                      {"root|pelvis|waist", {0, 10.5f, 0}},
                                      {"root|pelvis|waist|shoulder", {0, 11, 4.5f}},
                                      {"root|pelvis|waist|shoulder|neck", {0, 13, 6.5f}},
                                      {"root|pelvis|waist|shoulder|neck|head", {0, 17, 8}},
                                      {"l_hind", {1.3f, 9.5f, -5}},
                                      {"r_hind", {-1.3f, 9.5f, -5}},
                                      {"l_hock", {1.3f, 4.5f, -5.8f}},
                                      {"r_hock", {-1.3f, 4.5f, -5.8f}},
                                      {"tail", {0, 12, -7}},
                                      {"l_fore", {1.3f, 9.5f, 5}},
                                      {"r_fore", {-1.3f, 9.5f, 5}},
                                      {"root|pelvis|waist|shoulder|l_fore|l_knee", {1.3f, 4.5f, 5.3f}},
                                      {"root|pelvis|waist|shoulder|r_fore|r_knee", {-1.3f, 4.5f, 5.3f}},
                                      {"pelvis1", {0, 13.5f, -0.5f}},
                                      {"pelvis1|waist", {0, 15, -0.5f}},
                                      {"pelvis1|waist|shoulder", {0, 19.5f, -0.5f}},
                                      {"pelvis1|waist|shoulder|neck", {0, 20.4f, -0.5f}},
                                      {"pelvis1|waist|shoulder|neck|head", {0, 21, -0.5f}},
                                      {"l_hip", {1.2f, 13.5f, -0.5f}},
                                      {"r_hip", {-1.2f, 13.5f, -0.5f}},
                                      {"pelvis1|l_hip|l_knee", {3.0f, 12.0f, 2.5f}},
                                      {"pelvis1|r_hip|r_knee", {-3.0f, 12.0f, 2.5f}},
                                      {"r_arm", {-2.4f, 19.5f, -0.5f}},
                                      {"l_arm", {2.4f, 19.5f, -0.5f}},
                                      {"r_elbow", {-2.6f, 16.8f, 1.0f}},
                                      {"l_elbow", {2.6f, 16.8f, 1.0f}}}});
    return rig;
}

void horse(ShapeBuilder& b) {
    const Rig& rig = horseRig();
    // Reads joints out of the rig, so limbs drawn with it follow when a joint is moved in
    // horseRig. The trunk, heads and hat have fixed coordinates and do not.
    auto j = [&](const std::string& name) { return jointOf(rig, name); };
    const Rgb coat{150, 95, 55}, mane{60, 40, 30};
    b.bone("root|pelvis").colour(coat).taper({-2.2f, 7.5f, -7}, {2.2f, 12.4f, -1}, 0.95f, 1);
    b.bone("root|pelvis|waist").box({-2.3f, 7.8f, -1.5f}, {2.3f, 12.6f, 2.5f});
    b.bone("root|pelvis|waist|shoulder").taper({-2.2f, 7.8f, 2}, {2.2f, 12.8f, 6.8f}, 0.95f, 1);
    b.bone("root|pelvis|waist|shoulder|neck")
        .segment(j("root|pelvis|waist|shoulder|neck"), j("root|pelvis|waist|shoulder|neck|head"), 1.3f, 1.3f,
                 0.8f);
    b.colour(mane).segment(Vec3{0, 13.6f, 6.0f}, Vec3{0, 17.4f, 7.3f}, 0.4f, 0.5f);
    b.bone("root|pelvis|waist|shoulder|neck|head")
        .colour(coat)
        .taper({-1.1f, 15.6f, 7.2f}, {1.1f, 18.2f, 11.8f}, 0.8f, 1);
    b.colour(mane)
        .taper({-0.8f, 18.0f, 7.6f}, {-0.3f, 19.4f, 8.4f}, 0.2f, 0.3f)
        .taper({0.3f, 18.0f, 7.6f}, {0.8f, 19.4f, 8.4f}, 0.2f, 0.3f);
    b.colour(kInk)
        .box({-1.15f, 17.2f, 9.0f}, {-0.95f, 17.6f, 9.5f})
        .box({0.95f, 17.2f, 9.0f}, {1.15f, 17.6f, 9.5f});
    // Each pair gives the bone of the upper leg and the one below it, the hock behind and the knee
    // in front.
    const char* const legs[][2] = {
        {"root|pelvis|l_hind", "root|pelvis|l_hind|l_hock"},
        {"root|pelvis|r_hind", "root|pelvis|r_hind|r_hock"},
        {"root|pelvis|waist|shoulder|l_fore", "root|pelvis|waist|shoulder|l_fore|l_knee"},
        {"root|pelvis|waist|shoulder|r_fore", "root|pelvis|waist|shoulder|r_fore|r_knee"}};
    for (const auto& leg : legs) {
        // The upper part runs from joint to joint and the lower part straight down to the hoof at
        // 0.8. The left foreleg goes from (1.3, 9.5, 5) to (1.3, 4.5, 5.3), then down to (1.3,
        // 0.8, 5.3).
        const Vec3 top = j(leg[0]), knee = j(leg[1]);
        b.bone(leg[0]).colour(coat).segment(top, knee, 0.8f, 0.9f, 0.7f);
        b.bone(leg[1]).segment(knee, Vec3{knee.x, 0.8f, knee.z}, 0.5f, 0.55f);
        b.colour(mane).box({knee.x - 0.6f, 0, knee.z - 0.6f}, {knee.x + 0.6f, 0.8f, knee.z + 0.7f});
    }
    b.bone("root|pelvis|tail")
        .colour(mane)
        .segment(j("root|pelvis|tail"), Vec3{0, 6.5f, -9}, 0.5f, 0.6f, 1.4f);
    // The rider: a bandit in a poncho and hat, astride, a pistol held forward.
    b.colour(kBanditTrousers);
    for (const char* side : {"l", "r"}) {
        // Both paths are put together from the side's letter and must come out as listed in
        // kHorseBones: "pelvis1|l_hip" and "pelvis1|l_hip|l_knee".
        const std::string hip = std::string("pelvis1|") + side + "_hip", knee = hip + "|" + side + "_knee";
        b.bone(hip).segment(j(hip), j(knee), 0.75f, 0.8f);
        b.bone(knee).segment(j(knee), j(knee) + Vec3{0, -4.5f, -0.5f}, 0.65f, 0.7f);
        // The shin ends 4.5 below the knee and the boot begins at 4.4, so they overlap a little
        // and leave no gap.
        b.colour(kBoots).box(j(knee) + Vec3{-0.7f, -5.6f, -1.2f}, j(knee) + Vec3{0.7f, -4.4f, 1.2f});
        // Puts the trousers' colour back after the boot; without it the second leg would be drawn
        // in the boots' colour.
        b.colour(kBanditTrousers);
    }
    b.bone("pelvis1").colour(kBanditCoat).taper({-1.9f, 12.6f, -1.8f}, {1.9f, 15.2f, 0.8f}, 0.9f, 0.9f);
    // Has no colour of its own and keeps the coat's from the piece above.
    b.bone("pelvis1|waist").taper({-1.7f, 15, -1.6f}, {1.7f, 18.2f, 0.6f}, 1.2f, 1.1f);
    b.bone("pelvis1|waist|shoulder")
        .colour(kBanditHat)
        .taper({-2.8f, 17.6f, -2.0f}, {2.8f, 20, 1.0f}, 0.6f, 0.8f);
    for (const char* side : {"l", "r"}) {
        const std::string arm = std::string("pelvis1|waist|shoulder|") + side + "_arm",
                          elbow = arm + "|" + side + "_elbow";
        b.bone(arm).colour(kBanditCoat).segment(j(arm), j(elbow), 0.6f, 0.6f);
        // The forearm reaches 2.8 forward from the elbow, still in the coat's colour, and the hand
        // starts at 2.7, just inside its end.
        b.bone(elbow).segment(j(elbow), j(elbow) + Vec3{0, -0.6f, 2.8f}, 0.5f, 0.5f);
        b.colour(kSkin).box(j(elbow) + Vec3{-0.45f, -1.1f, 2.7f}, j(elbow) + Vec3{0.45f, -0.1f, 3.6f});
    }
    b.bone("pelvis1|waist|shoulder|neck|head")
        .colour(kSkin)
        .box({-1.05f, 20.4f, -1.55f}, {1.05f, 22.9f, 0.55f});
    // Slightly larger than the head on the sides and in front, 1.15 against 1.05 and 0.7 against
    // 0.55, so the cloth covers the lower face and does not lie in the same plane as the skin.
    b.colour(kBanditBandana).box({-1.15f, 20.3f, -1.65f}, {1.15f, 21.6f, 0.7f});
    // The brim starts at 22.8, a little below the top of the head at 22.9, so no gap shows between
    // them. Brim and crown stay on the head bone and turn with it.
    b.colour(kBanditHat).cylinder({0, 22.8f, -0.5f}, {0, 23.2f, -0.5f}, 3.1f, 2.6f, 14);
    b.cylinder({0, 23.2f, -0.5f}, {0, 24.6f, -0.5f}, 1.35f, 1.0f, 10);
    // The tumbling space horse strikes with the cubes about its bones up to 28 from its unit (21 at
    // its scale) every way; the galloping one reaches 21 ahead with its head.
    b.resetFrame().include({-21, -21, -21}, {21, 21, 21});
}

// The rider's chain is a root of its own ("pelvis1", whose scale the game sets): each motion moves it
// with the horse's back, as the horse's root carries the saddle 13.5 up.
std::vector<Motion> horseMotions() {
    // Goes with the gallop only. The bob of 0.8 in two cycles is the same as the root's in "run",
    // so the rider keeps to the saddle; the bob of 0.3, a quarter out of phase, is his own. Change
    // the horse's bob and this one must change too.
    const std::vector<Channel> rider = {
        hold("pelvis1|l_hip", Axis::TurnZ, 0), sine("pelvis1", Axis::MoveY, 0.3f, 2, 0.25f),
        sine("pelvis1", Axis::MoveY, 0.8f, 2), sine("pelvis1|waist", Axis::TurnX, 4, 2)};
    // Within each pair the right leg is 0.12 out of phase with the left, and the hind pair is 0.45
    // from the front one. The knees swing 30 about a centre of 30, so they bend between 0 and 60
    // and never backward, each at 0.25 past its own leg: 0.25 for 0, 0.37 for 0.12.
    auto legs = [](float amount, float cycles) {
        return std::vector<Channel>{
            sine("root|pelvis|waist|shoulder|l_fore", Axis::TurnX, -amount, cycles),
            sine("root|pelvis|waist|shoulder|r_fore", Axis::TurnX, -amount, cycles, 0.12f),
            sine("root|pelvis|l_hind", Axis::TurnX, amount, cycles, 0.45f),
            sine("root|pelvis|r_hind", Axis::TurnX, amount, cycles, 0.57f),
            sine("root|pelvis|waist|shoulder|l_fore|l_knee", Axis::TurnX, 30, cycles, 0.25f, 30),
            sine("root|pelvis|waist|shoulder|r_fore|r_knee", Axis::TurnX, 30, cycles, 0.37f, 30),
        };
    };
    std::vector<Channel> run = join(legs(40, 1), rider);
    run.push_back(sine("root|pelvis|waist", Axis::TurnX, 5));
    run.push_back(sine("root|pelvis|waist|shoulder|neck", Axis::TurnX, 10, 1, 0.25f));
    // Lifts the horse alone, as the rider's chain does not hang from this root; its match is the
    // 0.8 bob in the rider's list.
    run.push_back(sine("root", Axis::MoveY, 0.8f, 2));
    run.push_back(sine("root|pelvis|tail", Axis::TurnX, 15));
    // The rider's shifts are the path of a saddle 13.5 above the root as it pitches by angle a:
    // 13.5 sin a along z and 13.5 (cos a - 1) in height. At -25 degrees that gives -5.7 and -1.3,
    // at 20 degrees 4.6 and -0.8. Other angles for the root need these four values worked out
    // again.
    std::vector<Channel> jump = {
        ease("root", Axis::TurnX, -25, 20), hold("root|pelvis|waist|shoulder|l_fore", Axis::TurnX, -70),
        hold("root|pelvis|waist|shoulder|r_fore", Axis::TurnX, -60),
        hold("root|pelvis|waist|shoulder|l_fore|l_knee", Axis::TurnX, 90),
        hold("root|pelvis|waist|shoulder|r_fore|r_knee", Axis::TurnX, 80),
        hold("root|pelvis|l_hind", Axis::TurnX, 50), hold("root|pelvis|r_hind", Axis::TurnX, 45),
        hold("root|pelvis|tail", Axis::TurnX, -30),
        // The saddle on the turning back: from 25 degrees down to 20 up.
        ease("pelvis1", Axis::TurnX, -25, 20), ease("pelvis1", Axis::MoveZ, -5.7f, 4.6f),
        ease("pelvis1", Axis::MoveY, -1.3f, -0.8f)};
    // The same sum for a fall to the side: at 80 degrees the saddle has moved 13.5 sin 80 = 13.3
    // toward -x and sunk 11.2, and the root's own drop of 3 makes it 14.2.
    std::vector<Channel> die = {ease("root", Axis::TurnZ, 0, 80), ease("root", Axis::MoveY, 0, -3),
                                ease("root|pelvis|waist|shoulder|neck", Axis::TurnX, 0, 30),
                                // Thrown over with the horse, 40 degrees short of its 80.
                                ease("pelvis1", Axis::TurnZ, 0, 40), ease("pelvis1", Axis::MoveX, 0, -13.3f),
                                ease("pelvis1", Axis::MoveY, 0, -14.2f)};
    return {Motion("run", 0.54f, run), Motion("jump", 0.8f, jump), Motion("die", 0.7f, die)};
}

}  // namespace

// Fields that differ from the defaults are set before a row is pushed, because the table takes a
// copy and later changes to the local row would not reach it.
void addAnimalRows(Table& table) {
    MeshRow birdRow = animal("carrierbird", "carrierbird.skeleton", {"fly", "fly2"}, bird);
    table.meshes.push_back(birdRow);
    table.skeletons.push_back({"carrierbird.skeleton", &birdRig(), birdMotions(), nullptr, {}});

    MeshRow batRow = animal("enemies/bat", "enemies/bat.skeleton", {"sleep", "fly"}, bat);
    // One material for each submesh drawn by bat: the flying pose and the hanging one.
    batRow.submeshes = {kPaint, kPaint};
    batRow.unitScale = {0.7f, 0.7f, 0.7f};
    // Takes back the +z facing that animal gives to its rows.
    batRow.facing = Facing::None;
    table.meshes.push_back(batRow);
    table.skeletons.push_back({"enemies/bat.skeleton", &batRig(), batMotions(), nullptr, {}});

    MeshRow bunnyRow =
        animal("enemies/bunny", "enemies/bunny.skeleton", {"idle", "jump", "jump2", "land"}, bunny);
    // The shape functions draw before this scale is applied: ears that end at 6.2 in the model
    // stand about 7.4 high at 1.2.
    bunnyRow.unitScale = {1.2f, 1.2f, 1.2f};
    table.meshes.push_back(bunnyRow);
    table.skeletons.push_back({"enemies/bunny.skeleton", &bunnyRig(), bunnyMotions(), nullptr, {}});

    MeshRow duckRow = animal("enemies/duck", "enemies/duck.skeleton", {"walk"}, duck);
    table.meshes.push_back(duckRow);
    table.skeletons.push_back({"enemies/duck.skeleton", &duckRig(), duckMotions(), nullptr, {}});

    // The six names are those of wolfMotions in a different order, so the clips are to be matched
    // by name and not by place.
    MeshRow wolfRow = animal("enemies/wolf", "enemies/wolf.skeleton",
                             {"run", "fall", "fall_loop", "land", "jump", "jump_loop"}, wolf);
    wolfRow.unitScale = {1.4f, 1.4f, 1.4f};
    table.meshes.push_back(wolfRow);
    table.skeletons.push_back({"enemies/wolf.skeleton", &wolfRig(), wolfMotions(), nullptr, {}});

    MeshRow goombaRow = animal("enemies/goomba", "enemies/goomba.skeleton", {"walk"}, goomba);
    goombaRow.unitScale = {1.1f, 1.1f, 1.1f};
    // Replaces the default of +z, since the goomba's face is drawn on its +x side.
    goombaRow.facing = Facing::PlusX;
    table.meshes.push_back(goombaRow);
    table.skeletons.push_back({"enemies/goomba.skeleton", &goombaRig(), goombaMotions(), nullptr, {}});

    MeshRow horseRow = animal("horsebandit", "horsebandit.skeleton", {"run", "jump", "die"}, horse);
    // The box that ends the horse's shape is tied to this scale: 21 in the model is about 28 at
    // 1.33. A new scale means working that box out again.
    horseRow.unitScale = {1.33f, 1.33f, 1.33f};
    // These paths have to stay spelled as in kHorseBones, with names from both chains: the horse's
    // pelvis, shoulder and head, and the rider's pelvis1, neck and head.
    horseRow.bones = {"root|pelvis|waist|shoulder",  "root|pelvis|waist|shoulder|neck|head", "pelvis1",
                      "pelvis1|waist|shoulder|neck", "pelvis1|waist|shoulder|neck|head",     "root|pelvis"};
    table.meshes.push_back(horseRow);
    table.skeletons.push_back({"horsebandit.skeleton", &horseRig(), horseMotions(), nullptr, {}});
}

}  // namespace Content
