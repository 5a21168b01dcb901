#pragma once
// The one shape builder of the content generator: tiles, props, characters, bosses and letters are
// all boxes, blocks (eight corners: wedges, tapers), cylinders, balls and extruded outlines, put
// into submeshes by material and skinned by bone name. The mesh box is computed from the geometry.
//
// Shapes are given in the current frame (an origin and a turn, set with frame()); faces are flat
// shaded except the sides of cylinders and balls. Texture coordinates follow the face's plane, one
// repeat per 10 units, so tiled textures repeat once per tile cell. Every vertex carries the
// current colour (shaders that read vertex colours show it) and the current bone weights.
// Texture coordinates are taken in mesh space, after the frame.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "tools/content/Rig.h"
#include "tools/writers/MeshWriter.h"

namespace Content {

using Quorvan::Quat;
using Quorvan::Vec3;

struct Rgb {
    std::uint8_t r = 255, g = 255, b = 255;
};

// A turn of `degrees` about an axis, and a turn built from turns about x, then y, then z.
Quat turn(float degrees, Vec3 axis);
Quat turnXyz(float x, float y, float z);

class ShapeBuilder {
  public:
    // The submeshes in their file order; shapes go into the current one (the first at the start).
    // A rig lets shapes be skinned to its bones by name.
    explicit ShapeBuilder(std::vector<std::string> submeshes, const Rig* rig = nullptr);

    // Selects the submesh of that name; a name outside the list is appended to it.
    ShapeBuilder& material(const std::string& name);
    // Selects the submesh at that place in the list (for meshes with two submeshes of one name).
    ShapeBuilder& submesh(std::size_t index);
    // Following vertices follow that bone alone ("" or no rig: none, they stay where they are).
    ShapeBuilder& bone(const std::string& name);
    // Following vertices follow these bones with these weights.
    ShapeBuilder& bones(const std::vector<std::pair<std::string, float>>& weights);
    ShapeBuilder& colour(Rgb rgb);
    // Following shapes are given relative to this origin, turned by `turn` and grown by `scale`.
    ShapeBuilder& frame(Vec3 origin, Quat turn = Quat{}, float scale = 1);
    ShapeBuilder& resetFrame() { return frame(Vec3{}); }
    // Following faces take their texture coordinates from `origin` on, one repeat per `size` units
    // (10 from 0 at the start: one repeat per tile cell); `sizeV` when v repeats otherwise.
    ShapeBuilder& textureSpan(Vec3 origin, float size, float sizeV = 0);

    ShapeBuilder& box(Vec3 lo, Vec3 hi);
    // A block from its eight corners: the four at the bottom (y low) then the four at the top, each
    // four in the order (-x -z), (+x -z), (+x +z), (-x +z). Faces that collapse are left out.
    ShapeBuilder& block(const Vec3 (&corners)[8]);
    // A box whose top face is shrunk about its centre to `topX` x `topZ` of the bottom's size.
    ShapeBuilder& taper(Vec3 lo, Vec3 hi, float topX, float topZ);
    // A wedge: the box's top edge runs along z at its -x side and the slope falls to +x.
    ShapeBuilder& wedge(Vec3 lo, Vec3 hi);
    // A cylinder (or cone, or frustum) of `sides` faces from a to b, radius ra at a and rb at b,
    // with its two caps.
    ShapeBuilder& cylinder(Vec3 a, Vec3 b, float ra, float rb, int sides = 10);
    ShapeBuilder& cylinder(Vec3 a, Vec3 b, float radius, int sides = 10) {
        return cylinder(a, b, radius, radius, sides);
    }
    // A limb from a to b: a box whose cross-section is 2 rx by 2 rz (rx across the limb in the x-y
    // plane, rz in depth), shrunk to `end` of that at b.
    ShapeBuilder& segment(Vec3 a, Vec3 b, float rx, float rz, float end = 1);
    // A segment from one bone's joint to another's, skinned to the first (the rig's joints).
    ShapeBuilder& limb(const std::string& bone, const std::string& to, float rx, float rz, float end = 1);
    // An ellipsoid of the three radii in `rings` bands of `sides` faces.
    ShapeBuilder& ball(Vec3 centre, Vec3 radii, int sides = 10, int rings = 6);
    ShapeBuilder& ball(Vec3 centre, float radius, int sides = 10, int rings = 6) {
        return ball(centre, Vec3{radius, radius, radius}, sides, rings);
    }
    // One flat triangle and one flat quad (counter-clockwise seen from the front).
    ShapeBuilder& triangle(Vec3 a, Vec3 b, Vec3 c);
    ShapeBuilder& quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
    // Grows the mesh box to hold these corners without adding geometry.
    ShapeBuilder& include(Vec3 lo, Vec3 hi);

    // The mesh: its box computed from every vertex (and include()), stored skeleton name as given.
    Writers::MeshSource finish(const std::string& skeletonName = "") const;

    // The bone index of a name in the rig, or -1.
    int boneIndex(const std::string& name) const;

  private:
    std::uint32_t vertex(Vec3 p, Vec3 n, float u, float v);
    void face(const std::vector<Vec3>& points, Vec3 normal);
    Vec3 place(Vec3 p) const;
    Vec3 placeNormal(Vec3 n) const;
    void grow(Vec3 p);

    Writers::MeshSource mesh_;
    const Rig* rig_ = nullptr;
    std::size_t current_ = 0;
    Rgb colour_;
    std::vector<std::pair<int, float>> weights_;
    Vec3 origin_;
    Quat turn_;
    float scale_ = 1;
    Vec3 textureOrigin_;
    float textureSize_ = 10, textureSizeV_ = 10;
    bool hasBox_ = false;
    Vec3 boxMin_, boxMax_;
};

}  // namespace Content
