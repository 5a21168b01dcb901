#pragma once
// The 3D letter words of the title, pause and stage-clear screens: one unit per letter mesh
// ("title/title_letter1", "title/title_letter2", ...) in the menu scene, scaled alike, each with
// materials of its own tinted (1, 0.75, 0.7, 1). Letter i of a word flies in over 0.25 s,
// 0.025 s after letter i - 1.
//
// The menu that makes a word owns its units and destroys them (destroyLetterWord) in its
// destructor; the menu scene lives as long as the menu stack.

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {
class Unit;
}

// count letters of meshPrefix + (i + 1), every one at `at` with the identity rotation.
std::vector<Quorvan::Unit*> createLetterWord(const std::string& meshPrefix, int count, Quorvan::Vec3 at,
                                             float scale);
// Destroys the letters in the menu scene and empties the list.
void destroyLetterWord(std::vector<Quorvan::Unit*>& letters);
// How far letter i has come in at clock seconds: clamp(4 x clock - 0.1 x i, 0, 1).
float letterArrival(float clock, int i);
