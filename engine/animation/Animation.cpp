#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

namespace Quorvan {
namespace {

const std::string kNoName;

// t brought into 0..length by whole lengths, as repeated subtraction or addition of the length
// would, without looping: a huge step or a tiny length cannot hang the wrap.
float wrapAbove(float t, float length) {
    if (!std::isfinite(t)) return length;
    float r = std::fmod(t, length);
    return r == 0 ? length : r;  // a whole number of lengths ends exactly at the length
}

float wrapBelow(float t, float length) {
    if (!std::isfinite(t)) return 0;
    float r = std::fmod(t, length);
    return r < 0 ? r + length : 0.0f;
}

}  // namespace

// ---- Animation ---------------------------------------------------------------------------------

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::init(AnimationData* animationData) {
    data = animationData;
    length = data ? data->length : 0;
    looping = true;
    time = 0;
    speed = 1;
    weight = 1;
    wrapped = false;
    additive = false;
    fadingOut = false;
    ownsTrackArrays = true;
    std::size_t tracks = data ? data->tracks.size() : 0;
    keyCursors.assign(tracks, 0);
    trackMask.assign(tracks, 0);
}

const std::string& Animation::name() const {
    return data ? data->name : kNoName;
}

void Animation::setTime(float t) {
    if (!(length > 0)) {  // also a NaN length
        time = 0;
        seekCursors();
        return;
    }
    if (std::isnan(t)) return;
    bool wraps = looping && nextName.empty();
    if (t > length)
        t = wraps ? wrapAbove(t, length) : length;
    else if (t < 0)
        t = wraps ? wrapBelow(t, length) : 0.0f;
    if ((t < time && speed > 0) || (t > time && speed < 0)) wrapped = true;
    time = t;
    seekCursors();
}

void Animation::seekCursors() {
    if (!data) return;
    const std::size_t tracks = std::min(data->tracks.size(), keyCursors.size());
    for (std::size_t i = 0; i < tracks; ++i) {
        const std::span<const AnimationKey> keys = data->track(static_cast<int>(i));
        const int last = static_cast<int>(keys.size()) - 2;  // the last segment's first key
        int& c = keyCursors[i];
        c = std::clamp(c, 0, std::max(last, 0));
        // A time on a key takes the segment that ends there when playing forward, the one that
        // starts there when playing backwards: the one the playing direction reached it in.
        if (speed >= 0) {
            while (c < last && keys[c + 1].time < time) ++c;
            while (c > 0 && keys[c].time >= time) --c;
        } else {
            while (c > 0 && keys[c].time > time) --c;
            while (c < last && keys[c + 1].time <= time) ++c;
        }
    }
}

void Animation::advanceClock(float dt) {
    fadedOut = false;
    weight += weightRate * dt;
    if (weight > 1 && weightRate > 0) {
        weight = 1;
        weightRate = 0;
    }
    if (weight <= 0 && weightRate <= 0) {
        weight = 0;
        weightRate = 0;
        fadedOut = true;
    }
    setTime(time + speed * dt);
}

void Animation::advance(float dt) {
    advanceClock(dt);  // its setTime moves the cursors
    wrapped = false;
}

void Animation::apply(int track, Vec3& positionSum, Quat& rotationSum, float& weightSum, float layerFactor) {
    applyTrack(track, positionSum, rotationSum, weightSum, layerFactor);
}

void Animation::queueNext(const std::string& successor, float leadTime) {
    nextName = successor;
    nextLeadTime = leadTime;
    nextStartTime = 0;
}

void Animation::setFollowUp(const std::string& successor, float crossfade) {
    followUp.name = successor;
    followUp.crossfade = crossfade;
    followUp.leadTime = 0;
    followUpStartTime = 0;
}

void Animation::takeFollowUp() {
    if (followUp.name.empty()) {
        clearNext();
        return;
    }
    nextName = followUp.name;
    nextLeadTime = std::max(followUp.crossfade, followUp.leadTime);
    nextStartTime = followUpStartTime;
}

void Animation::clearNext() {
    nextName.clear();
    nextLeadTime = 0;
    nextStartTime = 0;
}

// ---- AnimationMixState -------------------------------------------------------------------------

AnimationMixState::AnimationMixState(const std::string& mixName, int trackCount) {
    ownData.name = mixName;
    ownData.length = 100;
    ownData.trackCount = trackCount;
    data = &ownData;
    length = ownData.length;
    looping = true;
    time = 0;
    speed = 1;
    weight = 1;
    ownsTrackArrays = false;
    trackMask.assign(static_cast<std::size_t>(std::max(trackCount, 0)), 0);
}

AnimationMixState::~AnimationMixState() = default;

bool AnimationMixState::addChild(Animation* child) {
    if (!child || childCount >= kMaxChildren) return false;
    children[childCount++] = child;
    ownData.length = std::min(ownData.length, child->length);
    length = ownData.length;
    return true;
}

void AnimationMixState::setTime(float t) {
    Animation::setTime(t);
    for (int i = 0; i < childCount; ++i) {
        // A mix that is to hand over to a successor holds its children at their ends too.
        if (!nextName.empty()) children[i]->looping = false;
        children[i]->setTime(t);
    }
}

void AnimationMixState::advance(float dt) {
    advanceClock(dt);
    for (int i = 0; i < childCount; ++i) children[i]->advance(dt);
}

void AnimationMixState::apply(int track, Vec3& positionSum, Quat& rotationSum, float& weightSum,
                              float layerFactor) {
    for (int i = 0; i < childCount; ++i) {
        Animation* child = children[i];
        child->weight = weight * childWeights[i];
        if (child->weight * layerFactor > 0)
            child->apply(track, positionSum, rotationSum, weightSum, layerFactor);
    }
}

}  // namespace Quorvan
