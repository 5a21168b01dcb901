// Material binding for mesh drawing until the material part lands with its full binding
// (texture units and their texture matrices): shader and parameters, base colour, culling, depth
// bias, blending and alpha test. The whole file goes when the full binding arrives.
#include <GL/glew.h>

#include "engine/render/GlRenderer.h"
#include "engine/render/MaterialManager.h"

namespace Quorvan {

void GlRenderer::setMaterial(Material* material) {
    if (!material) return;
    disableTextureUnits();
    glCullFace(GL_BACK);
    bindShader(material->shader);
    ShaderProgram* program = shaderRecord(currentShader);
    if (program && program->loaded) {
        for (ShaderParam& param : material->shaderParams) {
            if (param.location == -2) param.location = getUniformLoc(program->currentProgram, param.name.c_str());
            if (param.fourComponents)
                glUniform4f(param.location, param.values[0], param.values[1], param.values[2], param.values[3]);
            else
                glUniform1f(param.location, param.value);
        }
        const float* c = material->colour;
        int baseColor = program->uniform(kUniformBaseColor);
        if (baseColor != -1) {
            glUniform4f(baseColor, c[0], c[1], c[2], c[3]);
            int alphaCol = program->uniform(kUniformAlphaCol);
            if (alphaCol != -1) glUniform4f(alphaCol, 0.84f * c[0], 0.65f * c[1], 0.62f * c[2], c[3]);
        }
    }
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glCullFace(material->cullFront ? GL_FRONT : GL_BACK);
    if (material->cullNone)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (material->depthBias > 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0, -2000 * material->depthBias);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    setBlendMode(material->blendMode, material->alphaTest, material->alphaThreshold, true);
    if (material->blended && material->opaque && material->blendMode != 0) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_LESS, 240.0f);
    }
}

}  // namespace Quorvan
