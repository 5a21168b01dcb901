#include "game/world/RailThingy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Managers.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/base/Level.h"

using Quorvan::Vec3;

namespace {

// The rail meshes: each has its origin at its left end and runs along +x for its nominal length.
struct RailPiece {
    const char* mesh;
    float nominal;
};
constexpr RailPiece kMcrail8{"tiles/cave/mcrail8", 80.0f};
constexpr RailPiece kMcrail4{"tiles/cave/mcrail4", 40.0f};
constexpr RailPiece kMcrail2{"tiles/cave/mcrail2", 20.0f};
constexpr RailPiece kMcrail05{"tiles/cave/mcrail05", 5.0f};

}  // namespace

RailThingy::RailThingy(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Rails) {
    if (unit) unit->visible = false;
    for (const RailPiece& piece : {kMcrail8, kMcrail4, kMcrail2, kMcrail05}) {
        Quorvan::MeshData* mesh = Quorvan::gManagers->unitManager->getMesh(piece.mesh);
        mesh->boxMin.y = -1000.0f;
        mesh->boxMax.y = 1000.0f;
    }
}

RailThingy::~RailThingy() {
    if (Quorvan::Scene* scene = level::scene())
        for (Quorvan::Unit* piece : pieces) scene->destroyUnit(piece);
}

void RailThingy::addPoint(float x, float y, float z) {
    points.push_back(Vec3{x, y, z});
    if (points.size() == 1) {
        boundsMin[0] = boundsMax[0] = x;
        boundsMin[1] = boundsMax[1] = y;
        return;
    }
    boundsMin[0] = std::min(boundsMin[0], x);
    boundsMin[1] = std::min(boundsMin[1], y);
    boundsMax[0] = std::max(boundsMax[0], x);
    boundsMax[1] = std::max(boundsMax[1], y);
    layPieces(points[points.size() - 2], points.back());
}

void RailThingy::layPieces(Vec3 p0, Vec3 p1) {
    const float dx = p1.x - p0.x;
    // Leftward and upright segments get no pieces; an endless one (a broken level value) neither.
    Quorvan::Scene* scene = level::scene();
    if (!(dx > 0.0f) || !std::isfinite(dx) || !scene) return;
    float done = 0.0f;
    Vec3 cur = p0;
    while (done < dx) {
        // A piece is stretched to the segment's end rather than leave a rest shorter than the next
        // piece's useful length, so the pieces never leave a gap.
        const float remaining = dx - done;
        const RailPiece* piece = &kMcrail05;
        float next = dx;
        if (remaining > 70.0f) {
            piece = &kMcrail8;
            if (remaining >= 100.0f) next = done + 80.0f;
        } else if (remaining > 33.0f) {
            piece = &kMcrail4;
            if (remaining >= 50.0f) next = done + 40.0f;
        } else if (remaining > 14.0f) {
            piece = &kMcrail2;
            if (remaining >= 30.0f) next = done + 20.0f;
        }
        // Far from the origin a float step may no longer move done: finish the segment there.
        done = next > done ? next : dx;
        const Vec3 end = p0 + (p1 - p0) * (done / dx);

        Quorvan::Unit* unitOfPiece = scene->createUnit(piece->mesh, cur, Quorvan::Quat{});
        pieces.push_back(unitOfPiece);
        unitOfPiece->makeMaterialsUnique();
        unitOfPiece->scale = Vec3{(end.x - cur.x) / piece->nominal, 1.0f, 1.0f};
        // The rise per unit of mesh-space x, which the rail shader applies as a vertical shear.
        const float tilt = (end.y - cur.y) / piece->nominal;
        for (Quorvan::SubMeshInstance& instance : unitOfPiece->submeshes)
            if (instance.material) instance.material->setShaderParam("tilt", tilt);
        cur = end;
    }
}

bool RailThingy::heightAt(float x, float& height) const {
    const size_t last = points.size() - 1;
    for (size_t k = 1; k < points.size(); ++k) {
        const Vec3& a = points[k - 1];
        const Vec3& b = points[k];
        if (!(b.x >= x || k == last)) continue;
        const float extent = b.x - a.x;
        if (!(extent > 0.0f)) continue;
        // Not clamped: beyond either end the first or the last segment is extended.
        height = a.y + (x - a.x) * (b.y - a.y) / extent;
        return true;
    }
    return false;
}

bool RailThingy::sampleAt(Vec3& position, Vec3 velocity, float& slopeAngle, bool airborne) const {
    if (points.size() < 2) return false;
    const float footX = position.x, footY = position.y - 5.0f;
    if (!(footX >= boundsMin[0] - 5.0f && footX <= boundsMax[0] + 5.0f && footY >= boundsMin[1] - 5.0f &&
          footY <= boundsMax[1] + 5.0f))
        return false;

    float left = 0.0f, right = 0.0f;
    const bool hasLeft = heightAt(position.x - 5.0f, left);
    const bool hasRight = heightAt(position.x + 5.0f, right);
    if (!hasLeft && !hasRight) return false;
    if (!hasLeft) left = right;
    if (!hasRight) right = left;

    const float h = (left + right) / 2.0f;
    Vec3 along;
    Quorvan::vec3Normalized(along, Vec3{10.0f, right - left, 0.0f});
    if (!(h - 15.0f < footY && footY < h + 20.0f)) return false;

    auto snap = [&] {
        const float angle = Quorvan::vec3AngleBetween(Vec3{1.0f, 0.0f, 0.0f}, along);
        slopeAngle = right < left ? -angle : angle;
        position.y = h + 5.0f;
        return true;
    };
    if (!airborne) return snap();
    if (velocity.y < 0.0f) return footY <= h ? snap() : false;
    Vec3 heading;
    Quorvan::vec3Normalized(heading, velocity);
    if (footY > h || velocity.y <= 3.0f || !(heading.y < along.y)) return false;
    position.y = h + 5.0f;
    return false;
}
