#include "engine/math/Math.h"

#include <cmath>

namespace Quorvan {
namespace {

// Below this squared norm a linear quaternion blend has no direction left to normalize.
constexpr float kDegenerateBlend = 1e-12f;

float quatDot(const Quat& a, const Quat& b) {
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

// ---- Scalars -------------------------------------------------------------------------------------

float floatSqrt(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}
float floatSin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float floatCos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float floatAcos(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
float floatAbs(float x) {
    return x < 0 ? -x : x;
}
float floatFabs(float x) {
    return floatAbs(x);
}
float floatMin(float a, float b) {
    return b <= a ? b : a;
}

float floatClamp(float value, float min, float max) {
    if (value > max) return max;
    if (value < min) return min;
    return value;
}

// ---- Vectors -------------------------------------------------------------------------------------

float vec3Length(const Vec3& v) {
    return floatSqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec3& vec3Normalized(Vec3& out, const Vec3& v) {
    float length = vec3Length(v);
    if (!(length > 1e-8f)) return out = Vec3{1, 0, 0};  // also catches a NaN length
    return out = v * (1.0f / length);
}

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
    return floatAcos(floatClamp(vec3Dot(na, nb), -1, 1));
}

// ---- Quaternions ---------------------------------------------------------------------------------

Quat& quatMultiply(Quat& out, const Quat& p, const Quat& q) {
    out = {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
           p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x, p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
    return out;
}

Quat& quatInverse(Quat& out, const Quat& q) {
    float n = quatDot(q, q);
    if (n <= 0) return out = Quat{0, 0, 0, 0};
    out = {q.w / n, -q.x / n, -q.y / n, -q.z / n};
    return out;
}

float quatNormalize(Quat& q) {
    float n = quatDot(q, q);
    float inv = 1.0f / floatSqrt(n);
    q = {q.w * inv, q.x * inv, q.y * inv, q.z * inv};
    return n;
}

Vec3& quatRotateVec3(Vec3& out, const Quat& q, const Vec3& v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = vec3Cross(u, v);
    return out = v + t * (2 * q.w) + vec3Cross(u, t) * 2.0f;
}

Quat& quatFromAxisAngle(Quat& out, float angle, const Vec3& axis) {
    float s = floatSin(angle / 2);
    out = {floatCos(angle / 2), axis.x * s, axis.y * s, axis.z * s};
    return out;
}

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

Mat3& quatToMat3(Mat3& out, const Quat& q) {
    float w = q.w, x = q.x, y = q.y, z = q.z;
    out = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y),  //
            2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x),  //
            2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    return out;
}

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

Quat& quatFromMat3(Quat& out, const Mat3& matrix) {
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

Quat& quatFromMat4(Quat& out, const Mat4& m) {
    Mat3 block{{m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]}};
    return quatFromMat3(out, block);
}

Quat& quatSlerp(Quat& out, const Quat& a, const Quat& bIn, float t, bool shortestPath) {
    Quat b = bIn;
    float d = quatDot(a, b);
    if (shortestPath && d < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    if (floatAbs(d) >= 0.999f) {
        float ka = 1 - t;
        Quat blend{a.w * ka + b.w * t, a.x * ka + b.x * t, a.y * ka + b.y * t, a.z * ka + b.z * t};
        // With b close to -a and no shortest path, the blend can pass through zero: keep a then.
        if (quatDot(blend, blend) < kDegenerateBlend) return out = a;
        quatNormalize(blend);
        return out = blend;
    }
    float s = floatSqrt(1 - d * d);
    float theta = static_cast<float>(std::atan2(static_cast<double>(s), static_cast<double>(d)));
    float ka = floatSin((1 - t) * theta) / s;
    float kb = floatSin(t * theta) / s;
    out = {a.w * ka + b.w * kb, a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
    return out;
}

bool quatIsIdentity(const Quat& q) {
    return q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0;
}

// ---- Matrices ------------------------------------------------------------------------------------

Mat3& mat3Multiply(Mat3& out, const Mat3& a, const Mat3& b) {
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

Mat4& mat4Multiply(Mat4& out, const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            const float* ar = &a.m[4 * row];
            r.m[4 * row + c] = ar[0] * b.m[c] + ar[1] * b.m[4 + c] + ar[2] * b.m[8 + c] + ar[3] * b.m[12 + c];
        }
    return out = r;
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
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return out;
}

Mat4& mat4FromQuat(Mat4& out, const Quat& q) {
    Mat3 r;
    quatToMat3(r, q);
    out = kMat4Identity;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) out.m[4 * row + c] = r.m[3 * row + c];
    return out;
}

Mat4& mat4Compose(Mat4& out, const Vec3& position, const Quat& rotation, const Vec3& scale) {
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
    float top = nearZ * static_cast<float>(std::tan(static_cast<double>(fovY / 2)));
    float bottom = -top;
    float right = top * aspect;
    float left = -right;
    out = Mat4{{}};
    out.m[0] = 2 * nearZ / (right - left);
    out.m[2] = (right + left) / (right - left);
    out.m[5] = 2 * nearZ / (top - bottom);
    out.m[6] = (top + bottom) / (top - bottom);
    out.m[10] = -(farZ + nearZ) / (farZ - nearZ);
    out.m[11] = -2 * farZ * nearZ / (farZ - nearZ);
    out.m[14] = -1;
    return out;
}

}  // namespace Quorvan
