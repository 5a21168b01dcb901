#pragma once
// One shader file built into a GLSL program in up to five variants (the numbers of shadows and
// lights patched into the source). Records live by value in the renderer's shader table, so a
// record owns no GL object through its destructor: release() deletes them explicitly.

#include <string>

namespace Quorvan {

// Index into one variant's table of uniform locations.
enum ShaderUniform : int {
    kUniformTex = 0,     // "tex", then "tex1" .. "tex7" at 1 .. 7
    kUniformParam0 = 8,  // "param0" .. "param7" at 8 .. 15
    kUniformShadowTex = 16,
    kUniformShadowTexSize = 17,
    kUniformShadowScale = 18,
    kUniformShadowRange = 19,
    kUniformShadowStart = 20,
    kUniformShadowMatrices = 21,
    kUniformShadowOpacity = 22,
    kUniformSkinMatrices = 23,
    kUniformSupportSkinMatrices = 24,
    kUniformBajsSkinMatrices = 25,
    kUniformBajs2SkinMatrices = 26,
    kUniformTime = 27,
    kUniformResScale = 28,
    kUniformAlphaCol = 29,
    kUniformBaseColor = 30,
    kUniformProjMatrix = 31,
    kUniformModMatrix = 32,
    kUniformNormalMatrix = 33,
    kUniformCount = 34,
};

// The uniform names in table order.
extern const char* const kShaderUniformNames[kUniformCount];

constexpr int kShaderVariantSlots = 20;
constexpr int kShaderVariantCount = 5;

struct ShaderProgram {
    bool loaded = false;
    unsigned int currentProgram = 0;
    int currentVariant = 0;
    std::string name;
    int uniforms[kShaderVariantSlots][kUniformCount] = {};
    unsigned int programs[kShaderVariantSlots] = {};
    unsigned int pixelShaders[kShaderVariantSlots] = {};
    unsigned int vertexShaders[kShaderVariantSlots] = {};
    unsigned int geometryShaders[kShaderVariantSlots] = {};
    bool hasVariants = false;
    bool failed = false;

    // Fills this record from the file of that name, looked for first in the prefix's sub-folder.
    void load(const std::string& shaderName, const std::string& prefix);
    // Builds this record again from its stored name (after a shader-set or video-mode change).
    void ensureLoaded(const std::string& prefix);
    // Selects the variant for that many shadow-casting lights (clamped to 0..4; 0 without variants).
    void selectVariant(int count);
    // Deletes every GL object this record built (all variants) and marks it not loaded, so the
    // current program is 0 until the next successful load.
    void release();
    // Location of a uniform in the current variant's program (-1 when it has none or the record
    // is not loaded).
    int uniform(ShaderUniform which) const { return loaded ? uniforms[currentVariant][which] : -1; }

    // Fills one table of kUniformCount locations from one program.
    static void lookupUniforms(unsigned int program, int* table);

  private:
    // Reads, compiles and links the stored name under the prefix; the failed flag tells the result.
    void build(const std::string& prefix);
};

}  // namespace Quorvan
