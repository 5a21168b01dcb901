#pragma once
// GUI objects: the 2D elements of menus, the HUD, overlays and world-space markers. Every object
// lives in a tree rooted in a workspace (GuiWorkspace.h); a panel owns its children, and objects
// are made only through GuiPanel::createObject, which hands out a pointer the caller keeps but
// never deletes (removeObject, clear or the panel's destruction do that).
//
// Coordinates run from 0 to 1 with the origin at the top left and y growing downwards (in a scene
// workspace the same numbers are placed by the workspace's transform). Game code reads and writes
// the fields directly; the virtual operations below are what the renderer draws with. Each
// operation's base does nothing (or returns the empty value) and is overridden by the kinds named
// beside it. The renderer turns a tree into draw items in Renderer::renderGui.

#include <string>
#include <utility>
#include <vector>

namespace Quorvan {

struct Font;

// Object kinds, as GuiObject::type and GuiPanel::createObject take them.
enum GuiType : int {
    kGuiRect = 1,
    kGuiBitmap = 2,
    kGuiText = 3,
    kGuiPanel = 4,
};

class GuiObject {
  public:
    GuiObject() = default;
    virtual ~GuiObject() = default;
    GuiObject(const GuiObject&) = delete;
    GuiObject& operator=(const GuiObject&) = delete;

    float x = 0, y = 0, z = 0;  // relative to the parent panel; z orders drawing
    float width = 0, height = 0;
    float colour[4] = {1, 1, 1, 1};  // multiplied down the tree
    float rotation = 0;              // radians about the screen's depth axis, added down the tree
    int type = 0;
    bool visible = true;  // false hides the object and everything below it
    // Low byte: a renderer blend mode (BlendMode in Renderer.h); the bit 256 (kGuiNoDepthTest)
    // draws without the depth test. The pass rules compare the whole value.
    int blendMode = 3;
    int linearFilter = 1;  // texture sampling: linear when non-zero, else nearest

    // Text (GuiText): the width of the text in units of its text size.
    virtual float getTextWidth() { return 0; }
    // Bitmap (GuiBitmap): texture by name, and its corners' texture coordinates.
    virtual void setTexture(const std::string&) {}
    virtual void setTexRect(float, float, float, float) {}
    virtual void setTexCoords(float, float, float, float, float, float, float, float) {}
    virtual int getTexture() { return -1; }
    virtual float* getTexCoords() { return nullptr; }
    // Text (GuiText).
    virtual void setFont(const std::string&) {}
    virtual void setTextSize(float) {}
    virtual void setTextWidthScale(float) {}
    virtual void setText(std::string) {}  // NOLINT(performance-unnecessary-value-param): GuiText moves it
    virtual Font* getFont() { return nullptr; }
    virtual float getTextSize() { return 0; }
    virtual float getTextWidthScale() { return 0; }
    // Read in place by every GUI pass: the base returns a shared empty text.
    virtual const std::string& getText() {
        static const std::string kNoText;
        return kNoText;
    }
    // Panel (GuiPanel): the children the renderer walks; null for every other kind.
    virtual std::vector<GuiObject*>* getChildren() { return nullptr; }
    // Panel (GuiPanel): makes, removes and destroys children.
    virtual GuiObject* createObject(int, float, float, float, float, float) { return nullptr; }
    virtual void removeObject(GuiObject*) {}
    virtual void clear() {}
};

// A plain rectangle in its colour.
class GuiRect : public GuiObject {
  public:
    GuiRect() { type = kGuiRect; }
};

class GuiBitmap : public GuiObject {
  public:
    GuiBitmap() { type = kGuiBitmap; }

    int texture = -1;  // texture handle; -1 = none
    // (u, v) of the top-left, top-right, bottom-left and bottom-right corners.
    float texCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};

    // Loads "data/textures/" + name + ".tga" on first use ("sprites/mouse" names a subfolder).
    void setTexture(const std::string& name) override;
    // The corners of the rectangle u, v, w, h; a negative w or h mirrors the picture.
    void setTexRect(float u, float v, float w, float h) override;
    // The eight values unchanged, corner by corner (callers scroll a picture with them).
    void setTexCoords(float u0, float v0, float u1, float v1, float u2, float v2, float u3,
                      float v3) override;
    int getTexture() override { return texture; }
    float* getTexCoords() override { return texCoords; }
};

// Text in a bitmap font. Glyphs run left to right from the object's position, each textSize high
// and (glyph aspect x textSize x widthScale) wide; the byte 10 starts a new line textSize lower;
// nothing wraps and there is no alignment (callers place text with getTextWidth). A text without
// a font, or an empty one, draws nothing.
class GuiText : public GuiObject {
  public:
    GuiText() { type = kGuiText; }

    Font* font = nullptr;  // not owned; null draws nothing
    std::string text;
    float textSize = 20;   // height of one line in GUI units
    float widthScale = 1;  // horizontal stretch of every glyph

    // The sum of the glyph aspects of every byte, times widthScale: 0 without a font, and bytes
    // without a glyph (the newline among them) count 0.
    float getTextWidth() override;
    // The first font of that name (MaterialManager::getFont); an unknown name leaves none.
    void setFont(const std::string& name) override;
    void setTextSize(float size) override { textSize = size; }
    void setTextWidthScale(float scale) override { widthScale = scale; }
    void setText(std::string value) override { text = std::move(value); }
    Font* getFont() override { return font; }
    float getTextSize() override { return textSize; }
    float getTextWidthScale() override { return widthScale; }
    const std::string& getText() override { return text; }
};

}  // namespace Quorvan
