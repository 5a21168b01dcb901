#include "engine/scene/Skinning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QV_SKIN_AVX 1
#endif

#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"

namespace Quorvan {

Vec3 SkinnedSubmesh::getVertex(int i) const {
    if (i < 0 || i >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(i)];
}

namespace {

// Four floats worked on at once. Matrices are taken apart into their columns, so a matrix times
// a point is four products and three sums per vertex, in the same order as row by row: the results
// are the same to the last bit.
typedef float Lanes __attribute__((vector_size(16)));

struct Columns {
    Lanes c[4];
};

inline Lanes splat(float v) {
    return Lanes{v, v, v, v};
}

inline void toColumns(Columns& out, const Mat4& m) {
    for (int c = 0; c < 4; ++c) out.c[c] = Lanes{m.m[c], m.m[4 + c], m.m[8 + c], m.m[12 + c]};
}

// The blend matrix of one vertex's group, pairs [i, end): the identity, or zero when the first
// pair whose bone exists has a positive weight (a group with no such pair keeps the identity). A
// weight of 1 or more replaces what was summed; a weight between 0 and 1 adds its share of the
// bone. Returns the palette entry, the identity or sum, whichever holds the result.
const Columns* blendGroup(const int* pairs, const float* weights, int i, int end, const Columns* palette,
                          int bones, const Columns* identity, Columns& sum) {
    const Columns* blend = identity;
    bool startsAtZero = false;
    bool decided = false;
    for (int j = i; j < end; ++j) {
        const int bone = pairs[2 * j + 1];
        if (bone < 0 || bone >= bones) continue;
        const float w = weights[j];
        if (!decided) {
            decided = true;
            startsAtZero = w > 0;
        }
        if (w >= 1) {
            blend = &palette[bone];
            startsAtZero = false;
        } else if (w > 0) {
            const Columns& p = palette[bone];
            const Lanes k = splat(w);
            if (blend == &sum) {
                for (int c = 0; c < 4; ++c) sum.c[c] += k * p.c[c];
            } else if (startsAtZero) {
                for (int c = 0; c < 4; ++c) sum.c[c] = k * p.c[c];
                blend = &sum;
            } else {
                for (int c = 0; c < 4; ++c) sum.c[c] = blend->c[c] + k * p.c[c];
                blend = &sum;
            }
            startsAtZero = false;
        }
    }
    return blend;
}

// m times the point (x, y, z, 1), then the divide by w, which normalises the blend by the sum of
// the weights.
// With `exact` (an affine matrix over finite points) w is 1 and is not looked at.
inline Lanes transformPoint(const Lanes& c0, const Lanes& c1, const Lanes& c2, const Lanes& c3,
                            const float* p, bool exact = false) {
    Lanes h = c0 * splat(p[0]) + c1 * splat(p[1]) + c2 * splat(p[2]) + c3;
    if (!exact && h[3] != 1) h /= splat(h[3]);  // dividing by 1 changes nothing
    return h;
}

inline Lanes rotateVector(const Lanes& c0, const Lanes& c1, const Lanes& c2, const float* n) {
    return c0 * splat(n[0]) + c1 * splat(n[1]) + c2 * splat(n[2]);
}

}  // namespace

bool SkinnedSubmesh::planFits(const SubMeshInstance& instance, int bones, int vertices) const {
    return planPositions_ == instance.submesh->positions && planPairs_ == instance.skinPairs &&
           planWeights_ == instance.skinWeights && planPairCount_ == instance.skinPairCount &&
           planBones_ == bones && planVertices_ == vertices;
}

void SkinnedSubmesh::makePlan(const SubMeshInstance& instance, int bones, int vertices) {
    planPositions_ = instance.submesh->positions;
    finitePositions_ = true;
    for (int i = 0; i < 3 * vertices; ++i)
        if (!std::isfinite(planPositions_[i])) finitePositions_ = false;
    planPairs_ = instance.skinPairs;
    planWeights_ = instance.skinWeights;
    planPairCount_ = instance.skinPairCount;
    planBones_ = bones;
    planVertices_ = vertices;
    runs_.clear();
    groups_.clear();

    const int* pairs = instance.skinPairs;
    const float* weights = instance.skinWeights;
    const int count = instance.skinPairCount;
    // Groups of the same bones and weights (compared bit for bit) blend to the same matrix.
    std::map<std::vector<std::uint32_t>, int> distinct;
    std::vector<std::uint32_t> key;
    int i = 0;
    while (i < count) {
        const int v = pairs[2 * i];
        int end = i + 1;
        while (end < count && pairs[2 * end] == v) ++end;
        int matrix;
        const int only = pairs[2 * i + 1];
        if (end == i + 1 && only >= 0 && only < bones && weights[i] >= 1) {
            matrix = only;  // the usual group: one pair on one whole bone
        } else {
            key.clear();
            for (int j = i; j < end; ++j) {
                std::uint32_t bits;
                std::memcpy(&bits, &weights[j], sizeof bits);
                key.push_back(static_cast<std::uint32_t>(pairs[2 * j + 1]));
                key.push_back(bits);
            }
            auto [it, added] = distinct.emplace(key, static_cast<int>(groups_.size()));
            if (added) groups_.push_back(Group{i, end});
            matrix = bones + 1 + it->second;
        }
        i = end;
        if (v < 0 || v >= vertices) continue;
        if (!runs_.empty() && runs_.back().matrix == matrix && runs_.back().first + runs_.back().count == v)
            ++runs_.back().count;
        else
            runs_.push_back(Run{matrix, v, 1});
    }

    // Only the bones that runs and weight groups read are taken apart at each skinning.
    std::vector<char> used(static_cast<std::size_t>(bones), 0);
    for (const Run& run : runs_)
        if (run.matrix < bones) used[static_cast<std::size_t>(run.matrix)] = 1;
    for (const Group& group : groups_)
        for (int j = group.first; j < group.end; ++j) {
            const int bone = pairs[2 * j + 1];
            if (bone >= 0 && bone < bones) used[static_cast<std::size_t>(bone)] = 1;
        }
    usedBones_.clear();
    for (int b = 0; b < bones; ++b)
        if (used[static_cast<std::size_t>(b)]) usedBones_.push_back(b);

    // The entries no run writes, for stores that are to equal this one.
    unwritten_.clear();
    const int size = static_cast<int>(entries.size());
    std::vector<char> written(static_cast<std::size_t>(size), 0);
    for (const Run& run : runs_)
        std::fill_n(written.begin() + static_cast<std::ptrdiff_t>(stride) * run.first,
                    static_cast<std::ptrdiff_t>(stride) * run.count, 1);
    for (int e = 0; e < size;) {
        if (written[static_cast<std::size_t>(e)]) {
            ++e;
            continue;
        }
        int end = e + 1;
        while (end < size && !written[static_cast<std::size_t>(end)]) ++end;
        unwritten_.push_back(Span{e, end - e});
        e = end;
    }
}

void SkinnedSubmesh::skin(const SubMeshInstance& instance) {
    skin(instance, nullptr, 0);
}

namespace {

// Up to this many stores are written at once; further alike stores take a copy.
constexpr int kMaxStores = 4;

#if defined(__SSE2__)
// Four vertices at a time, one per lane: the blend matrix's elements each in all four lanes, row
// by row (16 values), so that a row times the four points is the same products and sums per
// vertex as transformPoint and rotateVector make.
struct Splats {
    __m128 e[16];  // element (r, c) at 4r + c
};

inline void splatMatrix(Splats& out, const Columns& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.e[4 * r + c] = _mm_set1_ps(m.c[c][r]);
}

// x, y and z of four points stored one after another, three floats each.
inline void loadFour(const float* p, __m128& x, __m128& y, __m128& z) {
    const __m128 a = _mm_loadu_ps(p);      // x0 y0 z0 x1
    const __m128 b = _mm_loadu_ps(p + 4);  // y1 z1 x2 y2
    const __m128 c = _mm_loadu_ps(p + 8);  // z2 x3 y3 z3
    const __m128 x23 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2));
    x = _mm_shuffle_ps(a, x23, _MM_SHUFFLE(2, 0, 3, 0));
    const __m128 y01 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1));
    const __m128 y23 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3));
    y = _mm_shuffle_ps(y01, y23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 z01 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2));
    const __m128 z23 = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0));
    z = _mm_shuffle_ps(z01, z23, _MM_SHUFFLE(2, 0, 2, 0));
}

// The position and normal entries of four vertices into every store. `affine`: the matrix's last
// row is (0, 0, 0, 1), so every finite point's w is exactly 1 and the divide is never needed.
template <bool affine>
inline void skinFour(const Splats& m, const float* p, const float* n, Vec3* const* out, int stores,
                     std::size_t at) {
    __m128 x, y, z;
    loadFour(p, x, y, z);
    // Row by row, written out so that the rows stay in registers (a loop over them goes through
    // memory, and the divide then waits on those stores).
    auto row = [&](int r) {
        return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m.e[4 * r], x), _mm_mul_ps(m.e[4 * r + 1], y)),
                                     _mm_mul_ps(m.e[4 * r + 2], z)),
                          m.e[4 * r + 3]);
    };
    __m128 h0 = row(0), h1 = row(1), h2 = row(2);
    if (!affine) {
        const __m128 h3 = row(3);
        // Dividing by a w of 1 changes nothing, so all four lanes are divided when one needs it.
        if (_mm_movemask_ps(_mm_cmpneq_ps(h3, _mm_set1_ps(1))) != 0) {
            h0 = _mm_div_ps(h0, h3);
            h1 = _mm_div_ps(h1, h3);
            h2 = _mm_div_ps(h2, h3);
        }
    }
    loadFour(n, x, y, z);
    auto turn = [&](int r) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.e[4 * r], x), _mm_mul_ps(m.e[4 * r + 1], y)),
                          _mm_mul_ps(m.e[4 * r + 2], z));
    };
    const __m128 g0 = turn(0), g1 = turn(1), g2 = turn(2);

    // Back to entries: per vertex its position and its normal, six floats.
    __m128 v0 = h0, v1 = h1, v2 = h2, v3 = g0;
    _MM_TRANSPOSE4_PS(v0, v1, v2, v3);          // vertex k: position x y z, normal x
    const __m128 lo = _mm_unpacklo_ps(g1, g2);  // normals y z of vertices 0 and 1
    const __m128 hi = _mm_unpackhi_ps(g1, g2);  // of vertices 2 and 3
    const __m128 o1 = _mm_movelh_ps(lo, v1);
    const __m128 o2 = _mm_shuffle_ps(v1, lo, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128 o4 = _mm_movelh_ps(hi, v3);
    const __m128 o5 = _mm_shuffle_ps(v3, hi, _MM_SHUFFLE(3, 2, 3, 2));
    for (int s = 0; s < stores; ++s) {
        float* f = &out[s][at].x;
        _mm_storeu_ps(f, v0);
        _mm_storeu_ps(f + 4, o1);
        _mm_storeu_ps(f + 8, o2);
        _mm_storeu_ps(f + 12, v2);
        _mm_storeu_ps(f + 16, o4);
        _mm_storeu_ps(f + 20, o5);
    }
}
#endif

#if defined(QV_SKIN_AVX)
// x, y and z of two groups of four points, one group in each 128-bit half (the second group
// twelve floats after the first), taken apart as loadFour does.
__attribute__((target("avx"))) inline void loadEight(const float* p, __m256& x, __m256& y, __m256& z) {
    const __m256 a = _mm256_loadu2_m128(p + 12, p);
    const __m256 b = _mm256_loadu2_m128(p + 16, p + 4);
    const __m256 c = _mm256_loadu2_m128(p + 20, p + 8);
    const __m256 x23 = _mm256_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2));
    x = _mm256_shuffle_ps(a, x23, _MM_SHUFFLE(2, 0, 3, 0));
    const __m256 y01 = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1));
    const __m256 y23 = _mm256_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3));
    y = _mm256_shuffle_ps(y01, y23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 z01 = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2));
    const __m256 z23 = _mm256_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0));
    z = _mm256_shuffle_ps(z01, z23, _MM_SHUFFLE(2, 0, 2, 0));
}

// Eight vertices at a time on a processor with AVX: two groups of four, one in each half, with
// the same products and sums in the same order as skinFour (no fused multiply-add), so the
// results are the same to the last bit. Returns the first vertex it left.
template <bool affine>
__attribute__((target("avx"))) std::size_t skinEights(const Splats& m, const float* positions,
                                                      const float* normals, Vec3* const* out, int stores,
                                                      std::size_t v, std::size_t end) {
    const __m256 one = _mm256_set1_ps(1);
    for (; v + 8 <= end; v += 8) {
#define QV_E(i) _mm256_broadcast_ps(&m.e[i])
#define QV_ROW(r)                                                                                      \
    _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(QV_E(4 * (r)), x), _mm256_mul_ps(QV_E(4 * (r) + 1), y)), \
                  _mm256_mul_ps(QV_E(4 * (r) + 2), z))
        __m256 x, y, z;
        loadEight(positions + 3 * v, x, y, z);
        __m256 h0 = _mm256_add_ps(QV_ROW(0), QV_E(3));
        __m256 h1 = _mm256_add_ps(QV_ROW(1), QV_E(7));
        __m256 h2 = _mm256_add_ps(QV_ROW(2), QV_E(11));
        if (!affine) {
            const __m256 h3 = _mm256_add_ps(QV_ROW(3), QV_E(15));
            if (_mm256_movemask_ps(_mm256_cmp_ps(h3, one, _CMP_NEQ_UQ)) != 0) {
                h0 = _mm256_div_ps(h0, h3);
                h1 = _mm256_div_ps(h1, h3);
                h2 = _mm256_div_ps(h2, h3);
            }
        }
        loadEight(normals + 3 * v, x, y, z);
        const __m256 g0 = QV_ROW(0), g1 = QV_ROW(1), g2 = QV_ROW(2);
#undef QV_ROW
#undef QV_E
        // Back to entries in each half, as skinFour does.
        const __m256 t0 = _mm256_unpacklo_ps(h0, h1), t1 = _mm256_unpacklo_ps(h2, g0);
        const __m256 t2 = _mm256_unpackhi_ps(h0, h1), t3 = _mm256_unpackhi_ps(h2, g0);
        const __m256 v0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 v1 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 v2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 v3 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 lo = _mm256_unpacklo_ps(g1, g2);
        const __m256 hi = _mm256_unpackhi_ps(g1, g2);
        const __m256 o1 = _mm256_shuffle_ps(lo, v1, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 o2 = _mm256_shuffle_ps(v1, lo, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 o4 = _mm256_shuffle_ps(hi, v3, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 o5 = _mm256_shuffle_ps(v3, hi, _MM_SHUFFLE(3, 2, 3, 2));
        for (int s = 0; s < stores; ++s) {
            float* f = &out[s][2 * v].x;
            _mm256_storeu2_m128(f + 24, f, v0);
            _mm256_storeu2_m128(f + 28, f + 4, o1);
            _mm256_storeu2_m128(f + 32, f + 8, o2);
            _mm256_storeu2_m128(f + 36, f + 12, v2);
            _mm256_storeu2_m128(f + 40, f + 16, o4);
            _mm256_storeu2_m128(f + 44, f + 20, o5);
        }
    }
    return v;
}

bool hasAvx() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#endif

}  // namespace

void SkinnedSubmesh::skin(const SubMeshInstance& instance, SkinnedSubmesh* const* alike, int alikeCount) {
    const Skeleton* skeleton = instance.skinSkeleton;
    const SubMesh* sub = instance.submesh;
    if (!skeleton || !sub || !sub->positions || instance.skinPairCount <= 0 || stride == 0) {
        for (int s = 0; s < alikeCount; ++s) alike[s]->entries = entries;
        return;
    }
    const int bones = static_cast<int>(skeleton->palette.size());
    const int vertices = std::min(instance.vertexCount, static_cast<int>(entries.size()) / stride);
    if (!planFits(instance, bones, vertices)) makePlan(instance, bones, vertices);

    // The blend matrices by columns: the palette, the identity, then one per distinct weight
    // group; kept from one skinning to the next (skinning runs on one thread).
    static std::vector<Columns> matrices;
    const std::size_t needed = static_cast<std::size_t>(bones) + 1 + groups_.size();
    if (matrices.size() < needed) matrices.resize(needed);
    Columns* table = matrices.data();
    for (int b : usedBones_) toColumns(table[b], skeleton->palette[b]);
    toColumns(table[bones], kMat4Identity);
#if defined(__SSE2__)
    // Each matrix splatted for the four-at-a-time path once per skinning, at its first long run.
    static std::vector<Splats> splatTable;
    static std::vector<unsigned> splatStamps;
    static unsigned stamp = 0;
    if (splatTable.size() < needed) {
        splatTable.resize(needed);
        splatStamps.resize(needed, 0);
    }
    if (++stamp == 0) {  // wrapped round: no entry may look current
        std::fill(splatStamps.begin(), splatStamps.end(), 0u);
        stamp = 1;
    }
#endif
    Columns sum;
    for (std::size_t g = 0; g < groups_.size(); ++g)
        table[bones + 1 + g] = *blendGroup(instance.skinPairs, instance.skinWeights, groups_[g].first,
                                           groups_[g].end, table, bones, &table[bones], sum);

    // This store and the alike ones written together, the rest copied afterwards.
    Vec3* out[kMaxStores] = {entries.data()};
    int stores = 1;
    while (stores < kMaxStores && stores - 1 < alikeCount) {
        out[stores] = alike[stores - 1]->entries.data();
        ++stores;
    }
    const float* positions = sub->positions;
    const float* normals = sub->normals;
    for (const Run& run : runs_) {
        const Columns& m = table[run.matrix];
        const Lanes c0 = m.c[0], c1 = m.c[1], c2 = m.c[2], c3 = m.c[3];
        std::size_t v = static_cast<std::size_t>(run.first);
        const std::size_t end = v + static_cast<std::size_t>(run.count);
        const bool exact = finitePositions_ && c0[3] == 0 && c1[3] == 0 && c2[3] == 0 && c3[3] == 1;
        if (stride == 2 && normals) {
#if defined(__SSE2__)
            if (v + 4 <= end) {
                Splats& splats = splatTable[static_cast<std::size_t>(run.matrix)];
                if (splatStamps[static_cast<std::size_t>(run.matrix)] != stamp) {
                    splatMatrix(splats, m);
                    splatStamps[static_cast<std::size_t>(run.matrix)] = stamp;
                }
#if defined(QV_SKIN_AVX)
                if (v + 8 <= end && hasAvx())
                    v = exact ? skinEights<true>(splats, positions, normals, out, stores, v, end)
                              : skinEights<false>(splats, positions, normals, out, stores, v, end);
#endif
                if (exact)
                    for (; v + 4 <= end; v += 4)
                        skinFour<true>(splats, positions + 3 * v, normals + 3 * v, out, stores, 2 * v);
                else
                    for (; v + 4 <= end; v += 4)
                        skinFour<false>(splats, positions + 3 * v, normals + 3 * v, out, stores, 2 * v);
            }
#endif
            for (; v < end; ++v) {
                const Lanes h = transformPoint(c0, c1, c2, c3, positions + 3 * v, exact);
                const Lanes r = rotateVector(c0, c1, c2, normals + 3 * v);
                for (int s = 0; s < stores; ++s) {
                    out[s][2 * v] = {h[0], h[1], h[2]};
                    out[s][2 * v + 1] = {r[0], r[1], r[2]};
                }
            }
        } else if (stride == 2) {
            for (; v < end; ++v) {
                const Lanes h = transformPoint(c0, c1, c2, c3, positions + 3 * v, exact);
                for (int s = 0; s < stores; ++s) {
                    out[s][2 * v] = {h[0], h[1], h[2]};
                    out[s][2 * v + 1] = {};
                }
            }
        } else {
            // The two tangent axes are the matrix's own: the same for every vertex of the run.
            Vec3 x, y;
            vec3Normalized(x, Vec3{c0[0], c0[1], c0[2]});
            vec3Normalized(y, Vec3{c1[0], c1[1], c1[2]});
            for (; v < end; ++v) {
                const Lanes h = transformPoint(c0, c1, c2, c3, positions + 3 * v, exact);
                for (int s = 0; s < stores; ++s) {
                    out[s][3 * v] = {h[0], h[1], h[2]};
                    out[s][3 * v + 1] = x;
                    out[s][3 * v + 2] = y;
                }
            }
        }
    }
    for (int s = 1; s < stores; ++s)
        for (const Span& span : unwritten_)
            std::copy_n(entries.begin() + span.first, span.count, alike[s - 1]->entries.begin() + span.first);
    for (int s = stores - 1; s < alikeCount; ++s) alike[s]->entries = entries;
}

}  // namespace Quorvan
