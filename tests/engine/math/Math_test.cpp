/*
 * Checks the scalar, vector, quaternion and matrix helpers against hand-worked numbers, and
 * against each other where two routes must give the same result. Functions that fill an output
 * argument also return it, so calls are nested straight into the comparisons. Quaternions are
 * written w first. Matrices are stored row by row and act on column vectors, so a composed matrix
 * has its translation in elements 3, 7 and 11. Angles are in radians.
 */
#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Quorvan {
namespace {

constexpr float kTol = 1e-5f;

// The tolerance is absolute and per component. With 0 the values must be equal, though -0 still
// matches 0; a NaN component fails under any tolerance.
void expectVec(const Vec3& expected, const Vec3& actual, float tol = kTol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// Compares components, not rotations: q and -q turn a vector the same way but fail here, so a
// caller that accepts either sign must flip one first.
void expectQuat(const Quat& expected, const Quat& actual, float tol = kTol) {
    EXPECT_NEAR(expected.w, actual.w, tol);
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// The default tolerance is looser than kTol because the matrices given here are products with a
// computed inverse, whose rounding errors add up.
void expectIdentity(const Mat4& m, float tol = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(kMat4Identity.m[i], m.m[i], tol) << "element " << i;
}

// Passes the axis on as it is. The caller gives a unit axis if it wants a unit quaternion.
Quat axisAngle(float angle, Vec3 axis) {
    Quat q;
    return quatFromAxisAngle(q, angle, axis);
}

// The two zeros compare equal, so only the sign bit shows which argument a tie returned. The clamp
// takes value, min, max: with the bounds swapped to 1 and 0, 0.5 is above the max and gives 0,
// while -3 passes that test and is then raised to the min, 1.
TEST(MathScalar, MinTiesGiveTheSecondArgumentAndClampTestsMaxFirst) {
    EXPECT_TRUE(std::signbit(floatMin(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(floatMin(-0.0f, 0.0f)));
    EXPECT_EQ(2.0f, floatMin(3, 2));
    EXPECT_EQ(2.0f, floatMin(2, 3));
    EXPECT_EQ(0.0f, floatClamp(0.5f, 1, 0));
    EXPECT_EQ(1.0f, floatClamp(-3, 1, 0));
    EXPECT_EQ(0.5f, floatClamp(0.5f, 0, 1));
    EXPECT_EQ(2.5f, floatAbs(-2.5f));
    EXPECT_EQ(2.5f, floatFabs(-2.5f));
}

TEST(MathVec3, OperatorsDotAndCross) {
    Vec3 a{1, 2, 3}, b{4, 5, 6};
    expectVec({5, 7, 9}, a + b, 0);
    expectVec({-3, -3, -3}, a - b, 0);
    expectVec({-1, -2, -3}, -a, 0);
    expectVec({2, 4, 6}, a * 2.0f, 0);
    expectVec({0.5f, 1, 1.5f}, a / 2.0f, 0);
    // Each compound operator works on the result of the one before: (5, 7, 9), (4, 5, 6), (8, 10,
    // 12), then (2, 2.5, 3).
    Vec3 c = a;
    c += b;
    c -= a;
    c *= 2;
    c /= 4;
    expectVec({2, 2.5f, 3}, c, 0);
    EXPECT_EQ(32.0f, vec3Dot(a, b));
    expectVec({0, 0, 1}, vec3Cross({1, 0, 0}, {0, 1, 0}), 0);
    expectVec({-3, 6, -3}, vec3Cross(a, b), 0);
}

// The two functions part ways on a vector too short to normalize, such as 1e-8: vec3Normalized
// falls back to the x axis, while vec3Normalize leaves the vector alone and still returns its
// length. At 2e-3 both normalize.
TEST(MathVec3, NormalizingTinyZeroAndNaNVectors) {
    struct Case {
        Vec3 in;
        Vec3 normalized;     // vec3Normalized
        Vec3 inPlace;        // vec3Normalize's vector afterwards
        float lengthBefore;  // vec3Normalize's result
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0},
        {{1e-8f, 0, 0}, {1, 0, 0}, {1e-8f, 0, 0}, 1e-8f},
        {{0, 3, 4}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, 5},
        {{0, -2e-3f, 0}, {0, -1, 0}, {0, -1, 0}, 2e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << " " << c.in.y << " " << c.in.z);
        Vec3 out;
        expectVec(c.normalized, vec3Normalized(out, c.in), 1e-6f);
        Vec3 v = c.in;
        EXPECT_FLOAT_EQ(c.lengthBefore, vec3Normalize(v));
        expectVec(c.inPlace, v, 1e-6f);
    }
    // NaN fails every ordered comparison, so the length test has to be written so that a NaN
    // length lands on the fallback side.
    Vec3 out;
    expectVec({1, 0, 0}, vec3Normalized(out, {NAN, 0, 0}), 0);
}

TEST(MathVec3, ClampAndAngleBetween) {
    Vec3 out;
    expectVec({1, 0, 5}, vec3Clamp(out, {3, -1, 5}, {0, 0, 0}, {1, 1, 10}), 0);
    // The arc cosine is steep near 0 and pi: an error of 1e-7 in the cosine there becomes about
    // 4e-4 in the angle, hence the wider tolerance. A zero vector has no direction and counts as
    // perpendicular.
    EXPECT_NEAR(0, vec3AngleBetween({1, 2, 3}, {2, 4, 6}), 1e-3f);
    EXPECT_NEAR(kPi, vec3AngleBetween({1, 2, 3}, {-2, -4, -6}), 1e-3f);
    EXPECT_NEAR(kPi / 2, vec3AngleBetween({0, 0, 0}, {0, 1, 0}), 1e-6f);
    EXPECT_NEAR(kPi / 2, vec3AngleBetween({5, 0, 0}, {0, 0, 7}), 1e-6f);
}

TEST(MathQuat, DefaultsAndIdentityTestIsExact) {
    EXPECT_TRUE(quatIsIdentity(Quat{}));
    EXPECT_TRUE(quatIsIdentity(kQuatIdentity));
    // Minus one is the same rotation as the identity, but the test compares components and says
    // no.
    EXPECT_FALSE(quatIsIdentity({-1, 0, 0, 0}));
    EXPECT_FALSE(quatIsIdentity({1, 0, 0, 1e-7f}));
    expectIdentity(Mat4{}, 0);
    Mat3 m;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(i % 4 == 0 ? 1.0f : 0.0f, m.m[i]);
}

TEST(MathQuat, InverseNormalizeAndMultiplyOrder) {
    Quat out;
    // The inverse is the conjugate over the squared length, so 2 gives 2 / 4 = 0.5. A zero
    // quaternion stays zero instead of being divided by zero.
    expectQuat({0, 0, 0, 0}, quatInverse(out, {0, 0, 0, 0}), 0);
    expectQuat({0.5f, 0, 0, 0}, quatInverse(out, {2, 0, 0, 0}), 0);

    Quat q{1, 2, 3, 4};
    // Returns the squared length, 1 + 4 + 9 + 16 = 30, unlike vec3Normalize, which returns the
    // length itself.
    EXPECT_FLOAT_EQ(30, quatNormalize(q));
    EXPECT_NEAR(1, q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1e-6f);

    // p * q applies q first: turning x a quarter about z gives y, then a quarter about x gives z.
    Quat p = axisAngle(kPi / 2, {1, 0, 0});
    Quat r = axisAngle(kPi / 2, {0, 0, 1});
    Quat pr;
    quatMultiply(pr, p, r);
    Vec3 v;
    expectVec({0, 0, 1}, quatRotateVec3(v, pr, {1, 0, 0}));
    Quat inverse, product;
    quatInverse(inverse, pr);
    expectQuat(kQuatIdentity, quatMultiply(product, pr, inverse));
    // The output may be an input.
    Quat alias = p;
    quatMultiply(alias, alias, r);
    expectQuat(pr, alias, 0);
}

TEST(MathQuat, RotationAgreesWithMatrixAndAxes) {
    Quat q = axisAngle(0.7f, {0.267261f, 0.534522f, 0.801784f});
    Mat3 m;
    quatToMat3(m, q);
    // The three unit vectors check the matrix column by column; the last probe mixes all of them
    // with different sizes and signs.
    const Vec3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, -2, 5}};
    for (const Vec3& p : probes) {
        Vec3 byQuat, byMatrix;
        expectVec(quatRotateVec3(byQuat, q, p), mat3TransformVec3(byMatrix, m, p));
    }
    Vec3 axis, turned;
    expectVec(quatRotateVec3(turned, q, {1, 0, 0}), quatAxisX(axis, q));
    expectVec(quatRotateVec3(turned, q, {0, 1, 0}), quatAxisY(axis, q));
    expectVec(quatRotateVec3(turned, q, {0, 0, 1}), quatAxisZ(axis, q));
    // The axis is not normalized.
    Quat scaled = axisAngle(kPi, {0, 0, 2});
    // The half angle is pi / 2, so w is its cosine, 0, and the vector part is its sine, 1, times
    // the axis as given: z stays 2.
    expectQuat({0, 0, 0, 2}, scaled);
}

// A unit quaternion's matrix has trace 4w² - 1, so a small w makes it negative, and the conversion
// must then start from the largest diagonal element. The cases reach the positive trace and each
// of the three axes.
TEST(MathQuat, FromMatrixRoundTripOverEveryBranch) {
    const Quat cases[] = {
        axisAngle(0.5f, {0, 1, 0}),  // trace > 0
        {0, 1, 0, 0},                // half turn about x: axis 0
        {0, 0, 1, 0},                // about y: axis 1
        {0, 0, 0, 1},                // about z: axis 2
        {0, 0.6f, 0.8f, 0},          // half turn, trace -1
        axisAngle(2.8f, {0.6f, 0, 0.8f}),
        {0.1f, -0.7f, 0.1f, 0.7f},
    };
    for (Quat q : cases) {
        quatNormalize(q);
        SCOPED_TRACE(testing::Message() << q.w << " " << q.x << " " << q.y << " " << q.z);
        Mat3 m;
        Quat back;
        quatFromMat3(back, quatToMat3(m, q));
        // The matrix is the same for q and -q, so the sign of the dot product decides which of the
        // two to compare with.
        float sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0 ? -1.0f : 1.0f;
        expectQuat(q, {back.w * sign, back.x * sign, back.y * sign, back.z * sign});
        Mat4 m4;
        Quat back4;
        // With unit scale the 4x4 matrix holds the same rotation; the translation must not leak
        // into the result, and even the sign must match the 3x3 conversion.
        quatFromMat4(back4, mat4Compose(m4, {7, 8, 9}, q, {1, 1, 1}));
        expectQuat(back, back4, 1e-6f);
    }
    Mat3 m;
    Quat back;
    // At w = 0 neither sign is preferred by the rotation itself, so this pins the one the
    // conversion returns, which the loop above would not notice.
    quatFromMat3(back, quatToMat3(m, {0, 0.6f, 0.8f, 0}));
    expectQuat({0, 0.6f, 0.8f, 0}, back);
}

TEST(MathQuat, AxisAngle) {
    float angle = -1;
    Vec3 axis;
    // A zero angle has no axis of its own; the x axis is returned so that callers still get a unit
    // vector.
    quatToAxisAngle(angle, axis, kQuatIdentity);
    EXPECT_EQ(0.0f, angle);
    expectVec({1, 0, 0}, axis, 0);

    quatToAxisAngle(angle, axis, axisAngle(1.2f, {0, 0, 1}));
    EXPECT_NEAR(1.2f, angle, 1e-5f);
    expectVec({0, 0, 1}, axis);

    // Unit only within rounding: w just above 1 is clamped, so the angle is 0 rather than NaN.
    quatToAxisAngle(angle, axis, {1.0000001f, 1e-4f, 0, 0});
    EXPECT_EQ(0.0f, angle);
    expectVec({1, 0, 0}, axis);
    quatToAxisAngle(angle, axis, {-1.0000001f, 0, 1e-4f, 0});
    // The angle is twice the arc cosine of w, so w near -1 gives 2 pi and is not folded back to 0.
    EXPECT_NEAR(2 * kPi, angle, 1e-5f);
}

TEST(MathQuat, SlerpEndsMiddleAndLinearBranch) {
    // Both turn about the same axis, so interpolation is linear in the angle: 0.2 + 0.5 * 1.2 =
    // 0.8, and at t = 1.5 it is 0.2 + 1.8 = 2.0.
    Quat a = axisAngle(0.2f, {0, 1, 0});
    Quat b = axisAngle(1.4f, {0, 1, 0});
    Quat out;
    expectQuat(a, quatSlerp(out, a, b, 0, true));
    expectQuat(b, quatSlerp(out, a, b, 1, true));
    expectQuat(axisAngle(0.8f, {0, 1, 0}), quatSlerp(out, a, b, 0.5f, true));
    // Not renormalized after the spherical branch, yet unit within rounding; t beyond 1 extrapolates.
    expectQuat(axisAngle(2.0f, {0, 1, 0}), quatSlerp(out, a, b, 1.5f, true));

    // A negative dot product: the shortest path negates b, otherwise the long arc is taken.
    Quat negB{-b.w, -b.x, -b.y, -b.z};
    expectQuat(b, quatSlerp(out, a, negB, 1, true));
    expectQuat(axisAngle(0.8f, {0, 1, 0}), quatSlerp(out, a, negB, 0.5f, true));
    // On this axis -b stands for the angle 1.4 - 2 pi, so the long arc's middle is (0.2 + 1.4 - 2
    // pi) / 2 = 0.8 - pi.
    expectQuat(negB, quatSlerp(out, a, negB, 1, false));
    // Half way along the long arc from a to -b.
    expectQuat(axisAngle(0.8f - kPi, {0, 1, 0}), quatSlerp(out, a, negB, 0.5f, false));

    // Nearly parallel: a normalized linear blend.
    Quat c = axisAngle(0.21f, {0, 1, 0});
    quatSlerp(out, a, c, 0.3f, true);
    Quat lerp{a.w * 0.7f + c.w * 0.3f, a.x * 0.7f + c.x * 0.3f, a.y * 0.7f + c.y * 0.3f,
              a.z * 0.7f + c.z * 0.3f};
    quatNormalize(lerp);
    expectQuat(lerp, out, 1e-7f);
}

TEST(MathQuat, SlerpThroughTheZeroQuaternionKeepsTheStart) {
    // b = -a without the shortest path: the linear blend at t = 0.5 is zero and would normalize to NaN.
    Quat a = axisAngle(0.3f, {0, 0, 1});
    Quat negA{-a.w, -a.x, -a.y, -a.z};
    Quat out;
    quatSlerp(out, a, negA, 0.5f, false);
    // The start must come back with its very components, where dividing the zero blend by its
    // length would give 0 / 0.
    expectQuat(a, out, 0);
    // Elsewhere on the same blend nothing changes: 0.75a - 0.25a normalizes to a, 0.25a - 0.75a to -a.
    expectQuat(a, quatSlerp(out, a, negA, 0.25f, false), 1e-6f);
    expectQuat(negA, quatSlerp(out, a, negA, 0.75f, false), 1e-6f);
}

TEST(MathMat, ProductsAndAddScale) {
    Quat p = axisAngle(0.4f, {1, 0, 0}), q = axisAngle(-1.1f, {0, 1, 0}), pq;
    quatMultiply(pq, p, q);
    Mat3 mp, mq, product, expected;
    // Both conversions run before the product does, so each needs an output of its own; sharing
    // one would multiply a matrix by itself.
    mat3Multiply(product, quatToMat3(mp, p), quatToMat3(mq, q));
    quatToMat3(expected, pq);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected.m[i], product.m[i], 1e-6f);

    Mat4 a, b, ab, fromPq;
    mat4Multiply(ab, mat4FromQuat(a, p), mat4FromQuat(b, q));
    mat4FromQuat(fromPq, pq);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(fromPq.m[i], ab.m[i], 1e-6f);

    Mat4 sum, scaled;
    mat4Scale(scaled, mat4Add(sum, kMat4Identity, kMat4Identity), 0.25f);
    // Scaling touches all sixteen elements, the corner 15 included: (1 + 1) * 0.25 = 0.5 along the
    // whole diagonal.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 0.5f : 0.0f, scaled.m[i]);
}

TEST(MathMat, ComposeAppliesScaleThenRotationThenTranslation) {
    Vec3 position{10, -2, 3}, scale{2, 3, 0.5f};
    Quat rotation = axisAngle(kPi / 2, {0, 0, 1});
    Mat4 m;
    mat4Compose(m, position, rotation, scale);
    Vec3 out;
    // (1, 1, 1) scales to (2, 3, 0.5), turns about z to (-3, 2, 0.5), moves to (7, 0, 3.5).
    expectVec({7, 0, 3.5f}, mat4TransformPoint(out, m, {1, 1, 1}));
    // Leaves out only the translation. Despite the name, the scale in the matrix still applies, so
    // lengths change.
    expectVec({-3, 2, 0.5f}, mat4RotateVec3(out, m, {1, 1, 1}));
    EXPECT_EQ(10.0f, m.m[3]);
    EXPECT_EQ(-2.0f, m.m[7]);
    EXPECT_EQ(3.0f, m.m[11]);
}

TEST(MathMat, ComposeInverseAndGeneralInverse) {
    Vec3 position{4, -5, 6}, scale{2, 0.5f, 3};
    Quat rotation = axisAngle(1.3f, {0.48f, 0.6f, 0.64f});
    Mat4 m, inverse, product;
    mat4Compose(m, position, rotation, scale);
    mat4ComposeInverse(inverse, position, rotation, scale);
    // Both orders are checked, as an inverse composed with its steps in the wrong order would fail
    // with this uneven scale.
    expectIdentity(mat4Multiply(product, inverse, m));
    expectIdentity(mat4Multiply(product, m, inverse));

    // A general matrix (not affine), inverted in place.
    Mat4 g{{2, 0, 1, 3, 1, 4, 0, -1, 0, 2, 5, 1, 1, 0, 1, 2}};
    // The inversion overwrites its own input, so the product needs a copy taken first.
    Mat4 original = g;
    mat4Inverse(g, g);
    expectIdentity(mat4Multiply(product, original, g));
    // No entry zero, so no term of the inverse drops out.
    const Mat4 full{{2, 1, 1, 3, 1, 4, 2, -1, 3, 2, 5, 1, 1, -2, 1, 2}};
    expectIdentity(mat4Multiply(product, full, mat4Inverse(inverse, full)));
    mat4Inverse(inverse, m);
    expectIdentity(mat4Multiply(product, inverse, m));
}

TEST(MathMat, Perspective) {
    Mat4 m;
    // With near 1 and far 1000, element 10 is -(far + near) / (far - near) and element 11 is -2 *
    // far * near / (far - near). The -1 in element 14 makes w equal -z, so the view looks down the
    // negative z axis.
    mat4Perspective(m, kPi / 2, 1, 1, 1000);
    for (int i = 0; i < 16; ++i) {
        float expected = 0;
        if (i == 0 || i == 5) expected = 1;
        if (i == 10) expected = -1001.0f / 999.0f;
        if (i == 11) expected = -2000.0f / 999.0f;
        if (i == 14) expected = -1;
        EXPECT_NEAR(expected, m.m[i], 1e-6f) << "element " << i;
    }
    // With f = 1 / tan(fovY / 2): element 0 is f / aspect, element 5 is f.
    mat4Perspective(m, 1.0f, 2.0f, 0.5f, 100);
    float f = 1 / std::tan(0.5f);
    EXPECT_NEAR(f / 2, m.m[0], 1e-5f);
    EXPECT_NEAR(f, m.m[5], 1e-5f);
    // The homogeneous divide: a point on the near plane maps to depth -1, on the far plane to +1.
    Vec3 out;
    // Here z gives 0.50503 - 1.00503 = -0.5 and w is 0.5, so the divide yields -1.
    EXPECT_NEAR(-1, mat4TransformPoint(out, m, {0, 0, -0.5f}).z, 1e-5f);
    EXPECT_NEAR(1, mat4TransformPoint(out, m, {0, 0, -100}).z, 1e-4f);
}

}  // namespace
}  // namespace Quorvan
