/*
 * Resolves texture and font names through the managers, fills texture corners and measures text,
 * so gManagers must be set before a name is.
 */
#include "engine/gui/GuiObject.h"

#include "engine/core/Managers.h"
#include "engine/render/Font.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"

namespace Quorvan {

void GuiBitmap::setTexture(const std::string& name) {
    texture = gManagers->renderer->getTextureIndex(name, 0);
}

void GuiBitmap::setTexRect(float u, float v, float w, float h) {
    // For example, 1, 0, -1, 1 puts u = 1 on both left corners and u = 0 on both right ones.
    setTexCoords(u, v, u + w, v, u, v + h, u + w, v + h);
}

void GuiBitmap::setTexCoords(float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3) {
    const float values[8] = {u0, v0, u1, v1, u2, v2, u3, v3};
    for (int i = 0; i < 8; ++i) texCoords[i] = values[i];
}

float GuiText::getTextWidth() {
    if (!font) return 0;
    float sum = 0;
    // The cast keeps bytes above 127 from turning negative where char is signed.
    for (char c : text) sum += font->aspect(static_cast<unsigned char>(c));
    return sum * widthScale;
}

void GuiText::setFont(const std::string& name) {
    font = gManagers->materialManager->getFont(name);
}

}  // namespace Quorvan
