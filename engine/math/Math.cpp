/*
 * Computes the scalar, vector, quaternion and matrix operations that are kept out of line. Scalar
 * helpers come first and the rest build on them: the angle functions clamp a cosine before taking
 * its arc, and the axis functions read columns of the matrix from quatToMat3. Nothing is kept
 * between calls. Where an output may also be an input, results are finished in locals or a
 * complete braced value before they are written, or go element by element; keep that order when
 * editing.
 */
#include "engine/math/Math.h"

#include <cmath>

namespace Quorvan {

// ---- Scalars -------------------------------------------------------------------------------------

float floatSin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float floatCos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float floatAcos(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
float floatFabs(float x) {
    return floatAbs(x);
}
// A NaN in either argument fails the test, so a is returned.
float floatMin(float a, float b) {
    return b <= a ? b : a;
}

// A NaN value fails both tests and comes back unchanged, so clamping does not remove it.
float floatClamp(float value, float min, float max) {
    if (value > max) return max;
    if (value < min) return min;
    return value;
}

// ---- Vectors -------------------------------------------------------------------------------------

float vec3Normalize(Vec3& v) {
    float length = vec3Length(v);
    if (length > 1e-8f) v *= 1.0f / length;
    return length;
}

Vec3& vec3Clamp(Vec3& out, Vec3 v, Vec3 min, Vec3 max) {
    out = {floatClamp(v.x, min.x, max.x), floatClamp(v.y, min.y, max.y), floatClamp(v.z, min.z, max.z)};
    return out;
}

float vec3AngleBetween(const Vec3& a, const Vec3& b) {
    Vec3 na = a, nb = b;
    vec3Normalize(na);
    vec3Normalize(nb);
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos would
    // return NaN.
    return floatAcos(floatClamp(vec3Dot(na, nb), -1, 1));
}

// ---- Quaternions ---------------------------------------------------------------------------------

Quat& quatFromAxisAngle(Quat& out, float angle, const Vec3& axis) {
    // A unit quaternion carries half the angle: a turn of pi about (0, 0, 1) gives about (0, 0, 0,
    // 1). An axis that is not of length 1 gives a quaternion that is not unit either.
    float s = floatSin(angle / 2);
    out = {floatCos(angle / 2), axis.x * s, axis.y * s, axis.z * s};
    return out;
}

// The angle lies in 0..2 pi and is not reduced to the shorter turn: w = -0.5 gives 4 pi / 3 about
// the axis as stored.
void quatToAxisAngle(float& angle, Vec3& axis, const Quat& q) {
    float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z;
    if (lengthSquared > 0) {
        // A quaternion that is unit only within rounding can have |w| just above 1.
        angle = 2 * floatAcos(floatClamp(q.w, -1, 1));
        float length = floatSqrt(lengthSquared);
        axis = {q.x / length, q.y / length, q.z / length};
    } else {
        angle = 0;
        axis = {1, 0, 0};
    }
}

// With rows stored in order, elements 0, 3 and 6 form the first column, which is where the
// rotation sends (1, 0, 0).
Vec3& quatAxisX(Vec3& out, const Quat& q) {
    Mat3 r;
    quatToMat3(r, q);
    return out = {r.m[0], r.m[3], r.m[6]};
}

Vec3& quatAxisY(Vec3& out, const Quat& q) {
    Mat3 r;
    quatToMat3(r, q);
    return out = {r.m[1], r.m[4], r.m[7]};
}

Vec3& quatAxisZ(Vec3& out, const Quat& q) {
    Mat3 r;
    quatToMat3(r, q);
    return out = {r.m[2], r.m[5], r.m[8]};
}

Quat& detail::quatSlerpArc(Quat& out, const Quat& a, const Quat& b, float d, float t) {
    // The sine comes from the cosine d. Since |d| stays below 0.999, s is at least about 0.044 and
    // the divisions below are well defined. For d = 0 and t = 0.5, theta is pi / 2 and both
    // weights are about 0.7071.
    float s = floatSqrt(1 - d * d);
    float theta = static_cast<float>(std::atan2(static_cast<double>(s), static_cast<double>(d)));
    float ka = floatSin((1 - t) * theta) / s;
    float kb = floatSin(t * theta) / s;
    out = {a.w * ka + b.w * kb, a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
    return out;
}

// Compares exactly, without tolerance; (-1, 0, 0, 0) is the same rotation but gives false.
bool quatIsIdentity(const Quat& q) {
    return q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0;
}

// ---- Matrices ------------------------------------------------------------------------------------

Mat3& mat3Multiply(Mat3& out, const Mat3& a, const Mat3& b) {
    // Collected in a local because out may be a or b, whose elements are still needed for later
    // rows.
    Mat3 r;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            r.m[3 * row + c] =
                a.m[3 * row] * b.m[c] + a.m[3 * row + 1] * b.m[3 + c] + a.m[3 * row + 2] * b.m[6 + c];
    return out = r;
}

Vec3& mat3TransformVec3(Vec3& out, const Mat3& m, const Vec3& v) {
    out = {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[3] * v.x + m.m[4] * v.y + m.m[5] * v.z,
           m.m[6] * v.x + m.m[7] * v.y + m.m[8] * v.z};
    return out;
}

Mat4& mat4Add(Mat4& out, const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 16; ++i) out.m[i] = a.m[i] + b.m[i];
    return out;
}

Mat4& mat4Scale(Mat4& out, const Mat4& m, float s) {
    for (int i = 0; i < 16; ++i) out.m[i] = m.m[i] * s;
    return out;
}

// No test for a singular matrix: callers only invert affine bind and blend matrices.
Mat4& mat4Inverse(Mat4& out, const Mat4& input) {
    const Mat4 c = input;  // copied first, so out may be the input
    const float* m = c.m;
    float inv[16];
    // Fills inv with the adjugate, the transposed matrix of signed 3 x 3 minors; dividing it by
    // the determinant gives the inverse.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row of the input, reusing the cofactors already held in the first
    // column of inv.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return out;
}

// Composing scales, rotates, then translates, so this undoes the translation, the rotation and the
// scale in that order. The rotation must be unit and no scale component may be zero, as each one
// is divided by.
Mat4& mat4ComposeInverse(Mat4& out, const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Quat inverse;
    quatInverse(inverse, rotation);
    Mat3 r;
    quatToMat3(r, inverse);
    Vec3 t;
    quatRotateVec3(t, inverse, position);
    const float invScale[3] = {1 / scale.x, 1 / scale.y, 1 / scale.z};
    const float tv[3] = {t.x, t.y, t.z};
    out = kMat4Identity;
    for (int row = 0; row < 3; ++row) {
        // The inverse scale multiplies rows here, whereas mat4Compose multiplies columns, because
        // it now acts last. With position (4, 0, 0), no rotation and scale 2, element 0 is 0.5 and
        // element 3 is -2, so x = 6 returns to 1.
        for (int c = 0; c < 3; ++c) out.m[4 * row + c] = invScale[row] * r.m[3 * row + c];
        out.m[4 * row + 3] = -invScale[row] * tv[row];
    }
    return out;
}

// No test for w = 0: the matrices given here have a positive w row.
Vec3& mat4TransformPoint(Vec3& out, const Mat4& m, const Vec3& p) {
    const float* e = m.m;
    float hx = e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3];
    float hy = e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7];
    float hz = e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11];
    float hw = e[12] * p.x + e[13] * p.y + e[14] * p.z + e[15];
    return out = {hx / hw, hy / hw, hz / hw};
}

Vec3& mat4RotateVec3(Vec3& out, const Mat4& m, const Vec3& v) {
    const float* e = m.m;
    out = {e[0] * v.x + e[1] * v.y + e[2] * v.z, e[4] * v.x + e[5] * v.y + e[6] * v.z,
           e[8] * v.x + e[9] * v.y + e[10] * v.z};
    return out;
}

Mat4& mat4Perspective(Mat4& out, float fovY, float aspect, float nearZ, float farZ) {
    // Half the height of the near plane; a fovY of pi / 2 makes it about equal to nearZ.
    float top = nearZ * static_cast<float>(std::tan(static_cast<double>(fovY / 2)));
    float bottom = -top;
    float right = top * aspect;
    float left = -right;
    // The explicit empty array zeroes all sixteen elements; a plain Mat4{} would be the identity
    // and leave a 1 in element 15, which must be 0 here.
    out = Mat4{{}};
    out.m[0] = 2 * nearZ / (right - left);
    out.m[2] = (right + left) / (right - left);
    out.m[5] = 2 * nearZ / (top - bottom);
    out.m[6] = (top + bottom) / (top - bottom);
    // Elements 10 and 11 map depth to -1..1 after the divide by w. With nearZ 1 and farZ 3 they
    // are -2 and -3: z = -1 gives -1 / 1 and z = -3 gives 3 / 3.
    out.m[10] = -(farZ + nearZ) / (farZ - nearZ);
    out.m[11] = -2 * farZ * nearZ / (farZ - nearZ);
    // Makes w equal to -z, so the view looks down the negative z axis.
    out.m[14] = -1;
    return out;
}

}  // namespace Quorvan
