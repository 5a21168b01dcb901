#pragma once
// Quorvan::Animation: one skeleton's playing copy of one animation of a skeleton file: its clock
// (time, speed, looping), its blend weight and the weight's rate of change, its layer, an additive
// flag, a per-bone mask, the animation queued to follow it and a key cursor per track. It samples
// its tracks and blends them into the skeleton's pose accumulators.
//
// Quorvan::AnimationMixState plays up to ten child animations at once, each with a weight that
// game code sets anew every update.
//
// The Skeleton creates, starts, fades, drops and evaluates both kinds and owns them. Game code
// reads time, length and weight and writes speed, looping, layer, additive, weightRate and
// fadingOut right after starting an animation by name.
//
// Follow-ups: the pending successor is nextName / nextLeadTime (queueNext); the skeleton starts
// it when this animation is nextLeadTime x speed seconds from its end, crossfading over the time
// left. On top of that every animation carries a standing follow-up (followUp,
// followUpStartTime) that every start copies into the pending one, so a one-shot chained back
// into its loop once keeps doing so on every replay. The copy uses the record's crossfade as the
// lead time, so the successor blends in over exactly that crossfade, ending at the cycle's end.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/MeshFile.h"

namespace Quorvan {

// A standing follow-up: the animation that follows this one whenever it is started.
struct AnimationFollowUp {
    std::string name;     // empty: none
    float crossfade = 0;  // seconds of blend, ending at this animation's end
    float leadTime = 0;   // seconds before the end at which the blend starts, when longer than crossfade
};

class Animation {
  public:
    Animation();
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Binds the data: length, time 0, speed 1, weight 1, looping, one zero cursor and mask byte
    // per track.
    void init(AnimationData* animationData);

    // Sets the time, wrapped into 0..length while looping with nothing queued, else clamped, and
    // moves each track's key cursor to the segment holding it: a time set between updates (a
    // successor started part-way in) is posed right in the same frame.
    virtual void setTime(float t);
    // Weight, then time, then key cursors, by one step of the skeleton's timer.
    virtual void advance(float dt);
    // Blends this animation's sample of one bone into the skeleton's accumulators.
    virtual void apply(int track, Vec3& positionSum, Quat& rotationSum, float& weightSum, float layerFactor);
    // What apply does for an animation with key tracks of its own (not a mix state), without the
    // virtual call, for the skeleton's pose pass. It only reads this animation.
    void applyTrack(int track, Vec3& positionSum, Quat& rotationSum, float& weightSum,
                    float layerFactor) const;

    // Queues the named animation to start when this one is leadTime (times speed) from its end.
    void queueNext(const std::string& name, float leadTime);
    // Sets the standing follow-up (crossfade seconds, from the follow-up's time 0).
    void setFollowUp(const std::string& name, float crossfade);
    // What every start does with the queued successor: the standing follow-up becomes the
    // pending one (for an animation without one, the pending one is cleared).
    void takeFollowUp();
    // Clears the pending successor.
    void clearNext();

    // The name of the animation data ("" before init).
    const std::string& name() const;

    AnimationData* data = nullptr;
    float time = 0;
    float speed = 1;
    float weightRate = 0;
    float weight = 1;
    float length = 0;
    bool wrapped = false;  // the last setTime jumped against the playing direction
    bool looping = true;
    bool ownsTrackArrays = false;
    std::vector<int> keyCursors;          // per track: key c begins the segment in use
    std::vector<std::uint8_t> trackMask;  // per track: non-zero leaves that bone alone
    std::string nextName;                 // pending successor; empty for none
    float nextLeadTime = 0;
    bool fadedOut = false;  // the weight reached 0 while not rising: the skeleton drops it
    bool additive = false;
    int layer = 0;  // 0..9; animations on other layers pose nothing
    bool fadingOut = false;

    AnimationFollowUp followUp;   // standing follow-up, copied into the pending one at every start
    float followUpStartTime = 0;  // the standing follow-up's start time within the successor
    float nextStartTime = 0;      // the pending successor's start time
    // Which of its caller's ways of playing it the last start was: set by the caller right after the
    // start, read by test hooks only; every start clears it.
    const void* startedAs = nullptr;

  protected:
    // Steps 1 to 5 of advance: weight ramp and time.
    void advanceClock(float dt);
    // Each track's cursor to the segment that holds the time, from wherever it stood.
    void seekCursors();
};

class AnimationMixState : public Animation {
  public:
    static constexpr int kMaxChildren = 10;

    AnimationMixState(const std::string& mixName, int trackCount);
    ~AnimationMixState() override;

    // Appends a child (an animation of the same skeleton that is not started itself); the mix
    // takes the length of its shortest child. False, and nothing changes, when ten are in use.
    bool addChild(Animation* child);

    void setTime(float t) override;
    void advance(float dt) override;
    void apply(int track, Vec3& positionSum, Quat& rotationSum, float& weightSum, float layerFactor) override;

    int childCount = 0;
    Animation* children[kMaxChildren] = {};
    float childWeights[kMaxChildren] = {};

  private:
    AnimationData ownData;  // only a name, a length and a track count
};

inline void Animation::applyTrack(int track, Vec3& positionSum, Quat& rotationSum, float& weightSum,
                                  float layerFactor) const {
    if (!data || track < 0 || track >= static_cast<int>(data->tracks.size())) return;
    const AnimationData::TrackRange range = data->tracks[static_cast<std::size_t>(track)];
    const int count = range.count;
    // Tracks of two keys or fewer leave the bone to the other animations.
    if (count <= 2) return;
    if (track < static_cast<int>(trackMask.size()) && trackMask[static_cast<std::size_t>(track)]) return;
    const AnimationKey* keys = data->keys.data() + range.first;

    const float w = weight * layerFactor;
    int c = track < static_cast<int>(keyCursors.size()) ? keyCursors[static_cast<std::size_t>(track)] : 0;
    c = c < 0 ? 0 : (c > count - 2 ? count - 2 : c);
    const AnimationKey& a = keys[c];
    const AnimationKey& b = keys[c + 1];
    const float span = b.time - a.time;
    // Keys of equal time would make the fraction infinite; such a segment poses its first key.
    const float f = span > 0 ? (time - a.time) / span : 0.0f;  // not clamped: beyond the keys it extrapolates

    Vec3 p = a.position + (b.position - a.position) * f;
    if (additive) p -= keys[0].position;
    positionSum += p * w;

    Quat r;
    quatSlerp(r, a.rotation, b.rotation, f, true);
    if (additive) {
        Quat inverseFirst;
        quatInverse(inverseFirst, keys[0].rotation);
        quatMultiply(r, inverseFirst, r);
    }
    if (weightSum == 0) {
        rotationSum = r;
    } else if (w > 0) {
        if (additive) {
            Quat part;
            quatSlerp(part, kQuatIdentity, r, w, false);
            quatMultiply(rotationSum, rotationSum, part);
        } else {
            const float total = weightSum + w;
            const float share = total > 0 ? w / total : 1.0f;
            quatSlerp(rotationSum, rotationSum, r, share, false);
        }
    }
    weightSum += w;
}

}  // namespace Quorvan
