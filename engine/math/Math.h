#pragma once
// Vector, quaternion and matrix arithmetic: plain value types and free functions named after the type
// they work on. No state, no allocation; every value is a 32-bit float, angles are radians.
//
// Layout:
// - Quat is stored w, x, y, z (scalar first); the identity is (1, 0, 0, 0).
// - Mat3 and Mat4 are stored row by row (element (r, c) at index 3r + c or 4r + c) and act on column
//   vectors, so a Mat4 keeps its translation in elements 3, 7 and 11. Both default to the identity.
// - quatMultiply(p, q) is the Hamilton product p * q: the rotation applies q first, then p.
//
// A function that produces a vector, quaternion or matrix writes it into the output given as its first
// argument and returns that output. The output may be one of the inputs. The in-place functions
// (vec3Normalize, quatNormalize) return a float instead.

#include "engine/math/Random.h"

namespace Quorvan {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
};

struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

inline constexpr Quat kQuatIdentity{};
inline constexpr Mat4 kMat4Identity{};

// ---- Vec3 operators ------------------------------------------------------------------------------

inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(const Vec3& v) {
    return {-v.x, -v.y, -v.z};
}
inline Vec3 operator*(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
inline Vec3 operator*(float s, const Vec3& v) {
    return {v.x * s, v.y * s, v.z * s};
}
inline Vec3 operator/(const Vec3& v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
inline Vec3& operator+=(Vec3& a, const Vec3& b) {
    return a = a + b;
}
inline Vec3& operator-=(Vec3& a, const Vec3& b) {
    return a = a - b;
}
inline Vec3& operator*=(Vec3& v, float s) {
    return v = v * s;
}
inline Vec3& operator/=(Vec3& v, float s) {
    return v = v / s;
}

inline float vec3Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 vec3Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// ---- Scalars -------------------------------------------------------------------------------------

// The runtime's functions, computed in double and rounded to float.
float floatSqrt(float x);
float floatSin(float x);
float floatCos(float x);
float floatAcos(float x);
// x < 0 gives -x, anything else x itself (so -0 stays -0). floatFabs is the same operation.
float floatAbs(float x);
float floatFabs(float x);
// b when b <= a (ties give b), otherwise a.
float floatMin(float a, float b);
// The maximum is tested first: with min > max a value above max gives max.
float floatClamp(float value, float min, float max);

// ---- Vectors -------------------------------------------------------------------------------------

float vec3Length(const Vec3& v);
// v scaled to length 1; a length of 1e-8 or less (or NaN) gives (1, 0, 0).
Vec3& vec3Normalized(Vec3& out, const Vec3& v);
// Scales v to length 1 in place and returns the length it had; a length of 1e-8 or less leaves v as it is.
float vec3Normalize(Vec3& v);
// floatClamp on each component.
Vec3& vec3Clamp(Vec3& out, Vec3 v, Vec3 min, Vec3 max);
// The angle in radians, 0..pi; a near-zero vector stays zero, so it gives pi/2.
float vec3AngleBetween(const Vec3& a, const Vec3& b);

// ---- Quaternions ---------------------------------------------------------------------------------

Quat& quatMultiply(Quat& out, const Quat& p, const Quat& q);
// The conjugate divided by the squared norm; the zero quaternion gives (0, 0, 0, 0).
Quat& quatInverse(Quat& out, const Quat& q);
// Scales q to unit length in place and returns its squared norm from before; q must not be zero.
float quatNormalize(Quat& q);
Vec3& quatRotateVec3(Vec3& out, const Quat& q, const Vec3& v);
// The axis is used as given, not normalized.
Quat& quatFromAxisAngle(Quat& out, float angle, const Vec3& axis);
// A quaternion without a vector part gives angle 0 about (1, 0, 0).
void quatToAxisAngle(float& angle, Vec3& axis, const Quat& q);
Mat3& quatToMat3(Mat3& out, const Quat& q);
// Columns 0, 1 and 2 of quatToMat3: the turned x, y and z axes.
Vec3& quatAxisX(Vec3& out, const Quat& q);
Vec3& quatAxisY(Vec3& out, const Quat& q);
Vec3& quatAxisZ(Vec3& out, const Quat& q);
// The rotation of m, up to the sign of the whole quaternion.
Quat& quatFromMat3(Quat& out, const Mat3& m);
// quatFromMat3 of the upper-left 3 x 3 block.
Quat& quatFromMat4(Quat& out, const Mat4& m);
// Spherical blend from a (t = 0) to b (t = 1); t is not clamped. With shortestPath a negative dot product
// negates b; without it the blend takes the longer arc. Nearly parallel inputs use a normalized linear blend.
Quat& quatSlerp(Quat& out, const Quat& a, const Quat& b, float t, bool shortestPath);
// Exactly (1, 0, 0, 0).
bool quatIsIdentity(const Quat& q);

// ---- Matrices ------------------------------------------------------------------------------------

Mat3& mat3Multiply(Mat3& out, const Mat3& a, const Mat3& b);
Vec3& mat3TransformVec3(Vec3& out, const Mat3& m, const Vec3& v);
Mat4& mat4Multiply(Mat4& out, const Mat4& a, const Mat4& b);
Mat4& mat4Add(Mat4& out, const Mat4& a, const Mat4& b);
Mat4& mat4Scale(Mat4& out, const Mat4& m, float s);
// General inverse by cofactors. A singular matrix is not detected (the result is inf/NaN).
Mat4& mat4Inverse(Mat4& out, const Mat4& m);
Mat4& mat4FromQuat(Mat4& out, const Quat& q);
// Applied to a point: scales, then rotates, then translates.
Mat4& mat4Compose(Mat4& out, const Vec3& position, const Quat& rotation, const Vec3& scale);
// The inverse of mat4Compose with the same three values, in closed form.
Mat4& mat4ComposeInverse(Mat4& out, const Vec3& position, const Quat& rotation, const Vec3& scale);
// m * (p, 1) divided by its w; w = 0 is not detected.
Vec3& mat4TransformPoint(Vec3& out, const Mat4& m, const Vec3& p);
// The upper-left 3 x 3 block times v (translation ignored).
Vec3& mat4RotateVec3(Vec3& out, const Mat4& m, const Vec3& v);
// The OpenGL frustum in row order; fovY in radians.
Mat4& mat4Perspective(Mat4& out, float fovY, float aspect, float nearZ, float farZ);

}  // namespace Quorvan
