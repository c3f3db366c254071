// SPDX-License-Identifier: MIT
#pragma once

// The items of the main menu and of the settings screen: five texts under a cursor that runs from
// 1 to 5 without wrapping, the item under it painted in colour 2 and the others in 140, and the
// keys a menu pass acts on.

#include <array>
#include <string_view>

#include "services/display.h"
#include "services/key_code.h"
#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// One item of a menu: where its text stands, and the text (code page 866).
struct MenuItem {
  float row = 0;
  float column = 0;
  std::string_view text{};
};

/// The first and the last item under the cursor.
inline constexpr float kFirstMenuItem = 1;
inline constexpr float kLastMenuItem = 5;

/// The five items of a menu, top to bottom.
using MenuItems = std::array<MenuItem, 5>;
/// The colour each item is painted in on the next pass.
using MenuItemColours = std::array<float, 5>;

/// Acts on one key of a menu pass: Up and Down move `cursor` with MoveBeep, Enter plays SelectBeep
/// and sets EnterFlag, Esc plays SelectBeep. True for Esc: the menu is left.
bool ApplyMenuKey(Services& services, GameState& state, const KeyCode& key, float& cursor);
/// Paints every item in its colour.
void PaintMenuItems(Display& display, const MenuItems& items, const MenuItemColours& colours);
/// Gives the item under `cursor` colour 2 and the others 140. A cursor pushed to 0 or 6 by this
/// pass's key keeps the old colours until it is clamped.
void RecolourMenuItems(float cursor, MenuItemColours& colours);
/// Brings the cursor back to the first or the last item.
void ClampMenuCursor(float& cursor);

}  // namespace bumba
