#pragma once
// Skeleton: the posed bones of one unit, one Quorvan::Animation per animation of its skeleton file
// (followed by the mix states made later), the list of those playing, and the per-bone skinning
// matrices that the unit's software skinning reads.
//
// Owned by its Unit; owns its animations and mix states. Each update step the unit calls
// updateAnimations (clocks, crossfades, successors) and then updateSkeleton (pose, bone
// rotations, aim constraints, palette). Bone names are full paths with "|" between the levels
// ("root|pelvis|waist") and are compared whole.
//
// Layers: an animation of layer L (1..9) silences the layers below it by its weight on the bones
// it drives; layer 0 is the base. Animations whose layer lies outside 0..9 pose nothing.

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/math/Math.h"
#include "engine/scene/MeshFile.h"

namespace Quorvan {

struct Timer;

// A start since the unit last reported (Unit::update): the animation, and whether the skeleton
// started it itself as a successor.
struct AnimationStart {
    Animation* animation = nullptr;
    bool succession = false;
};

// One posed bone. Positions and rotations are in the skeleton's model space (the owning unit's
// own space) unless called local.
struct Bone {
    Vec3 modelPosition;
    Quat modelRotation;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 bindLocalPosition;
    Quat bindLocalRotation;
    Mat4 inverseBind;
    Mat4 modelMatrix;
    Vec3 localScale{1, 1, 1};  // never written by the animation pass
    Bone* parent = nullptr;
    int parentIndex = -1;
};

// A model-space rotation one bone is to have in the next updateSkeleton only.
struct BoneRotation {
    int bone = -1;
    Quat rotation;
};

// Turns bone towards target in the model's x-y plane on every update; -1 indices are never applied.
struct BoneConstraint {
    int bone = -1;
    int target = -1;
};

class Skeleton {
  public:
    static constexpr int kLayerCount = 10;

    explicit Skeleton(SkeletonData* skeletonData);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    // The first animation of that name (file animations first, then mix states), or null.
    Animation* getAnimation(const std::string& name);
    // The named animation is in the active list (also while it fades out).
    bool isPlaying(const std::string& name);
    // Starts the named animation, fading it in over crossfade seconds (0: at once) and fading
    // out the other non-additive animations of its layer. Null when there is none of that name.
    Animation* playAnimation(const std::string& name, float crossfade);
    // playAnimation, then the animation runs backwards, from its end when it stood at time 0.
    Animation* playAnimationReversed(const std::string& name, float crossfade);
    // Starts the named animation at once without touching any other.
    Animation* startAnimation(const std::string& name);
    // A new mix state of that name, appended to the animations (not started).
    AnimationMixState* createMixState(const std::string& name);
    // Masks (or unmasks) the bone and its whole sub-tree for the animation; bone -1 reaches every
    // root, so the whole skeleton. Mix states keep their mask.
    void setAnimationBoneMask(Animation* animation, int bone, bool masked);
    int findBone(const std::string& name);
    // The bone is to have that model-space rotation in the next updateSkeleton only.
    void addBoneRotation(int bone, Quat rotation);
    // Returns the new constraint's index.
    int addAimConstraint(const std::string& boneName, const std::string& targetName);

    void updateAnimations();
    void updateSkeleton();
    // One bone's model transform from its local pose and its parent's model matrix.
    void updateBoneTransform(int index);

    SkeletonData* data = nullptr;
    std::vector<Bone> bones;  // sized once; Bone::parent points into it
    int boneCount = 0;
    int animationCount = 0;
    std::vector<Animation*> activeAnimations;  // in start order, each at most once
    std::vector<Animation*> animations;        // owned
    Timer* timer = nullptr;                    // "main" at construction
    std::vector<BoneConstraint> constraints;
    std::vector<BoneRotation> boneRotations;
    std::vector<Mat4> palette;  // per bone: model matrix x inverse bind matrix
    // The animations started since the unit last reported them (to UnitManager::animationStarted,
    // when set) and cleared the list: each once, in first-start order, as it was last started, so
    // never more than it has.
    std::vector<AnimationStart> starts;

  private:
    // One bone's accumulators and layer factors in the pose pass.
    struct BonePose {
        Vec3 positionSum;
        Quat rotationSum;
        float weightSum = 0;
        float factor[kLayerCount] = {};
    };

    void applyAimConstraint(const BoneConstraint& constraint);
    // Every start ends here: the caller's tag cleared, and the start kept for the unit's report.
    void noteStart(Animation* animation);
    void poseBone(int b);
    // The pose of every bone at once, animation by animation; for active lists of track
    // animations only, whose sampling reads nothing that the pass writes.
    void poseBonesByAnimation();

    std::vector<BonePose> poses_;         // scratch of the pose pass, one per bone
    std::vector<Animation*> due_, kept_;  // scratch of updateAnimations
    bool startingSuccessor_ = false;      // updateAnimations is starting a successor
};

}  // namespace Quorvan
