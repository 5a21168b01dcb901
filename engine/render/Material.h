#pragma once
// Material: how a surface is drawn — shader, texture units with their texture animations,
// blending, alpha test, culling, depth bias, base colour and named shader parameters.
//
// Materials are read from ".material" files or made on first lookup by the MaterialManager, which
// owns them (and the instances, private copies for one object) at stable addresses: callers keep
// Material pointers for as long as the manager lives. Binding for drawing is
// GlRenderer::setMaterial.

#include <string>
#include <vector>

namespace Quorvan {

// Texture animation types.
enum TexAnimType : int {
    kTexAnimNone = 0,    // a "wave_xform" of an unknown type: no effect
    kTexAnimScroll = 1,  // "scroll_anim": a = u speed, b = v speed, per second
    kTexAnimScrollUWave = 0x110,
    kTexAnimScrollVWave = 0x111,
    kTexAnimScaleUWave = 0x120,
    kTexAnimScaleVWave = 0x121,
};

struct TexAnim {
    int type = kTexAnimNone;
    // Waves: a = base, b = frequency, c = phase, d = amplitude.
    float a = 0, b = 0, c = 0, d = 0;
};

// Texture-unit kinds.
enum TextureUnitKind : int { kUnitPlain = 0, kUnitNormalMap = 1, kUnitCube = 2 };

struct TextureUnit {
    int texture = -1;  // texture handle
    float scaleU = 1, scaleV = 1;
    // A fixed offset of the texture coordinates; game objects change it to scroll a texture.
    float scrollU = 0, scrollV = 0;
    int filtering = 1;  // 0: nearest
    int kind = kUnitPlain;
    std::string textureName;
    std::vector<TexAnim> animations;

    // Shows the 2D texture of that name (loaded on first use).
    void setTexture(const std::string& name);
};

// A shader parameter's location still to be looked up in the bound program.
constexpr int kParamLocationUnresolved = -2;

struct ShaderParam {
    std::string name;
    float value = 0;  // one component
    bool fourComponents = false;
    float values[4] = {};
    // kParamLocationUnresolved, -1 when the program has no such uniform, else the uniform location.
    int location = kParamLocationUnresolved;
};

class Material {
  public:
    std::string name;
    int blendMode = 0;  // 0 opaque, 1 add, 2 modulate, 3 alpha, 10 special alpha
    float depthBias = 0;
    int shadowShader = -1;  // read, never bound by this system's drawing
    bool alphaTest = false;
    bool cullNone = false;
    bool cullFront = false;
    float alphaThreshold = 0.5f;     // the alpha-test reference, 0..1
    float colour[4] = {1, 1, 1, 1};  // base colour, sent to the shader as "basecolor"
    bool outlines = false;           // drawn a second time with the material "edge"
    int shader = -1;                 // shader handle
    bool normalMaps = false;
    bool blended = false;                   // belongs to the transparent list
    bool opaque = true;                     // belongs to the opaque list (both flags: drawn in both)
    std::vector<TextureUnit> textureUnits;  // unit i is GL texture unit i
    std::vector<ShaderParam> shaderParams;  // in order of first setting

    // Sets a one-component parameter, appending it (unresolved) the first time.
    void setShaderParam(const std::string& paramName, float value);
    // Sets a four-component parameter, appending it (unresolved) the first time.
    void setShaderParam4(const std::string& paramName, float x, float y, float z, float w);
    // The parameter of that name, or null.
    ShaderParam* findShaderParam(const std::string& paramName);
};

// The texture transform of a unit at time t (seconds of the timer "main"): a texture coordinate is
// first scaled, then offset. It is the GL texture matrix the unit is bound with.
struct TextureTransform {
    float scaleU = 1, scaleV = 1;
    float offsetU = 0, offsetV = 0;
};
TextureTransform textureTransform(const TextureUnit& unit, double t);

}  // namespace Quorvan
