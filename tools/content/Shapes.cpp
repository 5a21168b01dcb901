/*
 * Turns boxes, cylinders, balls, limbs and flat faces into one indexed triangle mesh. Shape
 * methods work out corners in the current frame, move them to mesh space with place() and pass
 * them to vertex(), directly or through face(), while their triangles go to the selected submesh.
 * Submesh, frame, colour, texture span and bone weights are state in the builder, so they must be
 * set before the shapes they should affect, and they last until changed. finish() copies out the
 * mesh with the box that grew as vertices came in.
 */
#include "tools/content/Shapes.h"

#include <algorithm>
#include <cmath>

using Quorvan::kPi;

namespace Content {
namespace {

Vec3 normalised(Vec3 v) {
    Quorvan::vec3Normalize(v);
    return v;
}

// Any vector at right angles to v (v not zero).
Vec3 across(Vec3 v) {
    // The helper axis is y unless v lies within about 26 degrees of it, because the cross product
    // of nearly parallel vectors is too short to normalise well.
    Vec3 other = std::fabs(v.y) < 0.9f * Quorvan::vec3Length(v) ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    return normalised(Quorvan::vec3Cross(v, other));
}

}  // namespace

Quat turn(float degrees, Vec3 axis) {
    Quat q;
    return Quorvan::quatFromAxisAngle(q, degrees * kPi / 180.0f, normalised(axis));
}

Quat turnXyz(float x, float y, float z) {
    Quat xy, xyz;
    // The right-hand factor acts first, so x turns before y, and z goes to the left of both.
    Quorvan::quatMultiply(xy, turn(y, {0, 1, 0}), turn(x, {1, 0, 0}));
    return Quorvan::quatMultiply(xyz, turn(z, {0, 0, 1}), xy);
}

// The rig is only pointed to, so it must outlive the calls that name bones. With an empty list,
// material() must add a submesh before the first shape.
ShapeBuilder::ShapeBuilder(std::vector<std::string> submeshes, const Rig* rig) : rig_(rig) {
    mesh_.hasNormals = true;
    mesh_.hasColours = true;
    mesh_.texCoordSets = 1;
    for (std::string& name : submeshes) mesh_.submeshes.push_back({std::move(name), {}});
}

ShapeBuilder& ShapeBuilder::material(const std::string& name) {
    for (std::size_t i = 0; i < mesh_.submeshes.size(); ++i)
        if (mesh_.submeshes[i].name == name) {
            current_ = i;
            return *this;
        }
    mesh_.submeshes.push_back({name, {}});
    current_ = mesh_.submeshes.size() - 1;
    return *this;
}

ShapeBuilder& ShapeBuilder::submesh(std::size_t index) {
    if (index < mesh_.submeshes.size()) current_ = index;
    return *this;
}

int ShapeBuilder::boneIndex(const std::string& name) const {
    return rig_ && !name.empty() ? rig_->find(name) : -1;
}

ShapeBuilder& ShapeBuilder::bone(const std::string& name) {
    return bones({{name, 1.0f}});
}

ShapeBuilder& ShapeBuilder::bones(const std::vector<std::pair<std::string, float>>& weights) {
    weights_.clear();
    // Names the rig does not know are dropped, and the remaining weights are not rescaled to make
    // up for them.
    for (const auto& [name, weight] : weights)
        if (int index = boneIndex(name); index >= 0) weights_.push_back({index, weight});
    return *this;
}

ShapeBuilder& ShapeBuilder::colour(Rgb rgb) {
    colour_ = rgb;
    return *this;
}

ShapeBuilder& ShapeBuilder::frame(Vec3 origin, Quat turn, float scale) {
    origin_ = origin;
    turn_ = turn;
    scale_ = scale;
    return *this;
}

ShapeBuilder& ShapeBuilder::textureSpan(Vec3 origin, float size, float sizeV) {
    textureOrigin_ = origin;
    // face() divides by these, so zero or negative sizes fall back: size to 10, sizeV to the size
    // just chosen.
    textureSize_ = size > 0 ? size : 10;
    textureSizeV_ = sizeV > 0 ? sizeV : textureSize_;
    return *this;
}

Vec3 ShapeBuilder::place(Vec3 p) const {
    Vec3 turned;
    // Scale, then turn, then origin. With scale 2, no turn and origin (1, 0, 0), the point (3, 0,
    // 0) lands at (7, 0, 0).
    return Quorvan::quatRotateVec3(turned, turn_, p * scale_) + origin_;
}

Vec3 ShapeBuilder::placeNormal(Vec3 n) const {
    Vec3 turned;
    return Quorvan::quatRotateVec3(turned, turn_, n);
}

void ShapeBuilder::grow(Vec3 p) {
    if (!hasBox_) {
        boxMin_ = boxMax_ = p;
        hasBox_ = true;
        return;
    }
    boxMin_ = {std::min(boxMin_.x, p.x), std::min(boxMin_.y, p.y), std::min(boxMin_.z, p.z)};
    boxMax_ = {std::max(boxMax_.x, p.x), std::max(boxMax_.y, p.y), std::max(boxMax_.z, p.z)};
}

// Expects a point and normal already in mesh space. The index counts the vertices stored so far,
// so it is taken before the inserts.
std::uint32_t ShapeBuilder::vertex(Vec3 p, Vec3 n, float u, float v) {
    const auto index = static_cast<std::uint32_t>(mesh_.positions.size() / 3);
    mesh_.positions.insert(mesh_.positions.end(), {p.x, p.y, p.z});
    mesh_.normals.insert(mesh_.normals.end(), {n.x, n.y, n.z});
    mesh_.texCoords.insert(mesh_.texCoords.end(), {u, v});
    mesh_.colours.insert(mesh_.colours.end(), {colour_.r, colour_.g, colour_.b});
    for (const auto& [bone, weight] : weights_) {
        mesh_.skinPairs.insert(mesh_.skinPairs.end(), {static_cast<std::int32_t>(index), bone});
        mesh_.skinWeights.push_back(weight);
    }
    grow(p);
    return index;
}

// A flat convex face (points already placed, counter-clockwise seen from outside), fanned from its
// first point. Texture coordinates lie in the plane the normal faces most.
void ShapeBuilder::face(const std::vector<Vec3>& points, Vec3 normal) {
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    std::vector<std::uint32_t> index;
    for (const Vec3& p : points) {
        const Vec3 t = p - textureOrigin_;
        float u = t.x, v = t.y;
        // The axis the normal leans to most is left out, with ties going to x, then y. On an
        // upward face with the default span, the point (5, 3, 20) gets u = 5 / 10 = 0.5 and v = 20
        // / 10 = 2.
        if (ax >= ay && ax >= az)
            u = t.z;
        else if (ay >= az)
            v = t.z;
        index.push_back(vertex(p, normal, u / textureSize_, v / textureSizeV_));
    }
    auto& indices = mesh_.submeshes[current_].indices;
    for (std::size_t i = 2; i < index.size(); ++i)
        indices.insert(indices.end(), {index[0], index[i - 1], index[i]});
}

ShapeBuilder& ShapeBuilder::triangle(Vec3 a, Vec3 b, Vec3 c) {
    a = place(a), b = place(b), c = place(c);
    Vec3 n = Quorvan::vec3Cross(b - a, c - a);
    if (Quorvan::vec3Length(n) < 1e-6f) return *this;
    face({a, b, c}, normalised(n));
    return *this;
}

ShapeBuilder& ShapeBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    a = place(a), b = place(b), c = place(c), d = place(d);
    Vec3 n = Quorvan::vec3Cross(c - a, d - b);
    if (Quorvan::vec3Length(n) < 1e-6f) return *this;
    face({a, b, c, d}, normalised(n));
    return *this;
}

ShapeBuilder& ShapeBuilder::block(const Vec3 (&c)[8]) {
    // Bottom, top, then the four sides, each counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                             {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& f : faces) {
        // Collapsed edges drop out, so wedges and points keep clean faces.
        std::vector<Vec3> points;
        for (int k : f) {
            Vec3 p = place(c[k]);
            if (points.empty() || Quorvan::vec3Length(p - points.back()) > 1e-5f) points.push_back(p);
        }
        // The loop compares neighbours only, so the last point is checked against the first here.
        // A wedge's top, corners 4, 7, 6, 5, shrinks to two points this way and is skipped.
        if (points.size() > 1 && Quorvan::vec3Length(points.front() - points.back()) <= 1e-5f)
            points.pop_back();
        if (points.size() < 3) continue;
        Vec3 n{};  // Newell's normal: the outward side for counter-clockwise points
        for (std::size_t i = 0; i < points.size(); ++i)
            n += Quorvan::vec3Cross(points[i], points[(i + 1) % points.size()]);
        if (Quorvan::vec3Length(n) < 1e-6f) continue;
        face(points, normalised(n));
    }
    return *this;
}

ShapeBuilder& ShapeBuilder::box(Vec3 lo, Vec3 hi) {
    return taper(lo, hi, 1, 1);
}

ShapeBuilder& ShapeBuilder::taper(Vec3 lo, Vec3 hi, float topX, float topZ) {
    const float cx = (lo.x + hi.x) / 2, cz = (lo.z + hi.z) / 2;
    // Half widths of the top, measured from the centre. With x from 0 to 10 and topX 0.5, cx is 5
    // and hx 2.5, so the top runs from 2.5 to 7.5.
    const float hx = (hi.x - lo.x) / 2 * topX, hz = (hi.z - lo.z) / 2 * topZ;
    const Vec3 corners[8] = {{lo.x, lo.y, lo.z},       {hi.x, lo.y, lo.z},       {hi.x, lo.y, hi.z},
                             {lo.x, lo.y, hi.z},       {cx - hx, hi.y, cz - hz}, {cx + hx, hi.y, cz - hz},
                             {cx + hx, hi.y, cz + hz}, {cx - hx, hi.y, cz + hz}};
    return block(corners);
}

ShapeBuilder& ShapeBuilder::segment(Vec3 a, Vec3 b, float rx, float rz, float end) {
    const Vec3 d = b - a;
    const float length = Quorvan::vec3Length(d);
    if (length < 1e-6f) return *this;
    // The frame whose y runs from a to b: a turn of (0, 1, 0) onto d.
    const Vec3 dir = d / length;
    Vec3 axis = Quorvan::vec3Cross(Vec3{0, 1, 0}, dir);
    const float s = Quorvan::vec3Length(axis), c = dir.y;
    Quat along;
    // s and c are the sine and cosine of the angle between y and d. When d runs along y the axis
    // vanishes: upwards needs no turn, downwards takes a half turn about z.
    if (s > 1e-6f)
        Quorvan::quatFromAxisAngle(along, std::atan2(s, c), axis / s);
    else if (c < 0)
        Quorvan::quatFromAxisAngle(along, kPi, Vec3{0, 0, 1});
    const Vec3 savedOrigin = origin_;
    const Quat savedTurn = turn_;
    Quat combined;
    Quorvan::quatMultiply(combined, savedTurn, along);
    // place(a) reads the caller's frame, so it must run before turn_ changes. scale_ stays as it
    // is, and taper() still applies it to the limb.
    origin_ = place(a);
    turn_ = combined;
    taper({-rx, 0, -rz}, {rx, length, rz}, end, end);
    origin_ = savedOrigin;
    turn_ = savedTurn;
    return *this;
}

ShapeBuilder& ShapeBuilder::limb(const std::string& bone, const std::string& to, float rx, float rz,
                                 float end) {
    if (!rig_) return *this;
    // The bone stays selected afterwards, so later shapes are skinned to it until bone() or
    // bones() is called again.
    return this->bone(bone).segment(jointOf(*rig_, bone), jointOf(*rig_, to), rx, rz, end);
}

ShapeBuilder& ShapeBuilder::wedge(Vec3 lo, Vec3 hi) {
    const Vec3 corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                             {lo.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    return block(corners);
}

ShapeBuilder& ShapeBuilder::cylinder(Vec3 a, Vec3 b, float ra, float rb, int sides) {
    const Vec3 axis = b - a;
    if (Quorvan::vec3Length(axis) < 1e-6f || sides < 3) return *this;
    const Vec3 dir = normalised(axis);
    // s, t and dir are right-handed, so growing angles run counter-clockwise seen from b's side;
    // the winding of sides and caps relies on this.
    const Vec3 s = across(dir), t = Quorvan::vec3Cross(dir, s);
    // The side's slope tilts its normals when the ends differ.
    const float slope = (ra - rb) / Quorvan::vec3Length(axis);
    std::vector<Vec3> ringA, ringB, normals;
    for (int i = 0; i < sides; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const Vec3 out = s * std::cos(angle) + t * std::sin(angle);
        ringA.push_back(place(a + out * ra));
        ringB.push_back(place(b + out * rb));
        normals.push_back(placeNormal(normalised(out + dir * slope)));
    }
    auto& indices = mesh_.submeshes[current_].indices;
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const float u0 = static_cast<float>(i) / static_cast<float>(sides),
                    u1 = u0 + 1.0f / static_cast<float>(sides);
        // Each side has its own four vertices, so u can reach 1 on the last side while the first
        // starts at 0. Neighbours use equal normals at their shared edge, which keeps the shading
        // smooth.
        const std::uint32_t i0 = vertex(ringA[i], normals[i], u0, 0),
                            i1 = vertex(ringA[j], normals[j], u1, 0);
        const std::uint32_t i2 = vertex(ringB[j], normals[j], u1, 1),
                            i3 = vertex(ringB[i], normals[i], u0, 1);
        indices.insert(indices.end(), {i0, i1, i2, i0, i2, i3});
    }
    // ringA is reversed because this cap faces away from dir. A radius near zero, as at a cone's
    // tip, gets no cap.
    if (ra > 1e-5f) face(std::vector<Vec3>(ringA.rbegin(), ringA.rend()), placeNormal(-dir));
    if (rb > 1e-5f) face(ringB, placeNormal(dir));
    return *this;
}

ShapeBuilder& ShapeBuilder::ball(Vec3 centre, Vec3 radii, int sides, int rings) {
    if (sides < 3 || rings < 2) return *this;
    auto& indices = mesh_.submeshes[current_].indices;
    std::vector<std::uint32_t> grid;
    for (int r = 0; r <= rings; ++r) {
        const float lat = kPi * static_cast<float>(r) / static_cast<float>(rings) - kPi / 2;
        // One column more than there are sides, so the seam has vertices for both u = 0 and u = 1.
        // The defaults give 11 x 7 = 77 vertices.
        for (int s = 0; s <= sides; ++s) {
            const float lon = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const Vec3 unit{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            const Vec3 p{centre.x + unit.x * radii.x, centre.y + unit.y * radii.y,
                         centre.z + unit.z * radii.z};
            // Dividing by the radii gives an ellipsoid's true normal, which is not the direction
            // from its centre when they differ. No radius may be zero.
            const Vec3 n = normalised({unit.x / radii.x, unit.y / radii.y, unit.z / radii.z});
            grid.push_back(vertex(place(p), placeNormal(n), static_cast<float>(s) / static_cast<float>(sides),
                                  static_cast<float>(r) / static_cast<float>(rings)));
        }
    }
    const int row = sides + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const std::uint32_t a = grid[r * row + s], b = grid[r * row + s + 1];
            const std::uint32_t c = grid[(r + 1) * row + s + 1], d = grid[(r + 1) * row + s];
            // The first and last rows each shrink to a pole, where one of the two triangles would
            // have no area and is left out.
            if (r > 0) indices.insert(indices.end(), {a, b, c});
            if (r < rings - 1) indices.insert(indices.end(), {a, c, d});
        }
    return *this;
}

ShapeBuilder& ShapeBuilder::include(Vec3 lo, Vec3 hi) {
    grow(place(lo));
    grow(place(hi));
    return *this;
}

Writers::MeshSource ShapeBuilder::finish(const std::string& skeletonName) const {
    // Works on a copy, so the builder can take more shapes and be finished again. With no vertex
    // and no include(), the box keeps its initial corners.
    Writers::MeshSource mesh = mesh_;
    mesh.skeletonName = skeletonName;
    mesh.boxMin = boxMin_;
    mesh.boxMax = boxMax_;
    if (mesh.skinWeights.empty()) mesh.skinPairs.clear();
    return mesh;
}

}  // namespace Content
