// SPDX-License-Identifier: MIT
#include "shell/menu_items.h"

#include <cstddef>

#include "shell/feedback.h"
#include "shell/screen_text.h"

namespace bumba {
namespace {

// The steps of one menu pass, called in turn by a menu's loop: a key moves the cursor or latches
// Enter, the colours are worked out from the cursor, and the cursor is clamped. Painting uses
// whatever colours the last recolouring left.
constexpr float kSelectedColour = 2;
constexpr float kUnselectedColour = 140;

}  // namespace

bool ApplyMenuKey(Services& services, GameState& state, const KeyCode& key, float& cursor) {
  if (key == keys::kUp) {
    MoveBeep(services, state);
    cursor -= 1;
  } else if (key == keys::kDown) {
    MoveBeep(services, state);
    cursor += 1;
  } else if (key == keys::kEnter) {
    SelectBeep(services, state);
    // Set after SelectBeep, which clears EnterFlag; in the other order the Enter would be lost.
    state.menus.EnterFlag = 1;
  } else if (key == keys::kEsc) {
    SelectBeep(services, state);
    return true;
  }
  return false;
}

void PaintMenuItems(Display& display, const MenuItems& items, const MenuItemColours& colours) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    PrintAt(display, {items[i].row, items[i].column, colours[i], items[i].text});
  }
}

void RecolourMenuItems(float cursor, MenuItemColours& colours) {
  if (cursor < kFirstMenuItem || cursor > kLastMenuItem) return;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Items count from 1 and the array from 0, so cursor 3 selects colours[2].
    colours[i] = cursor == static_cast<float>(i + 1) ? kSelectedColour : kUnselectedColour;
  }
}

void ClampMenuCursor(float& cursor) {
  if (cursor > kLastMenuItem) cursor = kLastMenuItem;
  if (cursor < kFirstMenuItem) cursor = kFirstMenuItem;
}

}  // namespace bumba
