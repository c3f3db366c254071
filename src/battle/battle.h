// SPDX-License-Identifier: MIT
#pragma once

// The battle's drawing and rules shared by its screens: the scene, the status line, the aim and
// the path of a shell. The screens themselves are in shell/screens.h.

#include "services/display.h"
#include "services/key_code.h"
#include "shell/game_state.h"

namespace bumba {

/// The launch point next to the tank's barrel: a shell at (ShellX, ShellY) stands at
/// (ShellX + kLaunchX, ShellY + kLaunchY) on the screen, and so does its blast.
inline constexpr float kLaunchX = 30;
inline constexpr float kLaunchY = 140;

// --- placement (setup.cpp) ---

/// Moves a drawn x in between the fences: up by `near_shift` at 66 or less, then down by 50 at
/// 275 or more (the second test sees the first one's result).
float KeepBetweenFences(float x, float near_shift);

// --- scene and status line (scene.cpp) ---

/// Ground strip, target, mine, bystander and both fences; the frame is drawn after it.
void DrawBattleScene(Display& display, const GameState& state);
/// Screen frame, separator under the status line, F1 hint and tank. Erases nothing.
void DrawBattleFrame(Display& display, const GameState& state);
/// Angle, speed and shells left on row 2 from column 2, labelled in the game's language; nothing
/// pads it.
void PrintStatusLine(Display& display, const GameState& state);
/// Blacks out the right-hand end of the status line.
void ClearStatusTail(Display& display);

// --- aim (aiming.cpp) ---

/// Applies Up, Down, Right or Left to the angle or the speed; true when `key` was one of them.
bool ApplyAimKey(BattleState& battle, const KeyCode& key);
/// Brings the angle back to 0-70 and the speed to 0-600.
void ClampAim(BattleState& battle);

// --- ballistics (flight.cpp) ---

/// Fixes the path of a shell fired at `angle_rad` with `speed`: Gravity, Range, CurveK, CurveM,
/// FlightEndX; ShellX back to 0. At speed 0 the path is flat (CurveK 0) instead of dividing by 0.
void PlanShellPath(FlightState& flight, float angle_rad, float speed);
/// The shell's height below the launch point after `shell_x` columns of the planned path.
float ShellHeightAt(const FlightState& flight, float shell_x);

}  // namespace bumba
