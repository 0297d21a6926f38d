#pragma once
// The four animator parameters every dog rig answers to. What each value
// plays (which action code is a sit, a jump, a roll; how "Movement_f" blends
// a walk into a run) belongs to the dogs' animation set in the content; the
// code only writes these names.
//
// Header only, constants only: the front end, the level and the motion
// components all drive dogs through it.

namespace Quillon::dogAnimation {

// Integer: the idle or celebration action the dog plays.
inline constexpr const char* kActionType = "ActionType_int";
// Bool: the dog crouches ready to pounce.
inline constexpr const char* kAttackReady = "AttackReady_b";
// Integer: which pounce it plays when it is ready.
inline constexpr const char* kAttackType = "AttackType_int";
// Float: walking and running pace (0 stands still).
inline constexpr const char* kMovement = "Movement_f";

}  // namespace Quillon::dogAnimation
