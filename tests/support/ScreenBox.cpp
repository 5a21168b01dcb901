/*
 * Measures where units and GUI trees land in the picture. Both paths end in ScreenBox::take, which
 * grows a box point by point: drawnBox projects the corners that forEachDrawnCorner visits, and
 * drawnGui has walk lay out the tree and hand the quads' corners to a function that maps them to
 * the screen. That function separates a screen workspace, whose x and y pass straight through,
 * from one in a scene, which is transformed and projected. Nothing is posed here, so units must be
 * brought up to date beforehand.
 */
#include "tests/support/ScreenBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Font.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Unit.h"

namespace testkit {

using Quorvan::Vec3;

// The empty box is inside out, so the first point sets all sides: a point at x 0.4 gives left =
// min(1e30, 0.4) and right = max(-1e30, 0.4), both 0.4.
void ScreenBox::take(Vec3 screen) {
    left = std::min(left, screen.x);
    right = std::max(right, screen.x);
    top = std::min(top, screen.y);
    bottom = std::max(bottom, screen.y);
}

void ScreenBox::take(const ScreenBox& other) {
    // An empty box's sides of 1e30 would otherwise be taken as points and stretch this one out of
    // all measure.
    if (other.empty()) return;
    take(Vec3{other.left, other.top, 0});
    take(Vec3{other.right, other.bottom, 0});
}

ScreenBox ScreenBox::common(const ScreenBox& other) const {
    ScreenBox shared;
    if (empty() || other.empty()) return shared;
    shared.left = std::max(left, other.left);
    shared.right = std::min(right, other.right);
    shared.top = std::max(top, other.top);
    shared.bottom = std::min(bottom, other.bottom);
    // Boxes that just touch pass, with a width or height of 0. A gap in y alone needs a fresh box,
    // because empty() looks at x and would take the leftover for a real one.
    if (shared.right < shared.left || shared.bottom < shared.top) return ScreenBox{};
    return shared;
}

std::string ScreenBox::describe() const {
    if (empty()) return "nothing";
    char line[96];
    std::snprintf(line, sizeof line, "x %.4f..%.4f, y %.4f..%.4f", left, right, top, bottom);
    return line;
}

void forEachDrawnCorner(const Quorvan::Unit& unit, const std::function<void(Vec3)>& visit) {
    for (const Quorvan::SubMeshInstance& instance : unit.submeshes) {
        const Quorvan::SubMesh* submesh = instance.submesh;
        if (!instance.visible || !submesh) continue;
        // The submeshes share the mesh's vertex pool: a submesh draws the corners its triangles name.
        for (int v : submesh->indices) {
            Vec3 local;
            if (!instance.skinned.empty())
                local = instance.skinned.getVertex(instance.skinned.stride * v);
            else if (submesh->positions)
                local = Vec3{submesh->positions[3 * v], submesh->positions[3 * v + 1],
                             submesh->positions[3 * v + 2]};
            else
                continue;
            // Scale comes before rotation, so it works along the unit's own axes, and the position
            // is added last.
            Vec3 turned;
            Quorvan::quatRotateVec3(turned, unit.rotation, Quorvan::componentProduct(unit.scale, local));
            visit(unit.position + turned);
        }
    }
}

ScreenBox drawnBox(const Quorvan::Unit& unit, const Quorvan::Camera& camera) {
    ScreenBox box;
    if (!unit.visible) return box;
    forEachDrawnCorner(unit, [&](Vec3 at) { box.take(camera.project(at)); });
    for (const Quorvan::Attachment& attachment : unit.attachments)
        if (attachment.child) box.take(drawnBox(*attachment.child, camera));
    return box;
}

namespace {

// The renderer's walk (GuiList.cpp): positions relative to the parent, turned by the angles above,
// alpha multiplied down the tree; `toScreen` carries a GUI point of the tree to the screen.
void walk(Quorvan::GuiObject& parent, const std::string& path, float ox, float oy, float oz, float angle,
          float alpha, float minAlpha, const std::function<Vec3(float, float, float)>& toScreen,
          std::vector<DrawnGui>& out) {
    std::vector<Quorvan::GuiObject*>* children = parent.getChildren();
    if (!children) return;
    for (size_t index = 0; index < children->size(); ++index) {
        Quorvan::GuiObject* object = (*children)[index];
        // The index counts hidden siblings too, so showing or hiding one does not change the paths
        // of the others.
        const std::string place = path + (path.empty() ? "" : "/") + std::to_string(index);
        if (!object->visible) continue;
        const float a = alpha * object->colour[3];
        const float c = std::cos(angle), s = std::sin(angle);
        // The parent's angle turns the offset: at a quarter turn, x 2 and y 0 land 2 further along
        // y. The object's own rotation joins in turn, for its quad or its children.
        const float px = ox + object->x * c - object->y * s, py = oy + object->x * s + object->y * c;
        const float pz = oz + object->z;
        const float turn = angle + object->rotation;
        // A panel adds no entry of its own; it passes its place, turn and alpha down.
        if (object->type == Quorvan::kGuiPanel) {
            walk(*object, place, px, py, pz, turn, a, minAlpha, toScreen, out);
            continue;
        }
        if (!(a > minAlpha)) continue;
        float w = object->width, h = object->height;
        DrawnGui drawn{object, object->type == Quorvan::kGuiRect ? "rect" : "bitmap", {}, false, place};
        if (object->type == Quorvan::kGuiText) {
            const std::string& text = object->getText();
            if (!object->getFont() || text.empty()) continue;
            // One line break makes two lines, so a text of size 0.05 is boxed 0.1 high.
            const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            w = object->getTextWidth() * object->getTextSize();
            h = object->getTextSize() * static_cast<float>(lines);
            drawn.what = text;
            drawn.text = true;
        }
        const float xx = std::cos(turn), xy = std::sin(turn);
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of corner picks the width and bit 1 the height: 0 to 3 give (0, 0), (w, 0),
            // (0, h) and (w, h), then turned about the object's origin.
            const float u = (corner & 1) ? w : 0.0f, v = (corner & 2) ? h : 0.0f;
            drawn.box.take(toScreen(px + u * xx - v * xy, py + u * xy + v * xx, pz));
        }
        out.push_back(drawn);
    }
}

}  // namespace

std::vector<DrawnGui> drawnGui(Quorvan::GuiObject& root, float minAlpha) {
    std::vector<DrawnGui> out;
    if (!root.visible) return out;
    walk(
        root, "", root.x, root.y, root.z, 0.0f, root.colour[3], minAlpha,
        [](float x, float y, float) {
            return Vec3{x, y, 0};
        },
        out);
    return out;
}

std::vector<DrawnGui> drawnGui(Quorvan::GuiSceneWorkspace& workspace, const Quorvan::Camera& camera,
                               float minAlpha) {
    std::vector<DrawnGui> out;
    Quorvan::GuiObject& root = workspace.panel;
    if (!root.visible) return out;
    walk(
        root, "", root.x, root.y, root.z, 0.0f, root.colour[3], minAlpha,
        [&](float x, float y, float z) {
            Vec3 turned;
            Quorvan::quatRotateVec3(turned, workspace.rotation,
                                    Quorvan::componentProduct(Vec3{x, y, z}, workspace.scale));
            return camera.project(workspace.position + turned);
        },
        out);
    return out;
}

}  // namespace testkit
