// SPDX-License-Identifier: MIT
#include "shell/feedback.h"

#include <array>

#include "shell/screen_text.h"

namespace bumba {
namespace {

constexpr std::string_view kSelectTones = "MB L20N20";
constexpr std::string_view kMoveTones = "MB L20N30";

struct FrameOutline {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
  float colour = 0;
};

constexpr std::array kScreenFrame = {
    FrameOutline{0, 0, 319, 199, 22},
    FrameOutline{1, 1, 318, 198, 23},
    FrameOutline{2, 2, 317, 197, 24},
};

// A piece with row 0 goes on where the previous one stopped, in the same colour.
constexpr float kContinues = 0;

constexpr std::array kMenuHints = {
    PlacedText{23, 10, 7, kText<"Жми [esc] для выхода"_cp866>},
    PlacedText{21, 3, 7, kText<"Клавиши ["_cp866>, false},
    PlacedText{kContinues, 0, 0, kUpArrowGlyph, false},
    PlacedText{kContinues, 0, 0, kText<"] и ["_cp866>, false},
    PlacedText{kContinues, 0, 0, kDownArrowGlyph, false},
    PlacedText{kContinues, 0, 0, kText<"] для выбора в меню"_cp866>},
    PlacedText{21, 12, 4, kUpArrowGlyph},
    PlacedText{21, 18, 4, kDownArrowGlyph},
    PlacedText{23, 15, 4, kText<"esc"_cp866>},
    PlacedText{22, 3, 7, kText<" Клавиша [enter] для выбора в меню"_cp866>},
    PlacedText{22, 13, 4, kText<"enter"_cp866>},
};

// Both beeps only sound with sounds on, but always settle a pending Enter.
void Beep(Services& services, GameState& state, std::string_view tones) {
  if (state.settings.Sound == 1) services.PlayTones(tones);
  state.EnterFlag = 0;
}

}  // namespace

void SelectBeep(Services& services, GameState& state) { Beep(services, state, kSelectTones); }

void MoveBeep(Services& services, GameState& state) { Beep(services, state, kMoveTones); }

void DrawScreenFrame(Display& display) {
  for (const FrameOutline& outline : kScreenFrame) {
    display.DrawBox(outline.x1, outline.y1, outline.x2, outline.y2, outline.colour);
  }
}

void PrintMenuHints(Display& display) {
  for (const PlacedText& piece : kMenuHints) {
    if (piece.row == kContinues) {
      display.PrintText(piece.text, piece.line_break);
    } else {
      PrintAt(display, piece);
    }
  }
}

}  // namespace bumba
