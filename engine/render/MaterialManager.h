#pragma once
// MaterialManager: materials by name, material instances and fonts.
//
// Until the material files and binding land, this holds the least the scene needs: materials by
// name (a name without a definition becomes a plain material), private instances and named
// shader parameters. Pointers stay valid for the whole run.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {

struct ShaderParam {
    std::string name;
    float value = 0;
    bool fourComponents = false;
    float values[4] = {0, 0, 0, 0};
    int location = -2;  // -2: look up at the next bind; -1: the program has none
};

class Material {
public:
    std::string name;
    int blendMode = 0;
    float depthBias = 0;
    int shadowShader = -1;
    bool alphaTest = false;
    bool cullNone = false;
    bool cullFront = false;
    float alphaThreshold = 0.5f;
    float colour[4] = {1, 1, 1, 1};
    bool outlines = false;
    int shader = -1;
    bool normalMaps = false;
    bool blended = false;
    bool opaque = true;  // belongs to the opaque list
    std::vector<ShaderParam> shaderParams;

    void setShaderParam(const std::string& paramName, float value);
    void setShaderParam4(const std::string& paramName, float x, float y, float z, float w);
    // The parameter of that name, or null.
    const ShaderParam* findShaderParam(const std::string& paramName) const;
};

class MaterialManager {
public:
    MaterialManager() = default;
    // The first material of that name; a name without one becomes a plain material.
    Material* getMaterial(const std::string& name);
    // A private copy of the named material, or null when no material has that name.
    Material* createInstance(const std::string& name);
    void releaseInstance(Material* instance);
    // Every material re-resolves its uniform locations at its next binding.
    void invalidateShaderParams();
    // Gives every material and instance drawn with that shader new sketch line offsets.
    void setSketchOffset(int shader, float x, float y, float z, float w);

    std::list<std::unique_ptr<Material>> materials;
    std::list<std::unique_ptr<Material>> instances;
};

}  // namespace Quorvan
