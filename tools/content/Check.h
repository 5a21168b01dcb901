#pragma once
// The table checker: one mesh row against the mesh the engine's own reader made of its file (with
// the skeleton file it names). Each problem is one line; none means the row holds.
//
// A row holds when its submeshes are there in its order, each a defined material or a plain
// texture that exists; a skinned row's drawn submeshes follow bones (the skinning places no other
// vertex); its skeleton is the file it names, with the bone 0 it names, every bone it looks up
// (findBone), at least the bones it addresses by index, true paths (a name with "|" has the path
// without its last level as its parent), every animation it asks for (getAnimation), none that it
// excludes, and every track of every animation either empty or of three keys or more with
// distinct, rising times; and its mesh box times its unit scale encloses its hit box (for a
// character modelled facing +z its z range encloses the hit box's x range, the box being the one
// of the character facing +x).
//
// Skeleton lookups go through a Quorvan::Skeleton, which reads the "main" timer: the engine's
// managers must exist.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/MeshFile.h"
#include "tools/content/Table.h"

namespace Content {

// True when a submesh name is drawable: a material of the three material files, or a texture file.
using MaterialCheck = std::function<bool(const std::string& name)>;

std::vector<std::string> checkMesh(const MeshRow& row, const Quorvan::MeshData& mesh,
                                   const MaterialCheck& materialExists);

}  // namespace Content
