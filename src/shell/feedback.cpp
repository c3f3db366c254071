// SPDX-License-Identifier: MIT
#include "shell/feedback.h"

#include <array>

#include "shell/screen_text.h"

namespace bumba {
namespace {

// Sound and outline drawing shared by the screens: both beeps go through one helper that plays a
// tone string when Sound is 1, and the frame and hint functions hand their tables to general
// drawing loops.
constexpr std::array kScreenFrame = {
    Outline{0, 0, 319, 199, kFrameOuterColour},
    Outline{1, 1, 318, 198, kFrameMiddleColour},
    Outline{2, 2, 317, 197, kFrameInnerColour},
};

// Both beeps only sound with sounds on, but always settle a pending Enter.
void Beep(Services& services, GameState& state, std::string_view tones) {
  PlaySound(services, state, tones);
  // Runs after the tones even with sound off, so a caller that wants Enter latched must set
  // EnterFlag after the beep, as ApplyMenuKey does.
  state.menus.EnterFlag = 0;
}

}  // namespace

void PlaySound(Services& services, const GameState& state, std::string_view tones) {
  if (state.settings.Sound == 1) services.PlayTones(tones);
}

void SelectBeep(Services& services, GameState& state) { Beep(services, state, kSelectTones); }

void MoveBeep(Services& services, GameState& state) { Beep(services, state, kMoveTones); }

void DrawOutlines(Display& display, std::span<const Outline> outlines) {
  for (const Outline& outline : outlines) {
    display.DrawBox(outline.x1, outline.y1, outline.x2, outline.y2, outline.colour);
  }
}

void DrawScreenFrame(Display& display) { DrawOutlines(display, kScreenFrame); }

void PrintMenuHints(Display& display, std::span<const PlacedText> hints) { PrintPieces(display, hints); }

}  // namespace bumba
