// SPDX-License-Identifier: MIT
#include <array>

#include "shell/screen_text.h"
#include "shell/screens.h"
#include "shell/texts.h"

namespace bumba {
namespace {

// The box is laid out from the rows and columns just outside it.
constexpr float kTop = 7;
constexpr float kLeft = 2;
constexpr float kBottom = 17;
constexpr float kRight = 39;
constexpr float kForeground = 14;
constexpr float kBackground = 4;

constexpr std::string_view kBoxRow = "                                    ";  // right - left - 1 blanks
static_assert(kBoxRow.size() == static_cast<std::size_t>(kRight - kLeft - 1));

void DrawCreditsBox(Display& display, const CreditsTexts& texts) {
  display.EnterTextScreen();
  display.SetTextColour(5, 0);
  display.ClearScreen();
  display.SetTextColour(kForeground, kBackground);
  for (float row = kTop + 1; row <= kBottom - 1; ++row) {
    display.SetTextCursor(row, kLeft + 1);
    display.PrintText(kBoxRow, true);
  }
  // Only the foreground changes: every text stands on the red box.
  for (const PlacedText& text : texts) PrintAt(display, text);
}

}  // namespace

ScreenId RunCredits(Services& services, GameState& state) {
  DrawCreditsBox(services.display, TextsOf(state).credits);
  while (services.PollKey().empty()) {
  }
  return ScreenId::kEnded;
}

}  // namespace bumba
