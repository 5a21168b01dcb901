#pragma once
// Software skinning of one submesh instance: the skinned vertex store each instance owns, and the
// skinning that rewrites it from the instance's skeleton palette. Unit::update calls it once per
// update counter value; it reads the instance's skin arrays and skeleton, which belong to the mesh and
// the unit, and keeps pointers into them only as the key of its cached plan.

#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {

struct SubMeshInstance;

// The software-skinned vertices of one submesh instance: per vertex its position and normal
// (stride 2), or its position and two tangent axes (stride 3, for normal-mapped materials).
// Sized once at construction and rewritten in place.
class SkinnedSubmesh {
  public:
    // Entry i of the store (entry 2v is vertex v's position with stride 2); (0, 0, 0) for an
    // index outside the store, which is empty for a unit without skeleton.
    Vec3 getVertex(int i) const;
    // Skins the instance's vertices with its skeleton's palette. Pairs whose bone is not in the
    // skeleton are skipped; a vertex left with no pair at all keeps its bind position.
    void skin(const SubMeshInstance& instance);
    // The same, leaving each store of `alike` (instances that skin alike: the same skeleton, skin
    // binding, vertex arrays, stride and store size) equal to this store afterwards, as a copy
    // would; every skinned entry is written to all stores at once.
    void skin(const SubMeshInstance& instance, SkinnedSubmesh* const* alike, int alikeCount);
    int size() const { return static_cast<int>(entries.size()); }
    bool empty() const { return entries.empty(); }

    std::vector<Vec3> entries;
    int stride = 0;  // 0 (no store), 2 or 3

  private:
    // The skin pairs decoded once into runs of vertices that share one blend matrix: a bone's
    // skinning matrix, the identity, or the blend of one distinct weight group. The mesh's skin
    // arrays never change once loaded, so the decoding holds while the instance's binding, the
    // skeleton's bone count, the vertex positions and the store size stay what they were when it
    // was made.
    struct Run {
        int matrix = 0;  // a bone, then the identity, then the weight groups
        int first = 0;   // first vertex; the run's vertices follow one another
        int count = 0;
    };
    struct Group {
        int first = 0;  // its pairs: [first, end)
        int end = 0;
    };
    bool planFits(const SubMeshInstance& instance, int bones, int vertices) const;
    void makePlan(const SubMeshInstance& instance, int bones, int vertices);

    const float* planPositions_ = nullptr;
    bool finitePositions_ = false;  // every position of the plan's vertices: w comes out exact
    const int* planPairs_ = nullptr;
    const float* planWeights_ = nullptr;
    int planPairCount_ = -1;
    int planBones_ = -1;
    int planVertices_ = -1;
    std::vector<Run> runs_;
    std::vector<int> usedBones_;  // the bones a run or a weight group reads, each once
    std::vector<Group> groups_;   // one per distinct weight group
    struct Span {
        int first = 0;
        int count = 0;
    };
    std::vector<Span> unwritten_;  // store entries no run writes
};

}  // namespace Quorvan
