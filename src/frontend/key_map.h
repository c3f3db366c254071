// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "services/key_code.h"

namespace bumba::frontend {

/// A key as the host reports it: its USB HID usage (the position on the keyboard, whatever the
/// layout) and the modifiers held when it went down.
struct HostKey {
  int usage = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

/// What becomes of a key press: nothing, one KeyCode, or the character the layout types for it
/// (delivered separately as text, so a Russian layout gives Russian letters).
enum class KeyRoute : std::uint8_t { kIgnore, kKey, kText };

/// The route of one key press, and its KeyCode when the route is kKey.
struct RoutedKey {
  KeyRoute route = KeyRoute::kIgnore;
  KeyCode code{};
};

/// USB HID usages the backend treats specially (they equal the host library's scancodes).
namespace usage {
inline constexpr int kReturn = 40;
inline constexpr int kEscape = 41;
inline constexpr int kSpace = 44;
inline constexpr int kF12 = 69;
inline constexpr int kHome = 74;
inline constexpr int kPageUp = 75;
inline constexpr int kPageDown = 78;
inline constexpr int kRight = 79;
inline constexpr int kLeft = 80;
inline constexpr int kDown = 81;
inline constexpr int kUp = 82;
inline constexpr int kKeypadEnter = 88;
}  // namespace usage

/// Routes a key press as the PC keyboard would: Esc 27, Enter 13, cursor keys and the numeric
/// pad with Num Lock off 0 + their scan code (keypad 8 2 4 6 the arrows' with Num Lock on too), function keys
/// 0 + scan code, Ctrl+letter its control code, Alt+key 0 + its scan code, every other typing key through the
/// layout's text.
RoutedKey RouteKeyDown(const HostKey& key);

/// The keys of a piece of typed UTF-8 text: one code page 866 character each; characters the
/// code page lacks, control characters and malformed bytes are dropped.
std::vector<KeyCode> TextInputKeys(std::string_view utf8);

}  // namespace bumba::frontend
