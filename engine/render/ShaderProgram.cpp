/*
 * Keeps a shader record in step with its GL objects. A build clears the record, lets ShaderLoader
 * fill in the shaders and programs, then reads the uniform locations of each built variant. Only
 * after all of that does the record count as loaded. Releasing it keeps the name, so ensureLoaded
 * can build it again later.
 */
#include "engine/render/ShaderProgram.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/render/ShaderLoader.h"

namespace Quorvan {

// clang-format off
const char* const kShaderUniformNames[kUniformCount] = {
    "tex", "tex1", "tex2", "tex3", "tex4", "tex5", "tex6", "tex7",
    "param0", "param1", "param2", "param3", "param4", "param5", "param6", "param7",
    "shadowTex", "shadowTexSize", "shadow_scale", "shadow_range", "shadow_start", "shadowMatrices",
    "shadow_opacity", "SkinMatrices", "SupportSkinMatrices", "BajsSkinMatrices", "Bajs2SkinMatrices",
    "time", "resScale", "alphaCol", "basecolor", "ProjMatrix", "ModMatrix", "NormalMatrix",
};
// clang-format on

void ShaderProgram::load(const std::string& shaderName, const std::string& prefix) {
    name = shaderName;
    build(prefix);
}

void ShaderProgram::ensureLoaded(const std::string& prefix) {
    if (!loaded) build(prefix);
}

void ShaderProgram::build(const std::string& prefix) {
    release();
    ShaderLoader loader(*this, prefix);
    if (!loader.run(name)) {
        // Nothing of a failed build is kept, so a retry every bind leaks nothing.
        release();
        failed = true;
        return;
    }
    failed = false;
    // The loader has set hasVariants by now; both this selection and the number of uniform tables
    // filled below depend on it.
    selectVariant(0);
    int built = hasVariants ? kShaderVariantCount : 1;
    for (int v = 0; v < built; ++v) lookupUniforms(programs[v], uniforms[v]);
    loaded = true;
}

void ShaderProgram::selectVariant(int count) {
    // With variants, a count of 7 gives variant 4 and a count of -1 gives variant 0.
    currentVariant = hasVariants ? std::clamp(count, 0, kShaderVariantCount - 1) : 0;
    currentProgram = programs[currentVariant];
}

void ShaderProgram::release() {
    for (int v = 0; v < kShaderVariantSlots; ++v) {
        if (programs[v]) glDeleteProgram(programs[v]);
        if (vertexShaders[v]) glDeleteShader(vertexShaders[v]);
        if (geometryShaders[v]) glDeleteShader(geometryShaders[v]);
        if (pixelShaders[v]) glDeleteShader(pixelShaders[v]);
        // Zeroing the names lets release run again without deleting anything twice, and leaves
        // empty slots for the next build.
        programs[v] = vertexShaders[v] = geometryShaders[v] = pixelShaders[v] = 0;
    }
    loaded = false;
    currentProgram = 0;
    currentVariant = 0;
}

void ShaderProgram::lookupUniforms(unsigned int program, int* table) {
    for (int i = 0; i < kUniformCount; ++i) table[i] = glGetUniformLocation(program, kShaderUniformNames[i]);
}

}  // namespace Quorvan
