/*
 * Turns a figure's named bones and leg length into animation channels for a list of moves. Pose
 * builders give fixed values by bone and axis, and over() lays one pose on another so that a
 * partial pose can override a full one. holdPose() and easePose() then turn poses into channels,
 * to which bipedMotion() adds sines and one-shots for the parts that move. Index 0 is the arm that
 * an armed figure keeps aimed, and the moves that start from the standing or crouched pose inherit
 * that aim. Apart from a few motions' own layered channels, a pose must hold one value for a bone
 * and axis.
 */
#include "tools/content/Biped.h"

namespace Content {
namespace {

// The two must be different vectors, since inserting a vector's own range into itself is
// undefined.
void append(std::vector<Channel>& to, const std::vector<Channel>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The whole figure moved along an axis (every body bone alike).
std::vector<Channel> bodyMove(const Biped& b, Axis axis, Curve curve, float amount, float to = 0,
                              float cycles = 1) {
    std::vector<Channel> out;
    for (const std::string& bone : b.body) out.push_back({bone, axis, curve, amount, to, cycles, 0});
    return out;
}

// Legs and arms swinging in opposition; `stride` and `arms` in degrees.
std::vector<Channel> stepping(const Biped& b, float stride, float knee, float arms, float bob) {
    // Both limbs of a side share a phase but have opposite signs, so the arm goes back as its leg
    // goes forward. The left side runs half a cycle behind the right.
    std::vector<Channel> out;
    for (int s = 0; s < 2; ++s) {
        const float phase = s == 0 ? 0.0f : 0.5f;
        out.push_back(sine(b.hip[s], Axis::TurnX, -stride, 1, phase));
        // The knee swings by half its range about a centre 5 degrees above that half, a quarter
        // cycle off the hip. With the run's 70 that is 35 either side of 40, so from 5 to 75, and
        // it never bends backwards.
        out.push_back(sine(b.knee[s], Axis::TurnX, knee / 2, 1, phase + 0.25f, knee / 2 + 5));
        // An armed figure's arm 0 is left out, or the swing would shake its aim.
        if (!(b.armed && s == 0)) out.push_back(sine(b.shoulder[s], Axis::TurnX, arms, 1, phase));
    }
    // Two bobs a cycle, one for each leg's step.
    append(out, bodyMove(b, Axis::MoveY, Curve::Sine, bob, 0, 2));
    return out;
}

Motion motion(const std::string& name, float length, std::vector<Channel> channels) {
    return Motion{name, length, std::move(channels)};
}

}  // namespace

Biped bipedOf(std::vector<std::string> body, std::string chest, std::string head, const SidePair& shoulder,
              const SidePair& elbow, const SidePair& hip, const SidePair& knee, float legLength, bool armed) {
    Biped b;
    b.body = std::move(body);
    b.chest = std::move(chest);
    b.head = std::move(head);
    for (int s = 0; s < 2; ++s) {
        b.shoulder[s] = shoulder[s];
        b.elbow[s] = elbow[s];
        b.hip[s] = hip[s];
        b.knee[s] = knee[s];
    }
    b.legLength = legLength;
    b.armed = armed;
    return b;
}

// Arms hang slightly out from the body with elbows a little bent. Armed, the level aim replaces
// both values on arm 0 and adds its raise of -90.
Pose standPose(const Biped& b) {
    Pose p = {{b.shoulder[0], Axis::TurnZ, -6},
              {b.shoulder[1], Axis::TurnZ, 6},
              {b.elbow[0], Axis::TurnX, -10},
              {b.elbow[1], Axis::TurnX, -10}};
    if (b.armed) p = over(p, aimPose(b, 0, 0));
    return p;
}

Pose crouchPose(const Biped& b) {
    Pose p = {{b.hip[0], Axis::TurnX, -75},     {b.hip[1], Axis::TurnX, -75},
              {b.knee[0], Axis::TurnX, 110},    {b.knee[1], Axis::TurnX, 110},
              {b.chest, Axis::TurnX, 18},       {b.shoulder[0], Axis::TurnX, -30},
              {b.shoulder[1], Axis::TurnX, -30}};
    // Bending the legs alone would lift the feet, so the body sinks with them, in proportion to
    // the leg: 4.275 for a leg of 9.5.
    for (const std::string& bone : b.body) p.push_back({bone, Axis::MoveY, -0.45f * b.legLength});
    if (b.armed) p = over(p, aimPose(b, 0, 0));
    return p;
}

// The legs are bent unevenly on purpose of the pose, and the aim is not laid on, so an armed
// figure's arm 0 leaves its aim while in the air.
Pose airPose(const Biped& b) {
    return {{b.shoulder[0], Axis::TurnZ, -65}, {b.shoulder[1], Axis::TurnZ, 65},
            {b.hip[0], Axis::TurnX, -40},      {b.knee[0], Axis::TurnX, 60},
            {b.hip[1], Axis::TurnX, -10},      {b.knee[1], Axis::TurnX, 25}};
}

Pose hangPose(const Biped& b) {
    return {{b.shoulder[0], Axis::TurnX, -165}, {b.shoulder[1], Axis::TurnX, -165},
            {b.hip[0], Axis::TurnX, -15},       {b.hip[1], Axis::TurnX, -5},
            {b.knee[0], Axis::TurnX, 25},       {b.knee[1], Axis::TurnX, 15}};
}

// A level arm is at -90 about X, and a positive pitch raises it: 30 gives -120, -50 gives -40. The
// two zeros matter, because over() replaces only what the top pose names; without them the
// standing pose's splay and elbow bend would stay in the aim.
Pose aimPose(const Biped& b, int side, float pitch) {
    return {{b.shoulder[side], Axis::TurnX, -90 - pitch},
            {b.shoulder[side], Axis::TurnZ, 0},
            {b.elbow[side], Axis::TurnX, 0}};
}

// Values in `top` win where bone and axis both match, and the rest are appended. `base` is a copy,
// so the caller's pose is unchanged. If neither pose repeats a bone and axis, neither does the
// result.
Pose over(Pose base, const Pose& top) {
    for (const PoseValue& t : top) {
        bool replaced = false;
        for (PoseValue& v : base)
            if (v.bone == t.bone && v.axis == t.axis) v.value = t.value, replaced = true;
        if (!replaced) base.push_back(t);
    }
    return base;
}

std::vector<Channel> breathing(const Biped& b) {
    std::vector<Channel> out = bodyMove(b, Axis::MoveY, Curve::Sine, 0.12f);
    out.push_back(sine(b.chest, Axis::TurnX, 2));
    return out;
}

std::vector<Channel> holdPose(const Pose& pose) {
    std::vector<Channel> out;
    for (const PoseValue& v : pose) out.push_back(hold(v.bone, v.axis, v.value));
    return out;
}

// Covers the bones of both poses: whatever one of them leaves out counts as 0 there. Easing from
// standing to a pose without elbows therefore straightens them from -10 to 0 instead of leaving
// them bent.
std::vector<Channel> easePose(const Pose& from, const Pose& to) {
    std::vector<Channel> out;
    auto valueIn = [](const Pose& pose, const PoseValue& like) {
        for (const PoseValue& v : pose)
            if (v.bone == like.bone && v.axis == like.axis) return v.value;
        return 0.0f;
    };
    for (const PoseValue& v : from) out.push_back(ease(v.bone, v.axis, v.value, valueIn(to, v)));
    for (const PoseValue& v : to) {
        bool seen = false;
        // Pairs already found in `from` have their channel; a second one would drive the same bone
        // and axis twice.
        for (const PoseValue& f : from) seen |= f.bone == v.bone && f.axis == v.axis;
        if (!seen) out.push_back(ease(v.bone, v.axis, 0, v.value));
    }
    return out;
}

// Each move builds its channels and returns from the switch, except Idle, which breaks out to the
// standing code at the end. `side` picks the arm for punches and shots; the throw, dynamite and
// wave use arm 0 whatever the row says.
Motion bipedMotion(const Biped& b, const BipedRow& row) {
    const Pose stand = standPose(b), crouch = crouchPose(b), air = airPose(b), hang = hangPose(b);
    const std::string& name = row.name;
    const int side = row.side;
    std::vector<Channel> c;

    // A fist drawn back and thrown out, the chest turning with it.
    const float twist = side == 0 ? 20.0f : -20.0f;
    // Punch eases from this pose to fistOut(), PunchIdle holds fistOut() and PunchExit eases from
    // it to standing, so the three join without a jump when played in that order.
    auto drawnFist = [&] {
        return over(stand, {{b.shoulder[side], Axis::TurnX, 40},
                            {b.elbow[side], Axis::TurnX, -100},
                            {b.chest, Axis::TurnY, twist}});
    };
    auto fistOut = [&] {
        return over(stand, {{b.shoulder[side], Axis::TurnX, -90},
                            {b.elbow[side], Axis::TurnX, 0},
                            {b.chest, Axis::TurnY, -twist},
                            {b.chest, Axis::TurnX, 8}});
    };
    // Replaces the crouch's forward lean of 18 with -10, leaving the legs and the lowered body as
    // they are.
    const Pose cover = over(crouch, {{b.chest, Axis::TurnX, -10}});

    switch (row.move) {
        case BipedMove::Die:
        case BipedMove::DieForward:
        case BipedMove::Dead: {
            // Falls over and lies on the ground.
            const float fall = row.move == BipedMove::DieForward ? 85.0f : -85.0f;
            // The turn alone would leave the body lying at hip height, so it also drops by 0.8 of
            // the leg: 7.6 for a leg of 9.5.
            for (const std::string& bone : b.body) {
                c.push_back(ease(bone, Axis::TurnX, 0, fall));
                c.push_back(ease(bone, Axis::MoveY, 0, -0.8f * b.legLength));
            }
            // Standing values not named here ease to 0, which also lowers an armed figure's aim.
            append(c, easePose(stand, {{b.knee[0], Axis::TurnX, 30},
                                       {b.shoulder[0], Axis::TurnZ, -70},
                                       {b.shoulder[1], Axis::TurnZ, 70}}));
            // Lying as the fall ends, held.
            if (row.move == BipedMove::Dead)
                for (Channel& lying : c) lying = hold(lying.bone, lying.axis, lying.to);
            return motion(name, 0.9f, c);
        }
        case BipedMove::HurtFront:
        case BipedMove::HurtBack: {
            // A hit from the front tips the chest back, one from behind tips it forward.
            const float lean = row.move == BipedMove::HurtFront ? -25.0f : 25.0f;
            c = holdPose(stand);
            c.push_back(oneShot(b.chest, Axis::TurnX, lean));
            c.push_back(oneShot(b.shoulder[0], Axis::TurnZ, -40));
            c.push_back(oneShot(b.shoulder[1], Axis::TurnZ, 40));
            return motion(name, 0.4f, c);
        }
        case BipedMove::HangUp:
            return motion(name, 0.5f, easePose(stand, hang));
        case BipedMove::Hang:
        case BipedMove::HangFire: {
            const bool fire = row.move == BipedMove::HangFire;
            // The pitch of -50 brings the firing arm from -165 overhead down to -40, while the
            // other arm keeps its hold.
            c = holdPose(fire ? over(hang, aimPose(b, side, -50)) : hang);
            if (fire) c.push_back(oneShot(b.shoulder[side], Axis::TurnX, -20));
            c.push_back(sine(b.hip[0], Axis::TurnX, 10, 1));
            c.push_back(sine(b.hip[1], Axis::TurnX, 10, 1, 0.5f));
            return motion(name, fire ? 0.4f : 1.2f, c);
        }
        case BipedMove::Swing:
            // One swing a loop, over the 20/24 s that the swinging boss lays its pendulum's phase on.
            c = holdPose(hang);
            for (const std::string& bone : b.body) c.push_back(sine(bone, Axis::TurnX, 25));
            return motion(name, 20.0f / 24.0f, c);
        case BipedMove::Crouch:
        case BipedMove::Cover:
            c = holdPose(row.move == BipedMove::Cover ? cover : crouch);
            append(c, breathing(b));
            return motion(name, 1.2f, c);
        case BipedMove::CoverFire:
            c = holdPose(over(cover, aimPose(b, side, row.pitch)));
            c.push_back(oneShot(b.shoulder[side], Axis::TurnX, -20));
            return motion(name, 0.3f, c);
        case BipedMove::Land:
            // Starts in the same crouch that Jump starts from, and raises the body back to its
            // standing height.
            return motion(name, 0.4f, easePose(crouch, stand));
        case BipedMove::JumpLoop:
            c = holdPose(air);
            c.push_back(sine(b.shoulder[0], Axis::TurnZ, 8));
            c.push_back(sine(b.shoulder[1], Axis::TurnZ, -8));
            return motion(name, 0.6f, c);
        case BipedMove::Jump:
            // Ends in the pose that Fall and JumpLoop hold, so either can follow it.
            return motion(name, 0.5f, easePose(crouch, air));
        case BipedMove::Fall:
            c = holdPose(air);
            c.push_back(sine(b.shoulder[0], Axis::TurnZ, 12, 2));
            c.push_back(sine(b.shoulder[1], Axis::TurnZ, -12, 2));
            c.push_back(sine(b.hip[0], Axis::TurnX, 10));
            return motion(name, 0.6f, c);
        case BipedMove::Run:
            c = holdPose(over(stand, {{b.chest, Axis::TurnX, 10},
                                      {b.elbow[0], Axis::TurnX, -60},
                                      {b.elbow[1], Axis::TurnX, -60}}));
            if (b.armed)
                c = holdPose(over(stand, over({{b.chest, Axis::TurnX, 10}, {b.elbow[1], Axis::TurnX, -60}},
                                              aimPose(b, 0, 0))));
            // These swings come on top of the held pose, whose elbows and chest they do not touch.
            append(c, stepping(b, 45, 70, 35, 0.35f));
            return motion(name, 0.8f, c);
        case BipedMove::Walk:
            c = holdPose(stand);
            append(c, stepping(b, 25, 35, 15, 0.15f));
            return motion(name, 1.0f, c);
        case BipedMove::Punch:
            return motion(name, 0.3f, easePose(drawnFist(), fistOut()));
        case BipedMove::PunchIdle:
            c = holdPose(fistOut());
            c.push_back(sine(b.shoulder[side], Axis::TurnX, 4));
            return motion(name, 1.0f, c);
        case BipedMove::PunchExit:
            return motion(name, 0.5f, easePose(fistOut(), stand));
        case BipedMove::Throw:
            // Arm 0 whips from 60 behind to -130 in front and above while its elbow straightens.
            // Both ends are laid over standing, so the other arm stays still.
            c = easePose(over(stand, {{b.shoulder[0], Axis::TurnX, 60}, {b.elbow[0], Axis::TurnX, -60}}),
                         over(stand, {{b.shoulder[0], Axis::TurnX, -130}, {b.elbow[0], Axis::TurnX, 0}}));
            c.push_back(oneShot(b.chest, Axis::TurnX, 12));
            return motion(name, 0.5f, c);
        case BipedMove::Dynamite:
            c = holdPose(over(stand, {{b.shoulder[0], Axis::TurnX, -150}, {b.elbow[0], Axis::TurnX, -30}}));
            append(c, breathing(b));
            return motion(name, 1.0f, c);
        case BipedMove::Fire:
            // Lays the aim on whether or not the figure is armed, so an unarmed one also raises
            // its arm to shoot.
            c = holdPose(over(stand, aimPose(b, side, row.pitch)));
            c.push_back(oneShot(b.shoulder[side], Axis::TurnX, -20));
            c.push_back(oneShot(b.chest, Axis::TurnX, -4));
            return motion(name, 0.3f, c);
        case BipedMove::Wave:
            c = holdPose(
                over(stand, {{b.shoulder[0], Axis::TurnX, -160}, {b.shoulder[0], Axis::TurnZ, -20}}));
            c.push_back(sine(b.elbow[0], Axis::TurnZ, 30, 2));
            return motion(name, 1.2f, c);
        case BipedMove::Thank:
            c = holdPose(stand);
            c.push_back(oneShot(b.chest, Axis::TurnX, 40));
            c.push_back(oneShot(b.head, Axis::TurnX, 15));
            return motion(name, 1.2f, c);
        case BipedMove::Kiss:
            c = holdPose(over(stand, {{b.shoulder[0], Axis::TurnZ, -50}, {b.shoulder[1], Axis::TurnZ, 50}}));
            c.push_back(oneShot(b.chest, Axis::TurnX, 25));
            c.push_back(oneShot(b.head, Axis::TurnX, 15));
            return motion(name, 1.5f, c);
        case BipedMove::Idle:
            break;
    }
    // Standing (the idle; the aim of an armed figure raised or lowered by the row's pitch).
    Pose pose = stand;
    // Standing already has the level aim when armed, so only another pitch needs laying on. An
    // unarmed figure ignores the pitch.
    if (b.armed && row.pitch != 0) pose = over(pose, aimPose(b, 0, row.pitch));
    c = holdPose(pose);
    append(c, breathing(b));
    return motion(name, 2.0f, c);
}

std::vector<Motion> bipedMotions(const Biped& b, const std::vector<BipedRow>& rows) {
    std::vector<Motion> out;
    out.reserve(rows.size());
    for (const BipedRow& row : rows) out.push_back(bipedMotion(b, row));
    return out;
}

}  // namespace Content
