#pragma once
// How a class plays one animation of its skeleton that it starts by name: one record per way of
// playing it, a constant the class states once (in its header), which its start sites play through
// (playAnimation below) and the content checker reads, so that neither can drift from the other. The
// checker decides from it whether the animation must end on the pose it starts on:
//
//   drivenTo > 0          driven: the class sets its time, from 0 up to drivenTo and round again
//   next                  chained: it hands over to its successor before its end
//   looping off           once: it holds its last pose
//   givesWayWithin > 0    outlived: left looping, but every start gives way (to another animation, or
//                         the object's end) within that many real seconds, so within that times its
//                         speed of its own time
//   otherwise             looping: every pass must end on the pose it starts on
//
// A mix state is a record too, with its children: they play as the mix does, wrapping at the
// shortest child's length.

#include <span>

namespace Quorvan {
class Animation;
class AnimationMixState;
class Unit;
}  // namespace Quorvan

struct AnimationPlay {
    const char* name = "";
    // The rate of its clock at every start (a reversed start runs backwards at this rate); 0 leaves
    // it as it stands (1, or what an earlier play or the class set). A successor's is set as it is
    // queued, as the skeleton starts it at the rate it finds.
    float speed = 0.0f;
    // The rates the class sets its clock to later, while it plays (setLaterSpeed): each speed it runs
    // at after the start is one of these or the start's.
    std::span<const float> laterSpeeds = {};
    bool looping = true;  // false: it stops on its last pose
    // The successor queued at every start: it blends in over the last `lead` seconds (times the
    // speed) of this one, from `nextFrom` seconds into its own cycle. None leaves the pending
    // successor the start gave it (a standing follow-up's, or none).
    const AnimationPlay* next = nullptr;
    float lead = 0.0f;
    float nextFrom = 0.0f;
    // Outlived: the real seconds within which every start gives way (the reason beside the record).
    float givesWayWithin = 0.0f;
    // Driven: the time, in its own seconds, the class sets it up to before it starts again from 0.
    float drivenTo = 0.0f;
    // A mix state: the animations it plays at once (those the skeleton has), named `name`.
    std::span<const char* const> children = {};
};

// Starts the play's animation on the unit's skeleton over the crossfade (0: at once), fading out the
// others of its layer, its standing follow-up becoming its pending one; then its speed, looping and
// successor as the record says. Null for a unit without skeleton or a skeleton without it.
Quorvan::Animation* playAnimation(Quorvan::Unit* unit, const AnimationPlay& play, float crossfade);
// playAnimation, then it runs backwards, from its last frame when it stood at its start.
Quorvan::Animation* playAnimationReversed(Quorvan::Unit* unit, const AnimationPlay& play, float crossfade);
// Starts it at once from its beginning (where it is, when it already plays) at full weight, touching
// no other animation; then as playAnimation. Null as playAnimation is.
Quorvan::Animation* setAnimation(Quorvan::Unit* unit, const AnimationPlay& play);
// The play's successor becomes its animation's standing follow-up, taken at every start (by name or
// as a successor itself): blending in over the lead, from nextFrom into its cycle. Nothing without the
// animation or a successor.
void setNextAnimation(Quorvan::Unit* unit, const AnimationPlay& play);
// The play's successor queued on its animation as it plays now (it hands over at the end of its
// present cycle). Nothing without the animation or a successor.
void queueNextAnimation(Quorvan::Unit* unit, const AnimationPlay& play);
// The play's animation runs on at a speed its record states (its speed or one of its later speeds),
// keeping the direction it runs in; another speed is refused, as is an animation the skeleton lacks
// (null, nothing changes).
Quorvan::Animation* setLaterSpeed(Quorvan::Unit* unit, const AnimationPlay& play, float speed);
// A new mix state of the play's name with its children, those the skeleton has, in order (not
// started). Null for a unit without skeleton.
Quorvan::AnimationMixState* createMixState(Quorvan::Unit* unit, const AnimationPlay& play);
