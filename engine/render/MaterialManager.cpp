/*
 * Fills materials from text blocks and keeps them, together with private copies, behind owning
 * pointers so that their addresses hold while the lists grow. The block reader works directly on a
 * material already in the list and asks the renderer for shaders and textures as it meets their
 * names, so gManagers->renderer must be set before a file is loaded. Lookups scan in load order,
 * and a failed lookup through getMaterial adds a plain textured material. Changes that concern
 * shaders are applied to both lists, since instances hold their own parameters.
 */
#include "engine/render/MaterialManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Managers.h"
#include "engine/core/TextReader.h"
#include "engine/render/Renderer.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

// Reads one material's block. A block runs from the word after the material's name to its "}" or
// the end of the data. Each word is one turn: it is tested against every keyword in a fixed order;
// a keyword whose word argument it reads makes that argument the word the later keywords of the
// same turn are tested against (so a texture named "outlines" also sets the outlines flag).
// "technique", "pass" and "texture_unit" open nested blocks that apply to the same material; they
// are counted rather than recursed into, so no nesting depth can exhaust the stack.
class BlockReader {
  public:
    BlockReader(TextReader& reader, Material& material)
        : reader_(reader), material_(material), renderer_(gManagers->renderer) {}

    // Depth rises on the keywords, not on "{", which matches no keyword and is passed over. For "{
    // technique { pass { } } }" it goes 0, 1, 2, 1, 0, and the last "}" is met at depth 0 and ends
    // the block.
    void read() {
        int depth = 0;
        std::string word;
        reader_.readWord(word);
        while (!reader_.eof) {
            if (word == "}") {
                if (depth == 0) return;
                --depth;
            } else {
                depth += turn(word);
            }
            reader_.readWord(word);
        }
    }

  private:
    // Texture-unit keywords met before any "texture_unit" read their arguments and change nothing.
    TextureUnit* unit() { return material_.textureUnits.empty() ? nullptr : &material_.textureUnits.back(); }
    float number() { return reader_.readFloat(); }
    void skipNumbers(int count) {
        for (int i = 0; i < count; ++i) reader_.readFloat();
    }

    // One turn on the current word; returns the number of nested blocks it opens.
    int turn(std::string& word) {
        int opened = 0;
        if (word == "technique") ++opened;
        if (word == "pass") ++opened;
        if (word == "texture_unit") {
            // From here on unit() is this new entry, so the unit keywords that follow apply to it
            // until the next "texture_unit".
            material_.textureUnits.emplace_back();
            ++opened;
        }
        if (word == "normal_map")
            if (TextureUnit* u = unit()) u->kind = kUnitNormalMap;
        if (word == "cube")
            if (TextureUnit* u = unit()) u->kind = kUnitCube;
        if (word == "texture") {
            reader_.readWord(word);
            if (TextureUnit* u = unit()) {
                u->textureName = word;
                // The kind is passed as it stands now, so "normal_map" or "cube" must come before
                // "texture" in the unit to affect how the texture is requested.
                u->texture = renderer_->getTextureIndex(word, u->kind);
            }
        }
        if (word == "shader") {
            reader_.readWord(word);
            material_.shader = renderer_->loadShader(word);
        }
        if (word == "normalmaps") material_.normalMaps = true;
        if (word == "scene_blend") {
            reader_.readWord(word);
            if (word == "add") material_.blendMode = kBlendAdd;
            if (word == "modulate") material_.blendMode = kBlendMultiply;
            if (word == "alpha_blend") material_.blendMode = kBlendAlpha;
            if (word == "src_alpha") {
                // "src_alpha" is followed by a second blend word. It is read here so that it does
                // not start a turn of its own.
                reader_.readWord(word);
                material_.blendMode = kBlendAlpha;
            }
            if (word == "specialalpha") material_.blendMode = kBlendAlphaOrAdd;
            material_.blended = true;
            // An alpha-tested material stays in the opaque list as well. "alpha_rejection" sets
            // opaque again, so both flags end up true whichever of the two keywords comes first.
            if (!material_.alphaTest) material_.opaque = false;
        }
        if (word == "alpha_rejection") {
            // The comparison word is read but not evaluated. The number after it is on a 0..255
            // scale: 128 becomes about 0.502.
            reader_.readWord(word);
            material_.alphaThreshold = static_cast<float>(reader_.readInt()) / 255.0f;
            material_.alphaTest = true;
            material_.opaque = true;
        }
        if (word == "cull_hardware") {
            reader_.readWord(word);
            if (word == "none") material_.cullNone = true;
            if (word == "front") material_.cullFront = true;
        }
        if (word == "outlines") material_.outlines = true;
        // These settings have no effect, but their argument must be consumed or it would be taken
        // as the next keyword.
        if (word == "tex_coord_set") reader_.readWord(word);
        if (word == "fog_override") reader_.readWord(word);
        if (word == "lighting") reader_.readWord(word);
        if (word == "depth_bias") material_.depthBias = number();
        if (word == "shadow_shader") {
            reader_.readWord(word);
            material_.shadowShader = renderer_->loadShader(word);
        }
        if (word == "shader_param") {
            reader_.readWord(word);
            material_.setShaderParam(word, number());
        }
        if (word == "shader_param4") {
            reader_.readWord(word);
            // Separate initialisers run from left to right, which keeps the numbers in file order.
            // Reading them inside the call's argument list would leave the order unspecified.
            float x = number(), y = number(), z = number(), w = number();
            material_.setShaderParam4(word, x, y, z, w);
        }
        if (word == "scale") {
            // Both numbers are read before the unit is checked, so the reader stays at the right
            // word even without a unit.
            float u = number(), v = number();
            if (TextureUnit* tu = unit()) {
                tu->scaleU = u;
                tu->scaleV = v;
            }
        }
        if (word == "colour_op") reader_.readWord(word);
        if (word == "scroll_anim") {
            TexAnim anim;
            anim.type = kTexAnimScroll;
            anim.a = number();
            anim.b = number();
            if (TextureUnit* u = unit()) u->animations.push_back(anim);
        }
        if (word == "filtering") {
            reader_.readWord(word);
            if (word == "none")
                if (TextureUnit* u = unit()) u->filtering = 0;
        }
        if (word == "wave_xform") {
            // The arguments go into strings of their own, so word stays "wave_xform" and they are
            // not tested as keywords.
            std::string type, wave;
            reader_.readWord(type);
            reader_.readWord(wave);  // always a sine
            TexAnim anim;
            anim.type = type == "scroll_x"   ? kTexAnimScrollUWave
                        : type == "scroll_y" ? kTexAnimScrollVWave
                        : type == "scale_x"  ? kTexAnimScaleUWave
                        : type == "scale_y"  ? kTexAnimScaleVWave
                                             : kTexAnimNone;
            anim.a = number();
            anim.b = number();
            anim.c = number();
            anim.d = number();
            if (TextureUnit* u = unit()) u->animations.push_back(anim);
        }
        if (word == "ambient")
            for (float& component : material_.colour) component = number();
        if (word == "diffuse" || word == "specular" || word == "emissive") skipNumbers(4);
        // "alpha_as_spec_map", "cast_shadows", "recieve_shadows" and "use_vertex_colors" take no
        // argument and change nothing.
        return opened;
    }

    TextReader& reader_;
    Material& material_;
    Renderer* renderer_;
};

}  // namespace

MaterialManager::MaterialManager() = default;

MaterialManager::~MaterialManager() = default;

// Words outside a block are skipped until the next "material". Reaching the end of the data, even
// inside a block, still counts as success.
bool MaterialManager::loadMaterialFile(const std::string& name) {
    std::FILE* file = Platform::openDataFile("data/materials/" + name + ".material", "rb");
    if (!file) return false;
    std::unique_ptr<TextReader> reader(TextReader::open(file));
    std::string word;
    while (true) {
        reader->readWord(word);
        if (reader->eof) break;
        if (word != "material") continue;
        auto material = std::make_unique<Material>();
        reader->readWord(material->name);
        // Moving the unique_ptr into the list leaves the object where it is, so this reference
        // stays valid while the block is read.
        Material& filled = *material;
        materials.push_back(std::move(material));
        BlockReader(*reader, filled).read();
    }
    return true;
}

Material* MaterialManager::findMaterial(const std::string& name) {
    for (const auto& material : materials)
        if (material->name == name) return material.get();
    return nullptr;
}

// The plain material made on a miss stays in the list and hides one of the same name loaded later.
// Files should therefore be loaded before their names are first looked up.
Material* MaterialManager::getMaterial(const std::string& name) {
    if (Material* found = findMaterial(name)) return found;
    auto material = std::make_unique<Material>();
    material->name = name;
    material->textureUnits.emplace_back();
    material->textureUnits.back().setTexture(name);
    materials.push_back(std::move(material));
    return materials.back().get();
}

Material* MaterialManager::createInstance(const std::string& name) {
    Material* source = findMaterial(name);
    if (!source) return nullptr;
    // The copy has its own texture units, animations and parameters, so changes to the instance
    // and to the named material no longer reach each other.
    auto copy = std::make_unique<Material>(*source);
    // The copied locations may already be resolved for the source; resetting them makes the copy
    // look up its own.
    for (ShaderParam& param : copy->shaderParams) param.location = kParamLocationUnresolved;
    instances.push_back(std::move(copy));
    return instances.back().get();
}

// The instance is matched by address and destroyed at once, so no submesh may still point to it.
// Erasing shifts only the owning pointers; the other instances keep their addresses.
void MaterialManager::releaseInstance(Material* instance) {
    auto found =
        std::find_if(instances.begin(), instances.end(),
                     [instance](const std::unique_ptr<Material>& held) { return held.get() == instance; });
    if (found != instances.end()) instances.erase(found);
}

// Only materials present at the time of the call are reached; one loaded later has to be given the
// offset by another call.
void MaterialManager::setSketchOffset(int shader, float x, float y, float z, float w) {
    for (auto* list : {&materials, &instances})
        for (const auto& material : *list)
            if (material->shader == shader) material->setShaderParam4("sketchOffset", x, y, z, w);
}

void MaterialManager::invalidateShaderParams() {
    // Locations of -1 are reset too, because a newly built program may have a uniform that the old
    // one lacked.
    for (auto* list : {&materials, &instances})
        for (const auto& material : *list)
            for (ShaderParam& param : material->shaderParams) param.location = kParamLocationUnresolved;
}

}  // namespace Quorvan
