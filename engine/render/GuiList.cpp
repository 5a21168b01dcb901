// The GUI passes shared by every renderer: a tree of GUI objects turned into draw items (quads, and
// glyph quads laid out into the vertex pool), sorted by depth and handed to renderGuiList.
#include <algorithm>
#include <cmath>

#include "engine/gui/GuiObject.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"

namespace Quorvan {
namespace {

// Floats of one glyph slot in the pool: 8 corner values and 8 texture coordinates.
constexpr int kFloatsPerGlyph = 16;

// Where an object of a level sits: its corner point and its turned x and y axes.
struct Placement {
    float px = 0, py = 0, pz = 0;
    float xx = 1, xy = 0;  // unit x axis turned by the object's angle
    float yx = 0, yy = 1;  // unit y axis
    float angle = 0;
};

Placement place(const GuiObject& object, float originX, float originY, float originZ, float angle) {
    Placement p;
    const float c = std::cos(angle), s = std::sin(angle);
    p.px = originX + object.x * c - object.y * s;
    p.py = originY + object.x * s + object.y * c;
    p.pz = originZ + object.z;
    p.angle = angle + object.rotation;
    const float oc = std::cos(p.angle), os = std::sin(p.angle);
    p.xx = oc;
    p.xy = os;
    p.yx = -os;
    p.yy = oc;
    return p;
}

// The four corners (top-left, top-right, bottom-left, bottom-right) of a quad at the pen, a wide
// and h high along the placement's axes.
void writeQuad(float* out, const Placement& p, float penX, float penY, float w, float h) {
    out[0] = penX;
    out[1] = penY;
    out[2] = penX + w * p.xx;
    out[3] = penY + w * p.xy;
    out[4] = penX + h * p.yx;
    out[5] = penY + h * p.yy;
    out[6] = penX + w * p.xx + h * p.yx;
    out[7] = penY + w * p.xy + h * p.yy;
}

// The pass rule: which of the two passes draws an object of this type, alpha and blend value.
bool takenByPass(int pass, int type, float alpha, int blend) {
    if (pass == 0)
        return alpha >= 1 &&
               (blend == kBlendOpaque || (blend == kBlendAlpha && type != kGuiBitmap && type != kGuiText));
    return blend != kBlendOpaque && !(type == kGuiRect && blend == kBlendAlpha && alpha >= 1);
}

// True when the placed object's quad lies wholly off the screen (panels never are). A screen tree
// (camera null) tests its four corners; a scene workspace's tree the first and the last corner,
// carried into the world by the renderer's scene-workspace transform and projected.
bool isRectOutside(const Renderer& renderer, const GuiObject& object, const Placement& p, Camera* camera) {
    if (object.type == kGuiPanel) return false;
    float corners[8];
    writeQuad(corners, p, p.px, p.py, object.width, object.height);

    if (!camera) {
        bool left = true, above = true, right = true, below = true;
        for (int c = 0; c < 4; ++c) {
            const float cx = corners[2 * c], cy = corners[2 * c + 1];
            left = left && cx < 0;
            above = above && cy < 0;
            right = right && cx > 1;
            below = below && cy > 1;
        }
        return left || above || right || below;
    }

    const Vec3& scale = renderer.guiWorkspaceScale;
    bool left = true, above = true, right = true, below = true;
    for (int c : {0, 3}) {
        const Vec3 local{scale.x * corners[2 * c], scale.y * corners[2 * c + 1], scale.z * p.pz};
        Vec3 turned;
        quatRotateVec3(turned, renderer.guiWorkspaceRotation, local);
        const Vec3 screen = camera->project(renderer.guiWorkspacePosition + turned);
        left = left && screen.x < 0;
        above = above && screen.y < 0;
        right = right && screen.x > 1;
        below = below && screen.y > 1;
    }
    return left || above || right || below;
}

}  // namespace

void Renderer::renderGui(GuiObject* root, int pass, Camera* camera) {
    guiList.clear();
    guiVertexCount = 0;
    guiItemCount = 0;
    if (root) updateGuiList(root, root->x, root->y, root->z, 0, root->colour, pass, camera);
    renderGuiList(camera != nullptr);
}

void Renderer::updateGuiList(GuiObject* parent, float originX, float originY, float originZ, float angle,
                             const float* parentColour, int pass, Camera* camera) {
    std::vector<GuiObject*>* children = parent->getChildren();
    if (!children) return;
    for (GuiObject* object : *children) {
        if (guiItemCount >= guiItemCapacity) continue;
        if (!object->visible) continue;
        const float alpha = object->colour[3] * parentColour[3];
        const int blend = object->blendMode;
        if (!takenByPass(pass, object->type, alpha, blend)) continue;
        const Placement p = place(*object, originX, originY, originZ, angle);
        if (isRectOutside(*this, *object, p, camera)) continue;

        float colour[4];
        for (int i = 0; i < 4; ++i) colour[i] = object->colour[i] * parentColour[i];
        const float itemZ = camera ? p.pz : p.pz * 0.1f - 100.0f;

        switch (object->type) {
            case kGuiRect:
            case kGuiBitmap: {
                GuiDrawItem* item = &guiItems[guiItemCount++];
                item->useOwnStorage();
                writeQuad(item->corners, p, p.px, p.py, object->width, object->height);
                static const float kWhole[8] = {0, 0, 1, 0, 0, 1, 1, 1};
                const float* coords = object->type == kGuiBitmap ? object->getTexCoords() : nullptr;
                std::copy(coords ? coords : kWhole, (coords ? coords : kWhole) + 8, item->texCoords);
                item->texture = object->type == kGuiBitmap ? object->getTexture() : -1;
                item->blend = object->type == kGuiRect && pass == 0 ? 0 : blend;
                item->z = itemZ;
                std::copy(colour, colour + 4, item->colour);
                item->linearFilter = object->linearFilter;
                addToGuiList(item, pass);
                break;
            }
            case kGuiText: {
                Font* font = object->getFont();
                const std::string& text = object->getText();
                if (!font || text.empty()) break;
                GuiDrawItem* item = &guiItems[guiItemCount++];
                item->useOwnStorage();
                const int bytes = static_cast<int>(text.size());
                int slots = 1;
                if (bytes > 1) {
                    // Whole glyphs only: a text that does not fit gets the room that is left.
                    const int room = (guiVertexCapacity - guiVertexCount) / kFloatsPerGlyph;
                    slots = std::min(bytes, std::max(0, room));
                    item->corners = guiVertexPool.get() + guiVertexCount;
                    guiVertexCount += slots * 8;
                    item->texCoords = guiVertexPool.get() + guiVertexCount;
                    guiVertexCount += slots * 8;
                }
                const float size = object->getTextSize();
                const float stretch = object->getTextWidthScale();
                float penX = p.px, penY = p.py;
                int used = 0, lineBreaks = 0;
                for (char c : text) {
                    const unsigned char byte = static_cast<unsigned char>(c);
                    if (byte == 10) {
                        ++lineBreaks;
                        penX = p.px + lineBreaks * size * p.yx;
                        penY = p.py + lineBreaks * size * p.yy;
                        continue;
                    }
                    if (used >= slots) continue;
                    const GlyphRect& g = font->glyph(byte);
                    const float w = font->aspect(byte) * size * stretch;
                    writeQuad(item->corners + used * 8, p, penX, penY, w, size);
                    float* uv = item->texCoords + used * 8;
                    const float coords[8] = {g.left, g.top,    g.right, g.top,
                                             g.left, g.bottom, g.right, g.bottom};
                    std::copy(coords, coords + 8, uv);
                    ++used;
                    penX += w * p.xx;
                    penY += w * p.xy;
                }
                // The glyphs actually laid out: a line break takes no slot, and a text cut short by a
                // full pool still draws every glyph that found room.
                item->quadCount = used;
                item->texture = font->texture;
                item->blend = blend;
                item->z = itemZ;
                std::copy(colour, colour + 4, item->colour);
                item->linearFilter = object->linearFilter;
                addToGuiList(item, pass);
                break;
            }
            case kGuiPanel:
                updateGuiList(object, p.px, p.py, p.pz, p.angle, colour, pass, camera);
                break;
            default:
                break;
        }
    }
}

void Renderer::addToGuiList(GuiDrawItem* item, int pass) {
    // The list is kept sorted, so the first entry of smaller (pass 0) or larger (pass 1) z is
    // found by bisection; entries of equal z stay before the new one.
    auto at = pass == 0
                  ? std::upper_bound(guiList.begin(), guiList.end(), item,
                                     [](const GuiDrawItem* a, const GuiDrawItem* b) { return a->z > b->z; })
                  : std::upper_bound(guiList.begin(), guiList.end(), item,
                                     [](const GuiDrawItem* a, const GuiDrawItem* b) { return a->z < b->z; });
    guiList.insert(at, item);
}

}  // namespace Quorvan
