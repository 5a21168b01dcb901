#include "engine/render/MaterialManager.h"

namespace Quorvan {

void Material::setShaderParam(const std::string& paramName, float value) {
    for (ShaderParam& param : shaderParams)
        if (param.name == paramName) {
            param.value = value;
            param.fourComponents = false;
            return;
        }
    ShaderParam param;
    param.name = paramName;
    param.value = value;
    shaderParams.push_back(param);
}

void Material::setShaderParam4(const std::string& paramName, float x, float y, float z, float w) {
    ShaderParam* found = nullptr;
    for (ShaderParam& param : shaderParams)
        if (param.name == paramName) found = &param;
    if (!found) {
        shaderParams.push_back(ShaderParam{});
        found = &shaderParams.back();
        found->name = paramName;
    }
    found->value = 0;
    found->fourComponents = true;
    found->values[0] = x, found->values[1] = y, found->values[2] = z, found->values[3] = w;
}

const ShaderParam* Material::findShaderParam(const std::string& paramName) const {
    for (const ShaderParam& param : shaderParams)
        if (param.name == paramName) return &param;
    return nullptr;
}

Material* MaterialManager::getMaterial(const std::string& name) {
    for (const auto& material : materials)
        if (material->name == name) return material.get();
    materials.push_back(std::make_unique<Material>());
    materials.back()->name = name;
    return materials.back().get();
}

Material* MaterialManager::createInstance(const std::string& name) {
    for (const auto& material : materials)
        if (material->name == name) {
            instances.push_back(std::make_unique<Material>(*material));
            for (ShaderParam& param : instances.back()->shaderParams) param.location = -2;
            return instances.back().get();
        }
    return nullptr;
}

void MaterialManager::releaseInstance(Material* instance) {
    for (auto it = instances.begin(); it != instances.end(); ++it)
        if (it->get() == instance) {
            instances.erase(it);
            return;
        }
}

void MaterialManager::invalidateShaderParams() {
    for (const auto& material : materials)
        for (ShaderParam& param : material->shaderParams) param.location = -2;
    for (const auto& material : instances)
        for (ShaderParam& param : material->shaderParams) param.location = -2;
}

void MaterialManager::setSketchOffset(int shader, float x, float y, float z, float w) {
    for (const auto& material : materials)
        if (material->shader == shader) material->setShaderParam4("sketchOffset", x, y, z, w);
    for (const auto& material : instances)
        if (material->shader == shader) material->setShaderParam4("sketchOffset", x, y, z, w);
}

}  // namespace Quorvan
