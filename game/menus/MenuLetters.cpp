/*
 * Builds a word as a list of letter units that all start at one point, and takes it down again.
 * The letters are not moved here; letterArrival only gives the fraction to place them by.
 */
#include "game/menus/MenuLetters.h"

#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/menus/MenuServices.h"

std::vector<Quorvan::Unit*> createLetterWord(const std::string& meshPrefix, int count, Quorvan::Vec3 at,
                                             float scale) {
    using namespace Quorvan;
    std::vector<Unit*> letters;
    Scene* scene = menuScene();
    for (int i = 0; i < count; ++i) {
        Unit* letter = scene->createUnit(meshPrefix + std::to_string(i + 1), at, Quat{});
        letter->scale = Vec3{scale, scale, scale};
        // Must come before the tint, which is written into the material itself and would otherwise
        // colour whatever shares it.
        letter->makeMaterialsUnique();
        for (SubMeshInstance& submesh : letter->submeshes) {
            if (!submesh.material) continue;
            const float tint[4] = {1.0f, 0.75f, 0.7f, 1.0f};
            for (int c = 0; c < 4; ++c) submesh.material->colour[c] = tint[c];
        }
        letters.push_back(letter);
    }
    return letters;
}

void destroyLetterWord(std::vector<Quorvan::Unit*>& letters) {
    Quorvan::Scene* scene = menuScene();
    for (Quorvan::Unit* letter : letters) scene->destroyUnit(letter);
    letters.clear();
}

// At clock 0.1 letter 2 gives 0.4 - 0.2 = 0.2.
float letterArrival(float clock, int i) {
    return Quorvan::floatClamp(4.0f * clock - 0.1f * static_cast<float>(i), 0.0f, 1.0f);
}
