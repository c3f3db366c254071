// SPDX-License-Identifier: MIT
#include <array>

#include "shell/screen_text.h"
#include "shell/screens.h"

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

constexpr std::array kCreditTexts = {
    PlacedText{kTop + 2, kLeft + 11, kForeground, kText<"Бумбарабановка ||"_cp866>},
    PlacedText{kTop + 3, kLeft + 2, kForeground, kText<"----------------------------------"_cp866>},
    PlacedText{kTop + 5, kLeft + 3, 11, kText<"Спасибо, что играли!"_cp866>},
    PlacedText{kTop + 8, kLeft + 15, 11, kText<"Beta 7a   18.04.2002"_cp866>},
};
static_assert(kCreditTexts[1].text.size() == 34);  // the rule stops one column inside the box
static_assert(kCreditTexts[2].column + static_cast<float>(kCreditTexts[2].text.size()) - 1 <= kRight - 1);

void DrawCreditsBox(Display& display) {
  display.EnterTextScreen();
  display.SetTextColour(5, 0);
  display.ClearScreen();
  display.SetTextColour(kForeground, kBackground);
  for (float row = kTop + 1; row <= kBottom - 1; ++row) {
    display.SetTextCursor(row, kLeft + 1);
    display.PrintText(kBoxRow, true);
  }
  // Only the foreground changes: every text stands on the red box.
  for (const PlacedText& text : kCreditTexts) PrintAt(display, text);
}

}  // namespace

ScreenId RunCredits(Services& services, GameState& /*state*/) {
  DrawCreditsBox(services.display);
  while (services.PollKey().empty()) {
  }
  return ScreenId::kEnded;
}

}  // namespace bumba
