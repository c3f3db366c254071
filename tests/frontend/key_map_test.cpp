// SPDX-License-Identifier: MIT
#include "frontend/key_map.h"

#include <gtest/gtest.h>

namespace bumba::frontend {
namespace {

// Checks the two ways a key press becomes game input. A table of host keys goes through
// RouteKeyDown, which yields a key code at once, leaves the key to typed text, or ignores it.
// Typed UTF-8 text goes through TextInputKeys, which yields one code page 866 character for each
// character it can map and drops the rest.
struct KeyCase {
  const char* name{};
  // The usage comes first, then Shift, Ctrl, Alt and Num Lock, all off unless given: {4, false,
  // true} is Ctrl+A.
  HostKey key;
  KeyRoute route{};
  // Stays empty for kText and kIgnore rows; the test compares it there too, so those routes must
  // not leave a code behind.
  KeyCode code;
};

// HID usages: A 4, Q 20, 1 30, Return 40, Escape 41, Tab 43, F1 58, F10 67, F11 68, Insert 73,
// Home 74, Right 79, Left 80, Down 81, Up 82, keypad / 84, keypad Enter 88, keypad 1-9 89-97,
// keypad 0 98, keypad . 99, Left Shift 225.
const KeyCase kKeyCases[] = {
    {"Esc", {41}, KeyRoute::kKey, KeyCode::Char(27)},
    {"Enter", {40}, KeyRoute::kKey, KeyCode::Char(13)},
    {"keypad Enter", {88}, KeyRoute::kKey, KeyCode::Char(13)},
    {"cursor up", {82}, KeyRoute::kKey, KeyCode::Scan(72)},
    {"cursor down", {81}, KeyRoute::kKey, KeyCode::Scan(80)},
    {"cursor left", {80}, KeyRoute::kKey, KeyCode::Scan(75)},
    {"cursor right", {79}, KeyRoute::kKey, KeyCode::Scan(77)},
    {"keypad 8, Num Lock off", {96}, KeyRoute::kKey, KeyCode::Scan(72)},
    {"keypad 2, Num Lock off", {90}, KeyRoute::kKey, KeyCode::Scan(80)},
    {"keypad 4, Num Lock off", {92}, KeyRoute::kKey, KeyCode::Scan(75)},
    {"keypad 6, Num Lock off", {94}, KeyRoute::kKey, KeyCode::Scan(77)},
    {"keypad 7 is Home", {95}, KeyRoute::kKey, KeyCode::Scan(71)},
    {"keypad . is Del", {99}, KeyRoute::kKey, KeyCode::Scan(83)},
    {"keypad 5 gives nothing", {93}, KeyRoute::kIgnore, {}},
    {"keypad 8, Num Lock on, is still up",
     {96, false, false, false, true},
     KeyRoute::kKey,
     KeyCode::Scan(72)},
    {"keypad 2, Num Lock on, is still down",
     {90, false, false, false, true},
     KeyRoute::kKey,
     KeyCode::Scan(80)},
    {"keypad 4, Num Lock on, is still left",
     {92, false, false, false, true},
     KeyRoute::kKey,
     KeyCode::Scan(75)},
    {"keypad 6, Num Lock on, is still right",
     {94, false, false, false, true},
     KeyRoute::kKey,
     KeyCode::Scan(77)},
    {"keypad Enter, Num Lock on", {88, false, false, false, true}, KeyRoute::kKey, KeyCode::Char(13)},
    {"keypad 7, Num Lock on, types 7", {95, false, false, false, true}, KeyRoute::kText, {}},
    {"keypad /", {84}, KeyRoute::kText, {}},
    {"F1", {58}, KeyRoute::kKey, KeyCode::Scan(59)},
    {"F10", {67}, KeyRoute::kKey, KeyCode::Scan(68)},
    {"F11", {68}, KeyRoute::kKey, KeyCode::Scan(133)},
    {"Home", {74}, KeyRoute::kKey, KeyCode::Scan(71)},
    {"Insert", {73}, KeyRoute::kKey, KeyCode::Scan(82)},
    {"Tab", {43}, KeyRoute::kKey, KeyCode::Char(9)},
    {"Shift+Tab", {43, true}, KeyRoute::kKey, KeyCode::Scan(15)},
    {"a types through the layout", {4}, KeyRoute::kText, {}},
    {"Shift+1 types through the layout", {30, true}, KeyRoute::kText, {}},
    {"Ctrl+A", {4, false, true}, KeyRoute::kKey, KeyCode::Char(1)},
    {"Ctrl+Z", {29, false, true}, KeyRoute::kKey, KeyCode::Char(26)},
    {"Alt+Q", {20, false, false, true}, KeyRoute::kKey, KeyCode::Scan(16)},
    {"Alt+A", {4, false, false, true}, KeyRoute::kKey, KeyCode::Scan(30)},
    {"Alt+1", {30, false, false, true}, KeyRoute::kKey, KeyCode::Scan(2)},
    {"Alt+/", {56, false, false, true}, KeyRoute::kKey, KeyCode::Scan(53)},
    {"Left Shift alone", {225, true}, KeyRoute::kIgnore, {}},
    {"Num Lock", {83}, KeyRoute::kIgnore, {}},
};

TEST(KeyMap, RoutesKeysAsThePcKeyboardDid) {
  for (const KeyCase& c : kKeyCases) {
    const RoutedKey routed = RouteKeyDown(c.key);
    // The table row's name goes into the message because the loop carries on after a mismatch.
    EXPECT_EQ(routed.route, c.route) << c.name;
    EXPECT_EQ(routed.code, c.code) << c.name;
  }
}

TEST(KeyMap, TypedTextBecomesCodePage866Characters) {
  // Six bytes of UTF-8 but four characters, as each Cyrillic letter takes two bytes.
  const std::vector<KeyCode> keys = TextInputKeys("aЖё ");
  ASSERT_EQ(keys.size(), 4U);
  EXPECT_EQ(keys[0], KeyCode::Char('a'));
  // U+0416 is 6 past U+0410, the first capital, which sits at 0x80: 0x80 + 6 = 0x86.
  EXPECT_EQ(keys[1], KeyCode::Char(0x86));  // Ж
  // U+0451 lies outside the run of the other small letters in both sets, so an offset from them
  // would miss it.
  EXPECT_EQ(keys[2], KeyCode::Char(0xF1));  // ё
  EXPECT_EQ(keys[3], KeyCode::Char(' '));
}

TEST(KeyMap, TextWithoutACodePage866CharacterIsDropped) {
  // A Greek letter, a lone continuation byte, a truncated sequence, a control code, an emoji.
  EXPECT_TRUE(TextInputKeys("λ").empty());
  EXPECT_TRUE(TextInputKeys("\x80").empty());
  EXPECT_TRUE(TextInputKeys("\xD0").empty());
  // Esc reaches the game through RouteKeyDown as Char(27); taking it from text as well could enter
  // it twice.
  EXPECT_TRUE(TextInputKeys("\x1B").empty());
  EXPECT_TRUE(TextInputKeys("\xF0\x9F\x98\x80").empty());
  // The lead byte 0xD0 wants a continuation byte from 0x80 to 0xBF; z is 0x7A, so decoding has to
  // start again at z itself.
  const std::vector<KeyCode> keys = TextInputKeys("\xD0z");  // a broken lead does not eat the next
  ASSERT_EQ(keys.size(), 1U);
  EXPECT_EQ(keys[0], KeyCode::Char('z'));
}

}  // namespace
}  // namespace bumba::frontend
