// Binding a material for drawing with the GL renderer.
#include <GL/glew.h>

#include <algorithm>

#include "engine/core/Timer.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"

namespace Quorvan {
namespace {

constexpr int kSamplerUniforms = 8;  // "tex", "tex1" .. "tex7"

}  // namespace

// Sends the whole state each call instead of comparing with the previous material. The order
// matters: the shader is bound before its uniforms are set, and the lighting and depth-write
// defaults come before the blend mode, which may switch them off. A null material leaves the
// previous state in place.
void GlRenderer::setMaterial(Material* material) {
    if (!material) return;
    disableTextureUnits();
    glCullFace(GL_BACK);

    bindShader(material->shader);
    ShaderProgram* program = shaderRecord(currentShader);
    // After a failed load bindShader keeps currentShader but binds program 0, so the record alone
    // does not prove that uniforms can be set.
    if (program && !program->loaded) program = nullptr;
    if (program) {
        for (ShaderParam& param : material->shaderParams) {
            // The location is looked up once and kept; releasing the shaders calls
            // invalidateShaderParams, since a rebuilt program may number its uniforms differently.
            if (param.location == kParamLocationUnresolved)
                param.location = getUniformLoc(program->currentProgram, param.name.c_str());
            if (param.fourComponents)
                glUniform4f(param.location, param.values[0], param.values[1], param.values[2],
                            param.values[3]);
            else
                glUniform1f(param.location, param.value);
        }
        const float* c = material->colour;
        int baseColor = program->uniform(kUniformBaseColor);
        if (baseColor != -1) {
            glUniform4f(baseColor, c[0], c[1], c[2], c[3]);
            int alphaCol = program->uniform(kUniformAlphaCol);
            // Replaces the plain tint bindShader sent: a red of 0.5 gives 0.84 * 0.5 = 0.42, while
            // alpha passes untinted.
            if (alphaCol != -1)
                glUniform4f(alphaCol, kAlphaColTint[0] * c[0], kAlphaColTint[1] * c[1],
                            kAlphaColTint[2] * c[2], c[3]);
        }
    }

    Timer* mainTimer = TimerManager::instance()->getTimer("main");
    const double t = mainTimer ? mainTimer->total : 0.0;
    setTexturing(0, GL_TEXTURE_2D, false);
    const int unitCount = std::min(static_cast<int>(material->textureUnits.size()), textureUnitCount);
    for (int i = 0; i < unitCount; ++i) {
        const TextureUnit& unit = material->textureUnits[i];
        glActiveTexture(GL_TEXTURE0 + i);
        const TextureTransform transform = textureTransform(unit, t);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // GL applies the later call first, so coordinates are scaled, then shifted: u = 0.5 with
        // scale 2 and offset 0.25 becomes 1.25.
        glTranslatef(transform.offsetU, transform.offsetV, 0.0f);
        glScalef(transform.scaleU, transform.scaleV, 1.0f);
        if (unit.texture >= 0) {
            const GLenum target = unit.kind == kUnitCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            setTexturing(i, target, true);
            bindTexture(unit.texture);
            // Filters belong to the texture object, not the unit, so materials sharing a texture
            // must set them at each bind.
            if (unit.filtering == 0) {
                glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            } else {
                glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            }
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            if (program && i < kSamplerUniforms)
                glUniform1i(program->uniform(static_cast<ShaderUniform>(kUniformTex + i)), i);
        } else {
            setTexturing(i, GL_TEXTURE_2D, false);
        }
    }
    // Later matrix calls would otherwise alter the last unit's texture matrix.
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glCullFace(material->cullFront ? GL_FRONT : GL_BACK);
    if (material->cullNone)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);

    if (material->depthBias > 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative units pull the surface towards the viewer: a bias of 0.001 gives -2.
        glPolygonOffset(0.0f, -2000.0f * material->depthBias);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    setBlendMode(material->blendMode, material->alphaTest, material->alphaThreshold, true);
    // Must follow setBlendMode, which sets or disables the alpha test itself.
    if (material->blended && material->opaque && material->blendMode != 0) {
        // Drawn blended in the transparent list, such a material passes only the fragments below
        // full alpha (the reference is clamped to 1).
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_LESS, 240.0f);
    }
}

}  // namespace Quorvan
