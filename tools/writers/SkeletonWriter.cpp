/*
 * Serialises a skeleton into a byte buffer in one forward pass: header word, bones, then
 * animations. Each label is set just before the value it names is written, because the offsets
 * record where fields begin.
 */
#include "tools/writers/SkeletonWriter.h"

#include "tools/writers/ByteWriter.h"

namespace Writers {

std::vector<std::uint8_t> writeSkeleton(const SkeletonSource& skeleton, FieldOffsets* offsets) {
    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes, offsets);
    w.field("header word");
    w.u32(skeleton.headerWord);
    w.field("bone count");
    w.u32(static_cast<std::uint32_t>(skeleton.bones.size()));
    w.field("bind pose");
    // Bone data goes out as three separate blocks, poses, parents and names. All three must run
    // over the bones in the same order, since only the position in a block ties an entry to its
    // bone.
    for (const auto& bone : skeleton.bones) {
        w.vec3(bone.position);
        w.f32(bone.angle);
        w.vec3(bone.axis);
    }
    w.field("parents");
    for (const auto& bone : skeleton.bones) w.i32(bone.parent);
    w.field("bone names");
    for (const auto& bone : skeleton.bones) w.string(bone.name);
    w.field("animation count");
    w.u32(static_cast<std::uint32_t>(skeleton.animations.size()));
    for (std::size_t a = 0; a < skeleton.animations.size(); ++a) {
        const SkeletonSource::AnimationSource& animation = skeleton.animations[a];
        std::string label = "animation " + std::to_string(a);
        w.field(label + " name");
        w.string(animation.name);
        w.field(label + " length");
        w.f32(animation.length);
        // Counts bones, not given tracks: with 3 bones and 1 track, the second and third get a key
        // count of 0, and tracks beyond the last bone are dropped.
        for (std::size_t t = 0; t < skeleton.bones.size(); ++t) {
            static const std::vector<SkeletonSource::Key> kNoKeys;
            const auto& keys = t < animation.tracks.size() ? animation.tracks[t] : kNoKeys;
            w.field(label + " track " + std::to_string(t));
            w.u32(static_cast<std::uint32_t>(keys.size()));
            for (const auto& key : keys) {
                w.f32(key.time);
                w.vec3(key.position);
                w.f32(key.rotation.x);
                w.f32(key.rotation.y);
                w.f32(key.rotation.z);
                w.f32(key.rotation.w);
                w.vec3(key.scale);
            }
        }
    }
    return bytes;
}

}  // namespace Writers
