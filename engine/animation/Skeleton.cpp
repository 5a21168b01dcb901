/*
 * Plays a skeleton's animations and turns them into one matrix per bone for skinning. The play and
 * start methods only set weights, rates and times on the animations in activeAnimations;
 * updateAnimations moves those clocks, drops what has faded out and starts queued successors.
 * updateSkeleton then blends the active animations into local bone poses, chains them through the
 * parents into model matrices, works in the extra rotations and aim constraints, and fills the
 * palette. All passes over the bones run in ascending index and rely on a parent standing before
 * its children.
 */
#include "engine/animation/Skeleton.h"

#include <algorithm>
#include <typeinfo>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/core/Timer.h"

namespace Quorvan {
namespace {

// Guards the per-layer factor arrays: an index outside 0..9 would read past them, so an animation
// on such a layer poses nothing.
bool validLayer(int layer) {
    return layer >= 0 && layer < Skeleton::kLayerCount;
}

// Bones beyond the end of the mask count as unmasked. poseBonesByAnimation repeats this rule in
// its own loop.
bool masks(const Animation* animation, int bone) {
    return bone < static_cast<int>(animation->trackMask.size()) && animation->trackMask[bone] != 0;
}

}  // namespace

// Sets the bones to the bind pose and makes one Animation per record of the data. The animations
// keep pointers into data->animations, so the data must outlive the skeleton and that vector must
// not reallocate.
Skeleton::Skeleton(SkeletonData* skeletonData) : data(skeletonData) {
    boneCount = data ? data->boneCount : 0;
    if (data) {
        // A record built by hand is held to its own arrays.
        boneCount =
            std::min({boneCount, static_cast<int>(data->bindPose.size() / 7),
                      static_cast<int>(data->parents.size()), static_cast<int>(data->boneNames.size())});
        // A negative count would turn into a huge size in the resize below.
        boneCount = std::max(boneCount, 0);
    }
    // Sized once and for all: Bone::parent points into this vector, so a later resize would leave
    // those pointers dangling.
    bones.resize(static_cast<std::size_t>(boneCount));
    for (int i = 0; i < boneCount; ++i) {
        Bone& bone = bones[i];
        // Seven floats per bone: the position, then an angle and its axis. Bone 2 starts at float
        // 14, with its angle at 17 and its axis at 18 to 20.
        const float* bind = &data->bindPose[7 * static_cast<std::size_t>(i)];
        bone.bindLocalPosition = bone.localPosition = {bind[0], bind[1], bind[2]};
        quatFromAxisAngle(bone.bindLocalRotation, bind[3], Vec3{bind[4], bind[5], bind[6]});
        bone.localRotation = bone.bindLocalRotation;
        bone.localScale = {1, 1, 1};
        int parent = data->parents[i];
        // Parents come first (the reader checks files; a record built by hand is held to it here).
        if (parent >= 0 && parent < i) {
            bone.parentIndex = parent;
            bone.parent = &bones[parent];
            Vec3 turned;
            quatRotateVec3(turned, bone.parent->modelRotation, bone.localPosition);
            bone.modelPosition = bone.parent->modelPosition + turned;
            quatMultiply(bone.modelRotation, bone.parent->modelRotation, bone.localRotation);
        } else {
            bone.parentIndex = -1;
            bone.parent = nullptr;
            bone.modelPosition = bone.localPosition;
            bone.modelRotation = bone.localRotation;
        }
        mat4FromQuat(bone.modelMatrix, bone.modelRotation);
        // Matrices are stored row by row, so the translation sits in the fourth column: elements
        // 3, 7 and 11.
        bone.modelMatrix.m[3] = bone.modelPosition.x;
        bone.modelMatrix.m[7] = bone.modelPosition.y;
        bone.modelMatrix.m[11] = bone.modelPosition.z;
        // Undoes the bind placement. With the bones in their bind pose, modelMatrix times
        // inverseBind is the identity, apart from rounding, and the mesh stays as it was modelled.
        mat4Inverse(bone.inverseBind, bone.modelMatrix);
    }
    if (data) {
        for (AnimationData& animationData : data->animations) {
            Animation* animation = new Animation();
            animation->init(&animationData);
            animations.push_back(animation);
        }
    }
    animationCount = static_cast<int>(animations.size());
    timer = TimerManager::instance()->getTimer("main");
    palette.resize(static_cast<std::size_t>(boneCount));
}

Skeleton::~Skeleton() {
    // Mix states are in this list too. They don't delete their children, so an animation that is
    // also a child of a mix is still deleted once.
    for (Animation* animation : animations) delete animation;
}

// The first match wins, so a mix state created under the name of an animation from the data is not
// found here.
Animation* Skeleton::getAnimation(const std::string& name) {
    for (Animation* animation : animations)
        if (animation->name() == name) return animation;
    return nullptr;
}

bool Skeleton::isPlaying(const std::string& name) {
    for (Animation* animation : activeAnimations)
        if (animation->name() == name) return true;
    return false;
}

// Starts an animation from the top of its layer's point of view: the other non-additive animations
// on that layer fade out, while other layers and additive ones go on. Returns null and changes
// nothing when the name is unknown.
Animation* Skeleton::playAnimation(const std::string& name, float crossfade) {
    if (animationCount == 0) return nullptr;
    Animation* named = getAnimation(name);
    if (!named) return nullptr;
    int layer = named->layer;

    if (crossfade == 0) {
        // A hard cut: the layer's other animations drop out on their next advance.
        for (Animation* a : activeAnimations) {
            // The named animation can be hit by this loop as well; the code after the branches
            // gives it back its weight, rate and flag.
            if (a->additive || a->layer != layer) continue;
            a->weightRate = -1;
            a->weight = 0;
            a->fadingOut = true;
        }
    } else {
        Animation* already = nullptr;
        for (Animation* a : activeAnimations) {
            if (a->name() == name) {
                // From weight 0.4 with a crossfade of 0.5 s the rate is 2, so full weight comes
                // after 0.3 s, where advanceClock stops the ramp.
                a->weightRate = 1 / crossfade;  // fades up from where it is
                a->speed = floatAbs(a->speed);
                // Reads the old successor and flags, so it must come before they are reset below.
                // An animation with a queued successor, or a one-shot on its way out, begins again
                // at 0; a plain loop keeps its place and doesn't jump.
                if (!a->nextName.empty() || (!a->looping && a->fadingOut)) a->setTime(0);
                a->looping = true;
                a->takeFollowUp();
                a->fadingOut = false;
                already = a;
            } else if (!a->additive && a->layer == layer) {
                // Weight 0.6 over 0.3 s gives a rate of -2.
                a->weightRate = -a->weight / crossfade;  // reaches 0 after crossfade whatever its weight
                a->fadingOut = true;
                // Keeps it clamped at its end during the fade even after updateAnimations has
                // cleared its successor, which would otherwise let setTime wrap it again.
                if (!a->nextName.empty()) a->looping = false;
            }
        }
        if (already) {
            noteStart(already);
            return already;
        }
    }

    // After a hard cut the animation may still be in the list; a second entry would advance and
    // blend it twice per update.
    if (std::find(activeAnimations.begin(), activeAnimations.end(), named) == activeAnimations.end())
        activeAnimations.push_back(named);
    named->speed = floatAbs(named->speed);
    named->setTime(0);
    if (crossfade == 0) {
        named->weightRate = 0;
        named->weight = 1;
    } else {
        // Weight 0 survives the next advance only because the rate is positive: advanceClock marks
        // an animation as faded out when neither is above 0.
        named->weightRate = 1 / crossfade;
        named->weight = 0;
    }
    named->looping = true;
    named->takeFollowUp();
    named->fadingOut = false;
    noteStart(named);
    return named;
}

Animation* Skeleton::playAnimationReversed(const std::string& name, float crossfade) {
    Animation* animation = playAnimation(name, crossfade);
    if (!animation) return nullptr;
    // The speed is turned before the time is set, because setTime picks the key segments by the
    // playing direction. Only an animation standing at 0 moves to its end; one already under way
    // turns round where it is.
    animation->speed = -floatAbs(animation->speed);
    if (animation->time == 0) animation->setTime(animation->length);
    return animation;
}

// Starts an animation without a fade and without touching the others, whatever their layer. One
// that is already active keeps its time and speed and only loses its fade.
Animation* Skeleton::startAnimation(const std::string& name) {
    if (animationCount == 0) return nullptr;
    Animation* named = getAnimation(name);
    if (!named) return nullptr;
    // A start that left the weight at 0 with no rate would be dropped by the next advance
    // (an animation that faded out earlier keeps weight 0): such a start begins at full weight.
    Animation* already = nullptr;
    for (Animation* a : activeAnimations) {
        if (a->name() != name) continue;
        a->looping = true;
        a->takeFollowUp();
        a->weightRate = 0;
        a->fadingOut = false;
        if (a->weight <= 0) a->weight = 1;
        already = a;
    }
    if (already) {
        noteStart(already);
        return already;
    }
    activeAnimations.push_back(named);
    named->looping = true;
    named->takeFollowUp();
    named->weightRate = 0;
    named->setTime(0);
    named->fadingOut = false;
    if (named->weight <= 0) named->weight = 1;
    noteStart(named);
    return named;
}

// Keeps one record per animation, updated in place on a restart. startingSuccessor_ is true only
// while updateAnimations starts a queued successor, which tells such starts from those asked for
// by a caller.
void Skeleton::noteStart(Animation* animation) {
    animation->startedAs = nullptr;
    for (AnimationStart& start : starts)
        if (start.animation == animation) {
            start.succession = startingSuccessor_;  // as it was last started
            return;
        }
    starts.push_back(AnimationStart{animation, startingSuccessor_});
}

// The skeleton owns the mix and finds it by name like its other animations. It starts without
// children, which the caller adds with addChild. While a mix is active, updateSkeleton takes the
// slower path bone by bone.
AnimationMixState* Skeleton::createMixState(const std::string& name) {
    AnimationMixState* mix = new AnimationMixState(name, boneCount);
    animations.push_back(mix);
    animationCount = static_cast<int>(animations.size());
    return mix;
}

// Sets or clears the mask for a bone and all its descendants. To mask a limb but spare a part of
// it, mask the limb first and then unmask the part. Mix states own no track arrays and are left
// alone.
void Skeleton::setAnimationBoneMask(Animation* animation, int bone, bool masked) {
    if (!animation || !animation->ownsTrackArrays) return;
    // The sub-tree of bone in one pass: parents come before their children. Bone -1 stands
    // for the parent of every root.
    std::vector<char> inTree(static_cast<std::size_t>(boneCount), 0);
    for (int i = 0; i < boneCount; ++i) {
        int parent = bones[i].parentIndex;
        // With parents {-1, 0, 1, 0} and bone 1, the marks become 0, 1, 1, 0: bone 2 inherits the
        // mark from bone 1, bone 3 gets none from bone 0.
        inTree[i] = static_cast<char>(i == bone || (parent >= 0 ? inTree[parent] : bone == -1));
        if (inTree[i] && i < static_cast<int>(animation->trackMask.size()))
            animation->trackMask[i] = masked ? 1 : 0;
    }
}

// The -1 for an unknown name may be passed on to addBoneRotation or stored in a constraint:
// updateSkeleton skips bones out of range.
int Skeleton::findBone(const std::string& name) {
    if (!data) return -1;
    for (int i = 0; i < boneCount; ++i)
        if (data->boneNames[i] == name) return i;
    return -1;
}

// The rotation is in model space, not relative to the parent. It holds for the next updateSkeleton
// only, which empties the list, so a lasting turn has to be added anew each time.
void Skeleton::addBoneRotation(int bone, Quat rotation) {
    boneRotations.push_back(BoneRotation{bone, rotation});
}

// Unlike a bone rotation, a constraint stays in force from one update to the next. One with an
// unknown bone is stored too, so the returned index is valid but the entry does nothing.
int Skeleton::addAimConstraint(const std::string& boneName, const std::string& targetName) {
    constraints.push_back(BoneConstraint{findBone(boneName), findBone(targetName)});
    return static_cast<int>(constraints.size()) - 1;
}

void Skeleton::updateAnimations() {
    float dt = timer ? timer->dt : 0.0f;
    bool dropped = false;
    // The scratch lists keep their room from one update to the next.
    std::vector<Animation*>& due = due_;
    due.clear();
    // Successors are only collected here, since playAnimation appends to activeAnimations and
    // would upset this loop.
    for (Animation* a : activeAnimations) {
        a->advance(dt);
        if (a->fadedOut) dropped = true;
        if (a->nextName.empty()) continue;
        // With length 2, lead time 0.5 and speed 2 the animation is due from time 1.0, half a
        // second of real time before its end. Played backwards at speed -2 it is due at 1.0 or
        // below; at speed 0 it is never due.
        if ((a->speed > 0 && a->time >= a->length - a->nextLeadTime * a->speed) ||
            (a->speed < 0 && a->time <= a->nextLeadTime * floatAbs(a->speed)))
            due.push_back(a);
    }
    // Must come before the successors start: fadedOut stays set until the next advance, so a
    // successor that has just faded out itself would be thrown out again right after its start.
    if (dropped) {
        kept_.clear();
        for (Animation* a : activeAnimations)
            if (!a->fadedOut) kept_.push_back(a);
        activeAnimations.swap(kept_);
    }
    for (Animation* a : due) {
        // An animation that is already fading out has been replaced by another start, so its
        // successor is discarded.
        if (!a->fadingOut) {
            // The successor blends in over exactly the time this animation has left.
            float fade = a->speed > 0 ? (a->length - a->time) / a->speed : a->time / floatAbs(a->speed);
            // Copied because playAnimation may overwrite nextName and nextStartTime while it still
            // uses the name, namely when an animation follows itself.
            std::string successor = a->nextName;
            float startTime = a->nextStartTime;
            startingSuccessor_ = true;
            Animation* next = playAnimation(successor, fade);
            startingSuccessor_ = false;
            if (next) next->setTime(startTime);
        }
        // Without this the animation would wrap to its start during the fade, once clearNext has
        // emptied its successor. If the successor's name was unknown, it stays at its end with its
        // weight unchanged.
        a->looping = false;
        a->clearNext();
    }
}

// Blends the active animations into the local pose of one bone. poseBonesByAnimation does the same
// work in another loop order, so a change to the blending belongs in both.
void Skeleton::poseBone(int b) {
    float factor[kLayerCount] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Animation* a : activeAnimations)
        if (a->layer >= 1 && a->layer < kLayerCount && !masks(a, b)) factor[a->layer] += a->weight;
    // Each layer takes its share from those below. With weight 0.25 on layer 1 and 0.5 on layer 2,
    // layer 0 goes from 1 to 0.75 to 0.375 and layer 1 from 0.25 to 0.125; with the 0.5 on top the
    // shares add up to 1.
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (factor[layer] > 0)
            for (int below = 0; below < layer; ++below) factor[below] *= 1 - factor[layer];

    Vec3 positionSum;
    Quat rotationSum;
    float weightSum = 0;
    for (Animation* a : activeAnimations)
        if (!a->additive && validLayer(a->layer))
            a->apply(b, positionSum, rotationSum, weightSum, factor[a->layer]);
    // Missing weight pulls towards the bind pose.
    if (weightSum > 0 && weightSum < 1) quatSlerp(rotationSum, kQuatIdentity, rotationSum, weightSum, false);
    // Additive animations come after the pull to the bind pose, since they add to weightSum too
    // and would hide missing weight from that test.
    for (Animation* a : activeAnimations)
        if (a->additive && validLayer(a->layer))
            a->apply(b, positionSum, rotationSum, weightSum, factor[a->layer]);

    Bone& bone = bones[b];
    // The sums are offsets from the bind pose, which is why the identity above stands for it.
    // Positions need no such pull: they are already scaled by their weights, so missing weight
    // leaves a smaller offset.
    quatMultiply(bone.localRotation, bone.bindLocalRotation, rotationSum);
    bone.localPosition = bone.bindLocalPosition + positionSum;
}

// Blends all bones with the animations in the outer loop. Only for plain Animation objects:
// applyTrack is not virtual and would bypass the override of a mix state.
void Skeleton::poseBonesByAnimation() {
    const int n = boneCount;
    // The scratch array only grows and still holds the last update's sums, so the loop below
    // resets each entry in use.
    if (poses_.size() < static_cast<std::size_t>(n)) poses_.resize(static_cast<std::size_t>(n));
    BonePose* poses = poses_.data();

    // Layer factors as in poseBone: each bone's layer totals summed in list order, then the
    // attenuation of the layers below; layers above the highest one in use stay 0 and change
    // nothing.
    int topLayer = 0;
    for (const Animation* a : activeAnimations)
        if (a->layer >= 1 && a->layer < kLayerCount && a->layer > topLayer) topLayer = a->layer;
    for (int b = 0; b < n; ++b) {
        BonePose& pose = poses[b];
        pose.positionSum = Vec3{};
        pose.rotationSum = Quat{};
        pose.weightSum = 0;
        pose.factor[0] = 1;
        for (int layer = 1; layer < kLayerCount; ++layer) pose.factor[layer] = 0;
    }
    // With nothing above layer 0 the factors stay at 1 for layer 0 and 0 elsewhere, and both loops
    // can be skipped.
    if (topLayer > 0) {
        for (const Animation* a : activeAnimations) {
            if (a->layer < 1 || a->layer >= kLayerCount) continue;
            const int layer = a->layer;
            const float weight = a->weight;
            const std::uint8_t* mask = a->trackMask.data();
            // The number of bones the mask covers; the test below counts those past it as
            // unmasked.
            const int masked = std::min(n, static_cast<int>(a->trackMask.size()));
            for (int b = 0; b < n; ++b)
                if (b >= masked || mask[b] == 0) poses[b].factor[layer] += weight;
        }
        for (int b = 0; b < n; ++b) {
            float* factor = poses[b].factor;
            for (int layer = 1; layer <= topLayer; ++layer)
                if (factor[layer] > 0)
                    for (int below = 0; below < layer; ++below) factor[below] *= 1 - factor[layer];
        }
    }

    // Each bone sees the animations in list order, as in poseBone: sampling an animation reads
    // only the animation, so taking them one at a time over all bones gives the same sums.
    for (const Animation* a : activeAnimations) {
        if (a->additive || !validLayer(a->layer)) continue;
        const int layer = a->layer;
        for (int b = 0; b < n; ++b) {
            BonePose& pose = poses[b];
            a->applyTrack(b, pose.positionSum, pose.rotationSum, pose.weightSum, pose.factor[layer]);
        }
    }
    // Has to stand between the two blending passes, as in poseBone.
    for (int b = 0; b < n; ++b) {
        BonePose& pose = poses[b];
        if (pose.weightSum > 0 && pose.weightSum < 1)
            quatSlerp(pose.rotationSum, kQuatIdentity, pose.rotationSum, pose.weightSum, false);
    }
    for (const Animation* a : activeAnimations) {
        if (!a->additive || !validLayer(a->layer)) continue;
        const int layer = a->layer;
        for (int b = 0; b < n; ++b) {
            BonePose& pose = poses[b];
            a->applyTrack(b, pose.positionSum, pose.rotationSum, pose.weightSum, pose.factor[layer]);
        }
    }
    for (int b = 0; b < n; ++b) {
        Bone& bone = bones[b];
        quatMultiply(bone.localRotation, bone.bindLocalRotation, poses[b].rotationSum);
        bone.localPosition = bone.bindLocalPosition + poses[b].positionSum;
    }
}

// Computes a bone's model matrix, position and rotation from its local pose. The parent's matrix
// must be up to date, so callers go through the bones in ascending order. A parent's scale carries
// over to its children through the matrix.
void Skeleton::updateBoneTransform(int index) {
    Bone& bone = bones[index];
    if (bone.parent) {
#if defined(__SSE2__)
        // The parent's matrix times mat4Compose(local pose) row by row, four columns at once:
        // the same products and sums per element as mat4Multiply makes.
        Mat3 r;
        quatToMat3(r, bone.localRotation);
        const Vec3& p = bone.localPosition;
        const Vec3& sc = bone.localScale;
        const __m128 l0 = _mm_setr_ps(r.m[0] * sc.x, r.m[1] * sc.y, r.m[2] * sc.z, p.x);
        const __m128 l1 = _mm_setr_ps(r.m[3] * sc.x, r.m[4] * sc.y, r.m[5] * sc.z, p.y);
        const __m128 l2 = _mm_setr_ps(r.m[6] * sc.x, r.m[7] * sc.y, r.m[8] * sc.z, p.z);
        const __m128 l3 = _mm_setr_ps(0, 0, 0, 1);
        const float* a = bone.parent->modelMatrix.m;
        float* out = bone.modelMatrix.m;
        // Row i of the result is the sum of a[i][k] times row k of the local matrix. The shuffles
        // 0x00, 0x55, 0xaa and 0xff each spread one element of the parent's row, 0 to 3, over all
        // four lanes.
        for (int row = 0; row < 4; ++row) {
            const __m128 ar = _mm_loadu_ps(a + 4 * row);
            const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(ar, ar, 0x00), l0),
                                                                _mm_mul_ps(_mm_shuffle_ps(ar, ar, 0x55), l1)),
                                                     _mm_mul_ps(_mm_shuffle_ps(ar, ar, 0xaa), l2)),
                                          _mm_mul_ps(_mm_shuffle_ps(ar, ar, 0xff), l3));
            _mm_storeu_ps(out + 4 * row, sum);
        }
#else
        Mat4 local;
        mat4Compose(local, bone.localPosition, bone.localRotation, bone.localScale);
        mat4Multiply(bone.modelMatrix, bone.parent->modelMatrix, local);
#endif
        bone.modelPosition = {bone.modelMatrix.m[3], bone.modelMatrix.m[7], bone.modelMatrix.m[11]};
        // Kept in step with the matrix because bone rotations and constraints invert the parent's
        // modelRotation to get back to local space.
        quatFromMat4(bone.modelRotation, bone.modelMatrix);
    } else {
        bone.modelPosition = bone.localPosition;
        bone.modelRotation = bone.localRotation;
        mat4Compose(bone.modelMatrix, bone.modelPosition, bone.modelRotation, bone.localScale);
    }
}

// Turns a bone about z so that its x axis points at the target in the xy plane. Only localRotation
// is written; the model matrices follow in the last pass of updateSkeleton.
void Skeleton::applyAimConstraint(const BoneConstraint& constraint) {
    Bone& bone = bones[constraint.bone];
    const Bone& target = bones[constraint.target];
    // The depth difference is left out, so the turn stays in the plane. A NaN length fails the
    // comparison below as well and leaves the rotation alone.
    Vec3 d{bone.modelPosition.x - target.modelPosition.x, bone.modelPosition.y - target.modelPosition.y, 0};
    // Bone and target on one spot of the plane give no direction: the rotation stays as it is.
    if (!(vec3Length(d) > 1e-8f)) return;
    Vec3 x, y;
    vec3Normalized(x, d);
    x = -x;
    // A quarter turn from x, so the axes stay right-handed. For a bone at (0, 0) and a target at
    // (0, 2), d is (0, -2), x becomes (0, 1) and y becomes (-1, 0).
    vec3Normalized(y, Vec3{d.y, -d.x, 0});
    Mat3 axes;
    // The axes are the columns of the matrix, with z unchanged as the third.
    axes.m[0] = x.x, axes.m[1] = y.x, axes.m[2] = 0;
    axes.m[3] = x.y, axes.m[4] = y.y, axes.m[5] = 0;
    axes.m[6] = x.z, axes.m[7] = y.z, axes.m[8] = 1;
    Quat q;
    quatFromMat3(q, axes);
    if (bone.parent) {
        Quat inverseParent;
        // The wanted rotation is in model space; the parent's inverse in front cancels what the
        // parent will contribute when the matrices are multiplied.
        quatInverse(inverseParent, bone.parent->modelRotation);
        quatMultiply(bone.localRotation, inverseParent, q);
    } else {
        bone.localRotation = q;
    }
}

// Computes the pose and the palette from the times and weights as they stand. With no active
// animation the blending is skipped and the bones keep their last local poses.
void Skeleton::updateSkeleton() {
    if (!activeAnimations.empty()) {
        // Mix states write their children's weights while they blend: they take the bones one
        // by one; plain track animations all at once.
        bool tracksOnly = true;
        // Compares the exact type, so that any class derived from Animation gets its own apply
        // called.
        for (const Animation* a : activeAnimations)
            if (typeid(*a) != typeid(Animation)) tracksOnly = false;
        if (tracksOnly)
            poseBonesByAnimation();
        else
            for (int b = 0; b < boneCount; ++b) poseBone(b);
    }
    // This first pass is needed even when a second follows: rotations and constraints read the
    // model positions and rotations it computes.
    for (int b = 0; b < boneCount; ++b) updateBoneTransform(b);

    // The last pass repeats the transforms only when a rotation or a constraint changed a pose
    // since the first; otherwise it would compute the very same matrices again.
    bool changed = false;
    for (const BoneRotation& r : boneRotations) {
        if (r.bone < 0 || r.bone >= boneCount) continue;
        changed = true;
        Bone& bone = bones[r.bone];
        if (bone.parent) {
            Quat inverseParent;
            quatInverse(inverseParent, bone.parent->modelRotation);
            // Replaces the animated rotation instead of adding to it, so of two entries for one
            // bone the later one holds.
            quatMultiply(bone.localRotation, inverseParent, r.rotation);
        } else {
            bone.localRotation = r.rotation;
        }
        // The bone's sub-tree is laid out right after it.
        updateBoneTransform(r.bone);
        // Brings the descendants up to date so that a later entry for one of them sees its
        // parent's new rotation. With parents {-1, 0, 1, 1, 0} and bone 1, bones 2 and 3 are
        // updated and bone 4, whose parent is 0, ends the loop.
        for (int j = r.bone + 1; j < boneCount && bones[j].parentIndex >= r.bone; ++j) updateBoneTransform(j);
    }
    boneRotations.clear();

    if (!constraints.empty()) {
        // Every constraint reads the poses as they stand before the constraints; the last pass
        // below then carries their rotations through the bones.
        for (const BoneConstraint& c : constraints)
            if (c.bone >= 0 && c.bone < boneCount && c.target >= 0 && c.target < boneCount)
                applyAimConstraint(c);
        changed = true;
    }

    for (int b = 0; b < boneCount; ++b) {
        if (changed) updateBoneTransform(b);
        // The inverse bind matrix takes a vertex from the modelled mesh into the bone's own space,
        // and the model matrix puts it where the bone is now.
        mat4Multiply(palette[b], bones[b].modelMatrix, bones[b].inverseBind);
    }
}

}  // namespace Quorvan
