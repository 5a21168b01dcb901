#pragma once
// How the running player plays the animations of the "player" mesh: the moves its clone plays alike
// (the boss mirrors its states), then those of the player's own (the arm's kick, the ladder, the
// cart). The states start them through these records alone; the content checker reads the same.

#include "game/base/AnimationPlay.h"

namespace PlayerMoves {

inline constexpr AnimationPlay kIdle{.name = "idle"};
inline constexpr AnimationPlay kRun{.name = "run"};
inline constexpr AnimationPlay kFall{.name = "fall"};
inline constexpr AnimationPlay kCrouch{.name = "crouch"};
inline constexpr AnimationPlay kCrouchFlipped{.name = "crouch_flipped"};
// Landing, on into what the stick asks for.
inline constexpr AnimationPlay kLandToCrouch{.name = "land", .speed = 1.6f, .next = &kCrouch, .lead = 0.25f};
inline constexpr AnimationPlay kLandToCrouchFlipped{
    .name = "land", .speed = 1.6f, .next = &kCrouchFlipped, .lead = 0.25f};
inline constexpr AnimationPlay kLandToRun{.name = "land", .speed = 1.6f, .next = &kRun, .lead = 0.2f};
inline constexpr AnimationPlay kLandToIdle{.name = "land", .speed = 1.3f, .next = &kIdle, .lead = 0.2f};
// "jump_up" follows "jumpoff" 0.2 s after the take-off and gives way to the turn-over once the rise
// slows to 40. The player's highest rise (a mushroom's 131.75, 0.35 s at 60 while jump is held, then
// 300) slows to 40 0.59 s after the take-off, so it plays at most 0.39 s; the clone's (85) 0.43 s after
// its take-off.
inline constexpr AnimationPlay kJumpUp{.name = "jump_up", .speed = 1.0f, .givesWayWithin = 0.4f};
inline constexpr AnimationPlay kJumpOff{.name = "jumpoff", .next = &kJumpUp, .lead = 0.1f};
inline constexpr AnimationPlay kJumpTurn{.name = "jump_turn", .speed = 0.4f, .next = &kFall, .lead = 0.05f};
// The recoils of a shot, started from their first frame.
inline constexpr AnimationPlay kIdleRecoil{
    .name = "idle_recoil", .speed = 1.5f, .next = &kIdle, .lead = 0.1f};
inline constexpr AnimationPlay kCrouchRecoil{.name = "crouch_recoil", .next = &kCrouch};
inline constexpr AnimationPlay kCrouchFlippedRecoil{.name = "crouch_flipped_recoil", .next = &kCrouchFlipped};
inline constexpr AnimationPlay kFallRecoil{.name = "fall_recoil", .next = &kFall, .lead = 0.1f};
// Turning round while crouched: right to left, then left to right.
inline constexpr AnimationPlay kCrouchTurn{.name = "crouch_turn", .next = &kCrouchFlipped, .lead = 0.01f};
inline constexpr AnimationPlay kCrouchTurn2{.name = "crouch_turn2", .next = &kCrouch, .lead = 0.01f};
// The hurt poses, which nearly freeze as the player dies.
inline constexpr float kHurtFrozen = 0.01f;
inline constexpr float kHurtLater[] = {kHurtFrozen};
inline constexpr AnimationPlay kHurtFront{.name = "hurt_front", .laterSpeeds = kHurtLater, .looping = false};
inline constexpr AnimationPlay kHurtBack{.name = "hurt_back", .laterSpeeds = kHurtLater, .looping = false};

inline constexpr const AnimationPlay* kShared[] = {&kIdle,
                                                   &kRun,
                                                   &kFall,
                                                   &kCrouch,
                                                   &kCrouchFlipped,
                                                   &kLandToCrouch,
                                                   &kLandToCrouchFlipped,
                                                   &kLandToRun,
                                                   &kLandToIdle,
                                                   &kJumpUp,
                                                   &kJumpOff,
                                                   &kJumpTurn,
                                                   &kIdleRecoil,
                                                   &kCrouchRecoil,
                                                   &kCrouchFlippedRecoil,
                                                   &kFallRecoil,
                                                   &kCrouchTurn,
                                                   &kCrouchTurn2,
                                                   &kHurtFront,
                                                   &kHurtBack};

// The player's own. The arm's kick, once over whatever plays.
inline constexpr AnimationPlay kArmRecoil{.name = "arm_recoil", .looping = false};
// Dropping into the cart's seat.
inline constexpr AnimationPlay kCartLand{.name = "land", .next = &kIdle, .lead = 0.1f};
// On a ladder: the two resting poses; the steps between them, each the climb's pace.
inline constexpr float kClimbSpeed = 1.9f;
inline constexpr AnimationPlay kClimbIdle1{.name = "climb_idle1"};
inline constexpr AnimationPlay kClimbIdle2{.name = "climb_idle2"};
inline constexpr AnimationPlay kClimb1ToIdle1{
    .name = "climb1", .speed = kClimbSpeed, .next = &kClimbIdle1, .lead = 0.02f};
inline constexpr AnimationPlay kClimb1ToIdle2{
    .name = "climb1", .speed = kClimbSpeed, .next = &kClimbIdle2, .lead = 0.02f};
inline constexpr AnimationPlay kClimb2ToIdle1{
    .name = "climb2", .speed = kClimbSpeed, .next = &kClimbIdle1, .lead = 0.02f};
inline constexpr AnimationPlay kClimb2ToIdle2{
    .name = "climb2", .speed = kClimbSpeed, .next = &kClimbIdle2, .lead = 0.02f};
// Over the top onto the platform, and (played backwards) down through it.
inline constexpr AnimationPlay kClimbOver{.name = "climb_up", .next = &kIdle, .lead = 0.1f};
inline constexpr AnimationPlay kClimbDown{.name = "climb_up", .next = &kClimbIdle1, .lead = 0.1f};
// The shots from a rung, by hand and resting pose.
inline constexpr AnimationPlay kClimbShoot1r{.name = "climb_shoot_1r", .next = &kClimbIdle1, .lead = 0.1f};
inline constexpr AnimationPlay kClimbShoot2r{.name = "climb_shoot_2r", .next = &kClimbIdle2, .lead = 0.1f};
inline constexpr AnimationPlay kClimbShoot1l{.name = "climb_shoot_1l", .next = &kClimbIdle1, .lead = 0.1f};
inline constexpr AnimationPlay kClimbShoot2l{.name = "climb_shoot_2l", .next = &kClimbIdle2, .lead = 0.1f};

inline constexpr const AnimationPlay* kPlayerOnly[] = {
    &kArmRecoil,     &kCartLand,      &kClimbIdle1,    &kClimbIdle2,  &kClimb1ToIdle1,
    &kClimb1ToIdle2, &kClimb2ToIdle1, &kClimb2ToIdle2, &kClimbOver,   &kClimbDown,
    &kClimbShoot1r,  &kClimbShoot2r,  &kClimbShoot1l,  &kClimbShoot2l};

}  // namespace PlayerMoves
