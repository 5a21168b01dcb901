/*
 * Finds and sets a material's named shader parameters and turns a texture unit's animations into a
 * texture transform for one moment. The parameters live in a vector searched by name, and a setter
 * appends an entry when the search fails. The transform is computed afresh from the unit and the
 * time, so nothing is stored between frames.
 */
#include "engine/render/Material.h"

#include <cmath>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"

namespace Quorvan {

void TextureUnit::setTexture(const std::string& name) {
    textureName = name;
    texture = gManagers->renderer->getTexture(name);
}

ShaderParam* Material::findShaderParam(const std::string& paramName) {
    for (ShaderParam& param : shaderParams)
        if (param.name == paramName) return &param;
    return nullptr;
}

void Material::setShaderParam(const std::string& paramName, float value) {
    ShaderParam* param = findShaderParam(paramName);
    if (!param) {
        // Appending may move the whole vector, so pointers from earlier findShaderParam calls
        // become invalid. An entry that already exists keeps its resolved location.
        shaderParams.push_back(ShaderParam{});
        param = &shaderParams.back();
        param->name = paramName;
    }
    param->value = value;
    param->fourComponents = false;
}

void Material::setShaderParam4(const std::string& paramName, float x, float y, float z, float w) {
    ShaderParam* param = findShaderParam(paramName);
    if (!param) {
        shaderParams.push_back(ShaderParam{});
        param = &shaderParams.back();
        param->name = paramName;
    }
    param->values[0] = x;
    param->values[1] = y;
    param->values[2] = z;
    param->values[3] = w;
    param->value = 0;
    param->fourComponents = true;
}

TextureTransform textureTransform(const TextureUnit& unit, double t) {
    double offsetU = 0, offsetV = 0, scaleSumU = 0, scaleSumV = 0;
    for (const TexAnim& anim : unit.animations) {
        // The wave runs from a - d/4 to a + 3d/4 with a period of 2/b seconds. With a = 1, b = 2,
        // c = 0, d = 0.4 and t = 0.25 the sine is 1, giving 1 + 0.1 + 0.2 = 1.3.
        const double wave =
            anim.a + anim.d / 4.0 + (anim.d / 2.0) * std::sin(kPiDouble * anim.b * (anim.c + t));
        switch (anim.type) {
            case kTexAnimScroll:
                offsetU += t * anim.a;
                offsetV += t * anim.b;
                break;
            case kTexAnimScrollUWave:
                offsetU += 5.0 * wave;
                break;
            case kTexAnimScrollVWave:
                offsetV += 5.0 * wave;
                break;
            case kTexAnimScaleUWave:
                scaleSumU += wave;
                break;
            case kTexAnimScaleVWave:
                scaleSumV += wave;
                break;
            default:
                break;
        }
    }
    TextureTransform transform;
    transform.offsetU = static_cast<float>(offsetU + unit.scrollU);
    transform.offsetV = static_cast<float>(offsetV + unit.scrollV);
    // A scale of 0 ("scale 0 0", or a wave passing 0) would make the matrix infinite: it shows the
    // texture unscaled instead.
    const double sizeU = unit.scaleU + scaleSumU;
    const double sizeV = unit.scaleV + scaleSumV;
    // Texture coordinates are multiplied by the inverse: a size of 2 gives 0.5, which shows the
    // texture twice as large.
    transform.scaleU = sizeU != 0.0 ? static_cast<float>(1.0 / sizeU) : 1.0f;
    transform.scaleV = sizeV != 0.0 ? static_cast<float>(1.0 / sizeV) : 1.0f;
    return transform;
}

}  // namespace Quorvan
