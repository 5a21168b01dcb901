#pragma once
// MaterialManager: the materials by name, the material instances and (with the GUI part) the fonts.
//
// Contract:
// - Materials live from their load or first lookup to the end of the run, instances from
//   createInstance to releaseInstance; both at stable addresses, so callers keep the pointers.
// - Names match exactly and case-sensitively; the first material of a name wins.
// - Shader parameter locations are cached per material and invalidated together whenever the
//   renderer deletes its programs.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Material.h"

namespace Quorvan {

class MaterialManager {
  public:
    MaterialManager();
    ~MaterialManager();
    MaterialManager(const MaterialManager&) = delete;
    MaterialManager& operator=(const MaterialManager&) = delete;

    // Reads "data/materials/" + name + ".material" and appends its materials; false, adding
    // nothing, when the file cannot be opened.
    bool loadMaterialFile(const std::string& name);
    // The first material of that name; on a miss, a new plain material of that name showing the
    // texture of the same name. Never null.
    Material* getMaterial(const std::string& name);
    // The first material of that name, or null (no plain material is made).
    Material* findMaterial(const std::string& name);
    // A private copy of the named material for one object, or null when no material of that name
    // exists yet. The copy's parameter locations start unresolved.
    Material* createInstance(const std::string& name);
    // Destroys an instance made by createInstance; any other pointer is ignored.
    void releaseInstance(Material* instance);
    // Every material and instance drawn with that shader gets "sketchOffset" = (x, y, z, w).
    void setSketchOffset(int shader, float x, float y, float z, float w);
    // Every material re-resolves its uniform locations at its next binding.
    void invalidateShaderParams();

    std::vector<std::unique_ptr<Material>> materials;  // load order
    std::vector<std::unique_ptr<Material>> instances;

    // ---- Fonts --------------------------------------------------------------------------------------
    // Filled once by loadFonts at start and never changed afterwards; text objects keep pointers.

    // Reads a font description file (Game: "data/sample.fnt") and appends its fonts; nothing when
    // the file cannot be opened. Each font's glyphs may be measured from its marked image.
    void loadFonts(const std::string& path);
    // The first font of that name, or null.
    Font* getFont(const std::string& name);
    // Measures the listed glyphs from "data/textures/" + source + "copy.tga" and writes them as
    // "data/" + name + ".tempfont"; nothing when the marked image is missing or unreadable.
    void generateFont(Font& font, const std::vector<unsigned char>& characters);

    std::vector<std::unique_ptr<Font>> fonts;  // description order
};

}  // namespace Quorvan
