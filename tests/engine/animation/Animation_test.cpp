// Animation instances and mix states on their own: clocks, weights, key cursors, sampling and
// blending, at fixed steps whose numbers are exact in float.
#include "engine/animation/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/SceneKit.h"

namespace Quorvan {
namespace {

using testkit::key;
using testkit::makeAnimation;

// One track of four keys at 0, 0.5, 1.5 and 2.
AnimationData fourKeys(float length = 2) {
    return makeAnimation("four", length, 1, {key(0), key(0.5f), key(1.5f), key(2)});
}

TEST(Animation, InitBindsTheDataWithItsDefaults) {
    AnimationData data = makeAnimation("a", 2, 3, {key(0), key(1), key(2)});
    Animation a;
    EXPECT_TRUE(a.nextName.empty());
    EXPECT_EQ(0, a.layer);
    EXPECT_FALSE(a.ownsTrackArrays);
    a.init(&data);
    EXPECT_EQ("a", a.name());
    EXPECT_EQ(2.0f, a.length);
    EXPECT_TRUE(a.looping);
    EXPECT_EQ(0.0f, a.time);
    EXPECT_EQ(1.0f, a.speed);
    EXPECT_EQ(1.0f, a.weight);
    EXPECT_TRUE(a.ownsTrackArrays);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), a.keyCursors);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0}), a.trackMask);
}

TEST(Animation, TimeWrapsClampsAndMovesTheCursorsInThePlayingDirection) {
    struct Case {
        const char* label;
        float start;
        int startCursor;
        float speed;
        bool looping;
        const char* next;
        float step;
        float time;
        int cursor;
    };
    const Case cases[] = {
        {"looping wraps and restarts the cursor", 1.5f, 2, 1, true, "", 1, 0.5f, 0},
        {"one-shot holds its end", 1.5f, 2, 1, false, "", 1, 2, 2},
        {"a queued successor stops the wrap", 1.5f, 2, 1, true, "idle", 1, 2, 2},
        {"forward within the cycle", 0.25f, 0, 1, true, "", 1, 1.25f, 1},
        {"backwards wraps to the end", 0.2f, 0, -1, true, "", 0.5f, 1.7f, 2},
        {"backwards wraps and walks down", 0.2f, 0, -1, true, "", 1, 1.2f, 1},
        {"backwards one-shot holds 0", 0.2f, 0, -1, false, "", 0.5f, 0, 0},
        {"backwards onto a key through the wrap takes the segment that starts there", 0.25f, 0, -1, true, "",
         1.75f, 0.5f, 1},
        {"speed 0 leaves the cursor", 1.0f, 1, 0, true, "", 1, 1.0f, 1},
        {"a whole number of lengths ends at the length", 0, 0, 1, true, "", 4, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AnimationData data = fourKeys();
        Animation a;
        a.init(&data);
        a.time = c.start;
        a.keyCursors[0] = c.startCursor;
        a.speed = c.speed;
        a.looping = c.looping;
        a.nextName = c.next;
        a.advance(c.step);
        EXPECT_FLOAT_EQ(c.time, a.time);
        EXPECT_EQ(c.cursor, a.keyCursors[0]);
        EXPECT_FALSE(a.wrapped);
    }
}

TEST(Animation, WeightRampsAndFadesOut) {
    struct Case {
        float weight, rate, step;
        float endWeight, endRate;
        bool fadedOut;
    };
    const Case cases[] = {
        {0.5f, 2, 0.5f, 1, 0, false},
        {0.2f, -1, 0.5f, 0, 0, true},
        {0, 0, 0.5f, 0, 0, true},
        {0.25f, 1, 0.5f, 0.75f, 1, false},
        {1, 0, 0.5f, 1, 0, false},
        {0.5f, -0.5f, 0.5f, 0.25f, -0.5f, false},
        // A slow fade-in at its start on a frozen clock stays.
        {0, 0.5f, 0, 0, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weight << " at " << c.rate);
        AnimationData data = fourKeys();
        Animation a;
        a.init(&data);
        a.weight = c.weight;
        a.weightRate = c.rate;
        a.advance(c.step);
        EXPECT_EQ(c.endWeight, a.weight);
        EXPECT_EQ(c.endRate, a.weightRate);
        EXPECT_EQ(c.fadedOut, a.fadedOut);
    }
}

TEST(Animation, BadTimesLengthsAndKeysNeverHangOrGiveNaN) {
    AnimationData data = fourKeys();
    Animation a;
    a.init(&data);
    a.setTime(std::numeric_limits<float>::infinity());
    EXPECT_EQ(2.0f, a.time);
    a.setTime(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(0.0f, a.time);
    a.setTime(1.0f);
    a.setTime(std::nanf(""));
    EXPECT_EQ(1.0f, a.time);
    a.setTime(1e30f);  // ten-to-the-thirty lengths: wrapped at once
    EXPECT_GE(a.time, 0.0f);
    EXPECT_LE(a.time, 2.0f);

    AnimationData tiny = fourKeys(1e-30f);
    Animation t;
    t.init(&tiny);
    t.setTime(1e10f);
    EXPECT_GE(t.time, 0.0f);
    EXPECT_LE(t.time, 1e-30f);
    t.setTime(-1e10f);
    EXPECT_LE(t.time, 1e-30f);

    AnimationData none = fourKeys(0);
    Animation z;
    z.init(&none);
    z.setTime(1.5f);
    EXPECT_EQ(0.0f, z.time);

    // Keys of equal time in a track of three: the segment poses its first key.
    AnimationData equal =
        makeAnimation("eq", 2, 1, {key(0, {1, 0, 0}), key(0, {5, 0, 0}), key(2, {9, 0, 0})});
    Animation e;
    e.init(&equal);
    Vec3 p;
    Quat r;
    float w = 0;
    e.apply(0, p, r, w, 1);
    EXPECT_EQ(1.0f, p.x);
    EXPECT_FALSE(std::isnan(r.w));

    // A cursor left outside its track samples the track's nearest segment, never the keys of the
    // next track: x runs 0, 2, 3, 5 on the first track, 100 to 400 on the second.
    AnimationData two;
    two.name = "two";
    two.length = 2;
    two.trackCount = 2;
    two.addTrack({key(0, {0, 0, 0}), key(0.5f, {2, 0, 0}), key(1.5f, {3, 0, 0}), key(2, {5, 0, 0})});
    two.addTrack({key(0, {100, 0, 0}), key(0.5f, {200, 0, 0}), key(1.5f, {300, 0, 0}), key(2, {400, 0, 0})});
    struct Stray {
        int cursor;
        float time, x;
    };
    for (const Stray& c : {Stray{3, 1.6f, 3.4f}, Stray{-1, 0.25f, 1}}) {
        SCOPED_TRACE(c.cursor);
        Animation s;
        s.init(&two);
        s.time = c.time;
        s.keyCursors[0] = c.cursor;
        p = {};
        w = 0;
        s.apply(0, p, r, w, 1);
        EXPECT_FLOAT_EQ(c.x, p.x);
    }
}

TEST(Animation, SamplesBetweenKeysAndExtrapolatesPastTheLast) {
    AnimationData data =
        makeAnimation("s", 2, 1, {key(0, {0, 0, 0}, 0), key(0.5f, {4, 0, 0}, 1), key(1, {8, 2, 0}, 1)});
    Animation a;
    a.init(&data);
    a.time = 0.25f;
    Vec3 p;
    Quat r;
    float w = 0;
    a.apply(0, p, r, w, 1);
    EXPECT_EQ(2.0f, p.x);  // f = 0.5
    float angle;
    Vec3 axis;
    quatToAxisAngle(angle, axis, r);
    EXPECT_NEAR(0.5f, angle, 1e-5f);
    EXPECT_EQ(1.0f, w);

    // Beyond the last key with the cursor on the last segment: f = 2.
    a.time = 1.5f;
    a.keyCursors[0] = 1;
    p = {};
    w = 0;
    a.apply(0, p, r, w, 0.5f);
    EXPECT_EQ(6.0f, p.x);  // (4 + 4 x 2) x weight 0.5
    EXPECT_EQ(2.0f, p.y);
    EXPECT_EQ(0.5f, w);

    // Keys stored with opposite signs turn the short way between them: 0.2 to 0.6 about z, the
    // second key's quaternion negated.
    Quat far;
    quatFromAxisAngle(far, 0.6f, Vec3{0, 0, 1});
    AnimationKey k0 = key(0, {}, 0.2f), k1 = key(0.5f), k2 = key(1, {}, 0.6f);
    k1.rotation = Quat{-far.w, -far.x, -far.y, -far.z};
    AnimationData signs = makeAnimation("signs", 1, 1, {k0, k1, k2});
    Animation s;
    s.init(&signs);
    s.time = 0.25f;
    w = 0;
    s.apply(0, p, r, w, 1);
    quatToAxisAngle(angle, axis, r);
    EXPECT_NEAR(0.4f, angle, 1e-5f);
    EXPECT_NEAR(1.0f, axis.z, 1e-5f);
}

// A time set between updates (a successor started part-way in, a pose held at a set time) is posed
// from the segment that holds it in the same frame, from wherever the cursor stood.
TEST(Animation, ATimeSetBetweenUpdatesIsPosedFromItsOwnSegment) {
    // x runs 0, 2, 3, 5 at keys 0, 0.5, 1.5, 2: its slope differs on each side of every key.
    AnimationData data = makeAnimation(
        "four", 2, 1, {key(0, {0, 0, 0}), key(0.5f, {2, 0, 0}), key(1.5f, {3, 0, 0}), key(2, {5, 0, 0})});
    struct Case {
        const char* label;
        int cursor;  // where the cursor stood
        float speed, set, x;
    };
    const Case cases[] = {
        {"back to the start from the last segment", 2, 1, 0, 0},
        {"back into the first segment", 2, 1, 0.25f, 1},
        {"forward past two keys", 0, 1, 1.75f, 4},
        {"forward while playing backwards", 0, -1, 1.75f, 4},
        {"back while playing backwards", 2, -1, 0.25f, 1},
        {"a cursor past the track", 7, 1, 1.0f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Animation a;
        a.init(&data);
        a.looping = false;
        a.time = 1.0f;
        a.speed = c.speed;
        a.keyCursors[0] = c.cursor;
        a.setTime(c.set);
        Vec3 p;
        Quat r;
        float w = 0;
        a.apply(0, p, r, w, 1);
        EXPECT_FLOAT_EQ(c.x, p.x);
    }
}

TEST(Animation, TracksOfTwoKeysOrMaskedLeaveTheBoneAlone) {
    AnimationData two = makeAnimation("two", 1, 1, {key(0, {1, 0, 0}), key(1, {1, 0, 0})});
    Animation a;
    a.init(&two);
    Vec3 p;
    Quat r{0.5f, 0.5f, 0.5f, 0.5f};
    float w = 0;
    a.apply(0, p, r, w, 1);
    EXPECT_EQ(0.0f, p.x);
    EXPECT_EQ(0.5f, r.w);
    EXPECT_EQ(0.0f, w);

    AnimationData three =
        makeAnimation("three", 1, 1, {key(0, {1, 0, 0}), key(0.5f, {1, 0, 0}), key(1, {1, 0, 0})});
    Animation b;
    b.init(&three);
    b.trackMask[0] = 1;
    b.apply(0, p, r, w, 1);
    EXPECT_EQ(0.0f, w);
    b.trackMask[0] = 0;
    b.apply(0, p, r, w, 1);
    EXPECT_EQ(1.0f, p.x);
    EXPECT_EQ(1.0f, w);
}

TEST(Animation, FirstContributionSetsTheRotationAndLaterOnesBlendByShare) {
    AnimationData turn = makeAnimation(
        "t", 1, 1, {key(0, {2, 0, 0}, 0.8f), key(0.5f, {2, 0, 0}, 0.8f), key(1, {2, 0, 0}, 0.8f)});
    AnimationData back = makeAnimation("b", 1, 1, {key(0, {}, 0.2f), key(0.5f, {}, 0.2f), key(1, {}, 0.2f)});
    Animation a, b;
    a.init(&turn);
    b.init(&back);

    // At weight 0 the first animation still sets the rotation fully, and adds no position.
    a.weight = 0;
    Vec3 p;
    Quat r;
    float w = 0;
    a.apply(0, p, r, w, 1);
    EXPECT_EQ(0.0f, p.x);
    float angle;
    Vec3 axis;
    quatToAxisAngle(angle, axis, r);
    EXPECT_NEAR(0.8f, angle, 1e-5f);

    // Weights 0.75 and 0.25: the second takes a quarter of the way.
    a.weight = 0.75f;
    b.weight = 0.25f;
    p = {};
    r = {};
    w = 0;
    a.apply(0, p, r, w, 1);
    b.apply(0, p, r, w, 1);
    EXPECT_EQ(1.5f, p.x);
    EXPECT_EQ(1.0f, w);
    quatToAxisAngle(angle, axis, r);
    EXPECT_NEAR(0.65f, angle, 1e-5f);
}

TEST(Animation, AdditiveMotionIsRelativeToTheFirstKey) {
    AnimationData data = makeAnimation(
        "add", 1, 1, {key(0, {1, 1, 0}, 0.3f), key(0.5f, {3, 1, 0}, 0.7f), key(1, {5, 1, 0}, 1.1f)});
    Animation a;
    a.init(&data);
    a.additive = true;
    Vec3 p;
    Quat r;
    quatFromAxisAngle(r, 0.5f, Vec3{0, 0, 1});
    float w = 1;  // something already posed the bone
    a.apply(0, p, r, w, 1);
    EXPECT_EQ(0.0f, p.x);  // at its first key: no motion
    EXPECT_EQ(0.0f, p.y);
    float angle;
    Vec3 axis;
    quatToAxisAngle(angle, axis, r);
    EXPECT_NEAR(0.5f, angle, 1e-5f);

    a.time = 0.5f;
    a.keyCursors[0] = 1;
    a.weight = 0.5f;
    p = {};
    a.apply(0, p, r, w, 1);
    EXPECT_EQ(1.0f, p.x);  // (3 - 1) x 0.5
    quatToAxisAngle(angle, axis, r);
    EXPECT_NEAR(0.5f + 0.2f, angle, 1e-5f);  // half of the 0.4 turn added
}

TEST(Animation, OppositeQuaternionsBlendWithoutNaN) {
    Quat q;
    quatFromAxisAngle(q, 0.4f, Vec3{0, 1, 0});
    AnimationKey k0 = key(0), k1 = key(0.5f), k2 = key(1);
    k0.rotation = k1.rotation = k2.rotation = q;
    AnimationData plus = makeAnimation("plus", 1, 1, {k0, k1, k2});
    k0.rotation = k1.rotation = k2.rotation = Quat{-q.w, -q.x, -q.y, -q.z};
    AnimationData minus = makeAnimation("minus", 1, 1, {k0, k1, k2});
    Animation a, b;
    a.init(&plus);
    b.init(&minus);
    for (float share : {0.5f, 0.25f, 0.999f}) {
        a.weight = 1 - share;
        b.weight = share;
        Vec3 p;
        Quat r;
        float w = 0;
        a.apply(0, p, r, w, 1);
        b.apply(0, p, r, w, 1);
        EXPECT_FALSE(std::isnan(r.w) || std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z)) << share;
    }
}

TEST(AnimationMixState, ChildrenShareTheMixWeightAndItsClock) {
    AnimationData three =
        makeAnimation("three", 3, 1, {key(0, {8, 0, 0}), key(1.5f, {8, 0, 0}), key(3, {8, 0, 0})});
    AnimationData two = makeAnimation(
        "two", 2, 1, {key(0, {0, 16, 0}, 0.4f), key(1, {0, 16, 0}, 0.4f), key(2, {0, 16, 0}, 0.4f)});
    Animation a, b;
    a.init(&three);
    b.init(&two);
    AnimationMixState mix("fly", 1);
    EXPECT_EQ("fly", mix.name());
    EXPECT_EQ(100.0f, mix.length);
    EXPECT_TRUE(mix.looping);
    EXPECT_EQ(1.0f, mix.weight);
    EXPECT_FALSE(mix.ownsTrackArrays);
    ASSERT_TRUE(mix.addChild(&a));
    EXPECT_EQ(3.0f, mix.length);
    ASSERT_TRUE(mix.addChild(&b));
    EXPECT_EQ(2.0f, mix.length);
    EXPECT_EQ(2, mix.childCount);

    mix.childWeights[0] = 0.25f;
    mix.childWeights[1] = 0.75f;
    mix.weight = 0.5f;
    Vec3 p;
    Quat r;
    float w = 0;
    mix.apply(0, p, r, w, 1);
    EXPECT_EQ(0.125f, a.weight);
    EXPECT_EQ(0.375f, b.weight);
    EXPECT_EQ(1.0f, p.x);  // 8 / 8
    EXPECT_EQ(6.0f, p.y);  // 16 x 3 / 8
    EXPECT_EQ(0.5f, w);

    // A layer factor scales the children's shares too.
    p = {};
    w = 0;
    mix.apply(0, p, r, w, 0.5f);
    EXPECT_EQ(0.25f, w);

    // A child whose share comes to 0, by its weight or by the layer's, is left out: the first to
    // reach a bone would set its rotation whatever its weight.
    struct Silent {
        float first, second, layerFactor;
    };
    for (const Silent& c : {Silent{0, 0, 1}, Silent{0.25f, 0.75f, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << c.first << ", " << c.second << " on layer factor " << c.layerFactor);
        mix.childWeights[0] = c.first;
        mix.childWeights[1] = c.second;
        p = {};
        r = {};
        w = 0;
        mix.apply(0, p, r, w, c.layerFactor);
        EXPECT_EQ(1.0f, r.w);
        EXPECT_EQ(0.0f, w);
    }
    mix.childWeights[0] = 0.25f;
    mix.childWeights[1] = 0.75f;

    // The clock wraps at the shortest child. Each child is given the same unwrapped time,
    // wraps it by its own length, then takes its own step: 2.5 + 1 wraps at 3 to 0.5, and
    // 2.5 wraps at 2 to 0.5, + 1.
    mix.time = 1.5f;
    mix.advance(1);
    EXPECT_EQ(0.5f, mix.time);
    EXPECT_EQ(0.5f, a.time);
    EXPECT_EQ(1.5f, b.time);

    // With a successor queued the mix and its children hold their ends.
    mix.nextName = "idle";
    mix.time = 1.5f;
    mix.advance(1);
    EXPECT_EQ(2.0f, mix.time);
    EXPECT_FALSE(a.looping);
    EXPECT_EQ(3.0f, a.time);
    EXPECT_EQ(2.0f, b.time);
}

TEST(AnimationMixState, TakesAtMostTenChildren) {
    AnimationData data = fourKeys();
    std::vector<std::unique_ptr<Animation>> children;
    AnimationMixState mix("many", 1);
    for (int i = 0; i < AnimationMixState::kMaxChildren; ++i) {
        children.push_back(std::make_unique<Animation>());
        children.back()->init(&data);
        EXPECT_TRUE(mix.addChild(children.back().get()));
    }
    Animation eleventh;
    eleventh.init(&data);
    EXPECT_FALSE(mix.addChild(&eleventh));
    EXPECT_EQ(10, mix.childCount);
    EXPECT_EQ(2.0f, mix.length);
    AnimationMixState empty("empty", 1);
    EXPECT_EQ(100.0f, empty.length);
}

}  // namespace
}  // namespace Quorvan
