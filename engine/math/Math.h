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

#include <cmath>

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

// Pi as the float every angle here is, and as a double for the few sums kept in double.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr double kPiDouble = 3.14159265358979323846;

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
// Component by component, as a unit's scale applies to a point.
inline Vec3 componentProduct(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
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
inline float floatSqrt(float x);
float floatSin(float x);
float floatCos(float x);
float floatAcos(float x);
// x < 0 gives -x, anything else x itself (so -0 stays -0). floatFabs is the same operation.
inline float floatAbs(float x);
float floatFabs(float x);
// b when b <= a (ties give b), otherwise a.
float floatMin(float a, float b);
// The maximum is tested first: with min > max a value above max gives max.
float floatClamp(float value, float min, float max);
// value moved toward target by at most step, stopping exactly on it; a step of 0 or less (or NaN)
// leaves value where it is, so no caller ever moves away from its target.
inline float floatApproach(float value, float target, float step);

// ---- Vectors -------------------------------------------------------------------------------------

inline float vec3Length(const Vec3& v);
// v scaled to length 1; a length of 1e-8 or less (or NaN) gives (1, 0, 0).
inline Vec3& vec3Normalized(Vec3& out, const Vec3& v);
// Scales v to length 1 in place and returns the length it had; a length of 1e-8 or less leaves v as it is.
float vec3Normalize(Vec3& v);
// floatClamp on each component.
Vec3& vec3Clamp(Vec3& out, Vec3 v, Vec3 min, Vec3 max);
// The angle in radians, 0..pi; a near-zero vector stays zero, so it gives pi/2.
float vec3AngleBetween(const Vec3& a, const Vec3& b);

// ---- Quaternions ---------------------------------------------------------------------------------

inline Quat& quatMultiply(Quat& out, const Quat& p, const Quat& q);
// The conjugate divided by the squared norm; the zero quaternion gives (0, 0, 0, 0).
inline Quat& quatInverse(Quat& out, const Quat& q);
// Scales q to unit length in place and returns its squared norm from before; q must not be zero.
inline float quatNormalize(Quat& q);
inline Vec3& quatRotateVec3(Vec3& out, const Quat& q, const Vec3& v);
// The axis is used as given, not normalized.
Quat& quatFromAxisAngle(Quat& out, float angle, const Vec3& axis);
// A quaternion without a vector part gives angle 0 about (1, 0, 0).
void quatToAxisAngle(float& angle, Vec3& axis, const Quat& q);
inline Mat3& quatToMat3(Mat3& out, const Quat& q);
// Columns 0, 1 and 2 of quatToMat3: the turned x, y and z axes.
Vec3& quatAxisX(Vec3& out, const Quat& q);
Vec3& quatAxisY(Vec3& out, const Quat& q);
Vec3& quatAxisZ(Vec3& out, const Quat& q);
// The rotation of m, up to the sign of the whole quaternion.
inline Quat& quatFromMat3(Quat& out, const Mat3& m);
// quatFromMat3 of the upper-left 3 x 3 block.
inline Quat& quatFromMat4(Quat& out, const Mat4& m);
// Spherical blend from a (t = 0) to b (t = 1); t is not clamped. With shortestPath a negative dot product
// negates b; without it the blend takes the longer arc. Nearly parallel inputs use a normalized linear blend.
inline Quat& quatSlerp(Quat& out, const Quat& a, const Quat& b, float t, bool shortestPath);
// Exactly (1, 0, 0, 0).
bool quatIsIdentity(const Quat& q);

// ---- Matrices ------------------------------------------------------------------------------------

Mat3& mat3Multiply(Mat3& out, const Mat3& a, const Mat3& b);
Vec3& mat3TransformVec3(Vec3& out, const Mat3& m, const Vec3& v);
inline Mat4& mat4Multiply(Mat4& out, const Mat4& a, const Mat4& b);
Mat4& mat4Add(Mat4& out, const Mat4& a, const Mat4& b);
Mat4& mat4Scale(Mat4& out, const Mat4& m, float s);
// General inverse by cofactors. A singular matrix is not detected (the result is inf/NaN).
Mat4& mat4Inverse(Mat4& out, const Mat4& m);
inline Mat4& mat4FromQuat(Mat4& out, const Quat& q);
// Applied to a point: scales, then rotates, then translates.
inline Mat4& mat4Compose(Mat4& out, const Vec3& position, const Quat& rotation, const Vec3& scale);
// The inverse of mat4Compose with the same three values, in closed form.
Mat4& mat4ComposeInverse(Mat4& out, const Vec3& position, const Quat& rotation, const Vec3& scale);
// m * (p, 1) divided by its w; w = 0 is not detected.
Vec3& mat4TransformPoint(Vec3& out, const Mat4& m, const Vec3& p);
// The upper-left 3 x 3 block times v (translation ignored).
Vec3& mat4RotateVec3(Vec3& out, const Mat4& m, const Vec3& v);
// The OpenGL frustum in row order; fovY in radians.
Mat4& mat4Perspective(Mat4& out, float fovY, float aspect, float nearZ, float farZ);

// ---- Inline definitions ----------------------------------------------------------------------------
// The functions run per bone and per skinned vertex: defined here so that the callers' loops can
// take them in. Those that call the runtime's trigonometry stay out of line.

namespace detail {

inline float quatDot(const Quat& a, const Quat& b) {
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

// Below this squared norm a linear quaternion blend has no direction left to normalize.
inline constexpr float kDegenerateBlend = 1e-12f;

// quatSlerp's arc: b already on the chosen side, d = a . b with |d| < 0.999.
Quat& quatSlerpArc(Quat& out, const Quat& a, const Quat& b, float d, float t);

}  // namespace detail

inline float floatSqrt(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}

inline float floatAbs(float x) {
    return x < 0 ? -x : x;
}

inline float floatApproach(float value, float target, float step) {
    if (!(step > 0.0f)) return value;
    if (value < target) return value + step < target ? value + step : target;
    return value - step > target ? value - step : target;
}

inline float vec3Length(const Vec3& v) {
    return floatSqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

inline Vec3& vec3Normalized(Vec3& out, const Vec3& v) {
    float length = vec3Length(v);
    if (!(length > 1e-8f)) return out = Vec3{1, 0, 0};  // also catches a NaN length
    return out = v * (1.0f / length);
}

inline Quat& quatMultiply(Quat& out, const Quat& p, const Quat& q) {
    out = {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
           p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x, p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
    return out;
}

inline Quat& quatInverse(Quat& out, const Quat& q) {
    float n = detail::quatDot(q, q);
    if (n <= 0) return out = Quat{0, 0, 0, 0};
    out = {q.w / n, -q.x / n, -q.y / n, -q.z / n};
    return out;
}

inline float quatNormalize(Quat& q) {
    float n = detail::quatDot(q, q);
    float inv = 1.0f / floatSqrt(n);
    q = {q.w * inv, q.x * inv, q.y * inv, q.z * inv};
    return n;
}

inline Vec3& quatRotateVec3(Vec3& out, const Quat& q, const Vec3& v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = vec3Cross(u, v);
    return out = v + t * (2 * q.w) + vec3Cross(u, t) * 2.0f;
}

inline Mat3& quatToMat3(Mat3& out, const Quat& q) {
    float w = q.w, x = q.x, y = q.y, z = q.z;
    out = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y),  //
            2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x),  //
            2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    return out;
}

inline Quat& quatFromMat3(Quat& out, const Mat3& matrix) {
    auto m = [&matrix](int r, int c) { return matrix.m[3 * r + c]; };
    float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0) {
        float s = floatSqrt(trace + 1);
        float w = s / 2;
        s = 0.5f / s;
        out = {w, (m(2, 1) - m(1, 2)) * s, (m(0, 2) - m(2, 0)) * s, (m(1, 0) - m(0, 1)) * s};
        return out;
    }
    // The largest diagonal element picks the axis; strict tests keep the lower index on a tie.
    int i = 0;
    if (m(1, 1) > m(0, 0)) i = 1;
    if (m(2, 2) > m(i, i)) i = 2;
    int j = (i + 1) % 3, k = (j + 1) % 3;
    float v[3];
    float s = floatSqrt(m(i, i) - m(j, j) - m(k, k) + 1);
    v[i] = s / 2;
    s = 0.5f / s;
    float w = (m(k, j) - m(j, k)) * s;
    v[j] = (m(j, i) + m(i, j)) * s;
    v[k] = (m(k, i) + m(i, k)) * s;
    out = {w, v[0], v[1], v[2]};
    return out;
}

inline Quat& quatFromMat4(Quat& out, const Mat4& m) {
    Mat3 block{{m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]}};
    return quatFromMat3(out, block);
}

inline Mat4& mat4Multiply(Mat4& out, const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            const float* ar = &a.m[4 * row];
            r.m[4 * row + c] = ar[0] * b.m[c] + ar[1] * b.m[4 + c] + ar[2] * b.m[8 + c] + ar[3] * b.m[12 + c];
        }
    return out = r;
}

inline Mat4& mat4FromQuat(Mat4& out, const Quat& q) {
    Mat3 r;
    quatToMat3(r, q);
    out = kMat4Identity;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) out.m[4 * row + c] = r.m[3 * row + c];
    return out;
}

inline Mat4& mat4Compose(Mat4& out, const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat3 r;
    quatToMat3(r, rotation);
    const float s[3] = {scale.x, scale.y, scale.z};
    const float p[3] = {position.x, position.y, position.z};
    out = kMat4Identity;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) out.m[4 * row + c] = r.m[3 * row + c] * s[c];
        out.m[4 * row + 3] = p[row];
    }
    return out;
}

inline Quat& quatSlerp(Quat& out, const Quat& a, const Quat& bIn, float t, bool shortestPath) {
    Quat b = bIn;
    float d = detail::quatDot(a, b);
    if (shortestPath && d < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    if (floatAbs(d) >= 0.999f) {
        float ka = 1 - t;
        Quat blend{a.w * ka + b.w * t, a.x * ka + b.x * t, a.y * ka + b.y * t, a.z * ka + b.z * t};
        // With b close to -a and no shortest path, the blend can pass through zero: keep a then.
        if (detail::quatDot(blend, blend) < detail::kDegenerateBlend) return out = a;
        quatNormalize(blend);
        return out = blend;
    }
    return detail::quatSlerpArc(out, a, b, d, t);
}

}  // namespace Quorvan
