#pragma once
// Test kit of what lies on screen: the screen box (fractions of the picture, origin top left, as
// Camera::project gives them) of everything a unit draws as last posed, and of every GUI object a
// workspace draws, found as the renderer lays them out. A test holds a screen whole by holding each
// box inside 0..1, and each thing a wider shape shows whole on screen at a narrower one too (by its
// place in the trees that draw it).
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {
class Camera;
class GuiObject;
class GuiSceneWorkspace;
class Unit;
}  // namespace Quorvan

namespace testkit {

// Each corner of the triangles the unit's shown submeshes draw, in the world: skinned as the last
// Unit::update posed it, or at the mesh's own positions where the unit skins nothing. The units hung
// on it are its own to visit.
void forEachDrawnCorner(const Quorvan::Unit& unit, const std::function<void(Quorvan::Vec3)>& visit);

struct ScreenBox {
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;

    bool empty() const { return left > right; }
    void take(Quorvan::Vec3 screen);
    void take(const ScreenBox& other);
    // Every point inside the picture (its edges included).
    bool onScreen() const { return empty() || (left >= 0 && top >= 0 && right <= 1 && bottom <= 1); }
    // Some of it inside the picture, past its edges.
    bool seen() const { return !empty() && right > 0 && left < 1 && bottom > 0 && top < 1; }
    float width() const { return empty() ? 0 : right - left; }
    float height() const { return empty() ? 0 : bottom - top; }
    // What the two share (empty when they share nothing, an edge of no width at most when they touch).
    ScreenBox common(const ScreenBox& other) const;
    // "x 0.012..0.98, y 0.1..0.9"
    std::string describe() const;
};

// Each corner the unit's shown submeshes draw (forEachDrawnCorner) and those of the shown units hung
// on it, through the camera. Empty for a unit
// that is hidden or draws nothing.
ScreenBox drawnBox(const Quorvan::Unit& unit, const Quorvan::Camera& camera);

// A GUI object as the renderer lays it out: its quad, or for a text the quads of its glyphs.
struct DrawnGui {
    const Quorvan::GuiObject* object = nullptr;
    std::string what;  // a text's text, else "rect" or "bitmap"
    ScreenBox box;
    bool text = false;
    // Its place in the tree: the index of each object down from the root among its parent's
    // children, "2/0" (the same object of the same screen built at another window shape).
    std::string path;
};
// Every object of a screen workspace's tree (GUI units are screen fractions) that a pass would draw:
// shown, with its alpha down the tree above minAlpha, and something to draw (a text with its font).
std::vector<DrawnGui> drawnGui(Quorvan::GuiObject& root, float minAlpha = 0.01f);
// The same for a workspace in a scene, carried into the world by its transform and projected.
std::vector<DrawnGui> drawnGui(Quorvan::GuiSceneWorkspace& workspace, const Quorvan::Camera& camera,
                               float minAlpha = 0.01f);

}  // namespace testkit
