// Placeholder until the shader loader lands: every load fails as a missing file does.
#include "engine/render/ShaderProgram.h"

namespace Quorvan {

const char* const kShaderUniformNames[kUniformCount] = {};

void ShaderProgram::load(const std::string& shaderName, const std::string&) {
    name = shaderName;
    loaded = false;
    failed = true;
}

void ShaderProgram::ensureLoaded(const std::string& prefix) { load(name, prefix); }

void ShaderProgram::selectVariant(int) { currentVariant = 0; }

void ShaderProgram::release() { loaded = false; }

}  // namespace Quorvan
