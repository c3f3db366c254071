// SPDX-License-Identifier: MIT
#pragma once

// What the screens share: the game's sounds, the two feedback beeps, the frame and the key hints.

#include <span>
#include <string_view>

#include "services/services.h"
#include "shell/game_state.h"
#include "shell/screen_text.h"

namespace bumba {

/// The game's four tone strings: the two beeps, the shot and the explosion.
inline constexpr std::string_view kSelectTones = "MB L20N20";
inline constexpr std::string_view kMoveTones = "MB L20N30";
inline constexpr std::string_view kFiringTones = "MB o3 f50";
inline constexpr std::string_view kExplosionTones = "MB o1 a20";

/// Plays `tones` when sounds are on (Sound 1).
void PlaySound(Services& services, const GameState& state, std::string_view tones);
/// kSelectTones when sounds are on, then EnterFlag = 0.
void SelectBeep(Services& services, GameState& state);
/// kMoveTones when sounds are on, then EnterFlag = 0.
void MoveBeep(Services& services, GameState& state);

/// The colours of the screen frame's three outlines, from the outermost in; the battle's separator
/// and the out-of-shells box take them too.
inline constexpr float kFrameOuterColour = 22;
inline constexpr float kFrameMiddleColour = 23;
inline constexpr float kFrameInnerColour = 24;

/// One outline of a screen's table: a rectangle (DrawBox) or a line (DrawLine) from (x1, y1) to
/// (x2, y2) in `colour`.
struct Outline {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
  float colour = 0;
};

/// Draws each outline as a rectangle, in order.
void DrawOutlines(Display& display, std::span<const Outline> outlines);
/// The three nested outlines in the frame colours round the edge of the graphics screen.
void DrawScreenFrame(Display& display);
/// The key hints at the foot of the main menu and the settings screen, in the game's language.
void PrintMenuHints(Display& display, std::span<const PlacedText> hints);

}  // namespace bumba
