// SPDX-License-Identifier: MIT
#include "frontend/key_map.h"

#include <array>
#include <optional>

#include "services/cp866.h"

namespace bumba::frontend {
namespace {

// USB HID usages of the keys that matter (the host library's scancodes use the same numbers).
constexpr int kUsageA = 4;
constexpr int kUsageZ = 29;
constexpr int kUsageEscape = 41;
constexpr int kUsageBackspace = 42;
constexpr int kUsageTab = 43;
constexpr int kUsageSlash = 56;
constexpr int kUsageF1 = 58;
constexpr int kUsageF10 = 67;
constexpr int kUsageF11 = 68;
constexpr int kUsageInsert = 73;
constexpr int kUsageKeypad1 = 89;
constexpr int kUsageKeypad2 = 90;
constexpr int kUsageKeypad4 = 92;
constexpr int kUsageKeypad6 = 94;
constexpr int kUsageKeypad8 = 96;
constexpr int kUsageKeypadPeriod = 99;
constexpr int kUsageNonUsBackslash = 100;

// Set-1 scan codes of the typing block, indexed by HID usage from A (4) to slash (56); 0: none.
constexpr std::array<std::uint8_t, kUsageSlash - kUsageA + 1> kTypingScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20,  // A-T
    22, 47, 17, 45, 21, 44,                                                          // U-Z
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11,                                          // 1-0
    28, 1,  14, 15, 57, 12, 13, 26, 27, 43, 43, 39, 40, 41, 51, 52, 53,              // Return-/
};

// The editing and cursor block, HID usages 73 (Insert) to 82 (Up), as set-1 scan codes.
constexpr std::array<std::uint8_t, usage::kUp - kUsageInsert + 1> kCursorScanCodes = {
    82, 71, 73, 83, 79, 81, 77, 75, 80, 72,  // Ins Home PgUp Del End PgDn Right Left Down Up
};

// The numeric pad with Num Lock off, HID usages 89 (1) to 99 (period); 0: the key gives nothing.
constexpr std::array<std::uint8_t, kUsageKeypadPeriod - kUsageKeypad1 + 1> kKeypadScanCodes = {
    79, 80, 81, 75, 0, 77, 71, 72, 73, 82, 83,  // End Down PgDn Left (5) Right Home Up PgUp Ins Del
};

RoutedKey Key(KeyCode code) { return {KeyRoute::kKey, code}; }

std::optional<RoutedKey> RouteFixedKey(const HostKey& key) {
  switch (key.usage) {
    case kUsageEscape: return Key(KeyCode::Char(27));
    case usage::kReturn:
    case usage::kKeypadEnter: return Key(KeyCode::Char(13));
    case kUsageBackspace: return Key(KeyCode::Char(8));
    case kUsageTab: return Key(key.shift ? KeyCode::Scan(15) : KeyCode::Char(9));
    case kUsageF11: return Key(KeyCode::Scan(133));
    case usage::kF12: return Key(KeyCode::Scan(134));
    default: break;
  }
  if (key.usage >= kUsageF1 && key.usage <= kUsageF10) {
    return Key(KeyCode::Scan(static_cast<std::uint8_t>(59 + key.usage - kUsageF1)));
  }
  if (key.usage >= kUsageInsert && key.usage <= usage::kUp) {
    return Key(KeyCode::Scan(kCursorScanCodes[static_cast<std::size_t>(key.usage - kUsageInsert)]));
  }
  return std::nullopt;
}

// Keypad 8, 2, 4 and 6 are the arrows whatever Num Lock says: many desktops turn it on at login,
// and the game has no use for digits.
bool KeypadArrow(int usage) {
  return usage == kUsageKeypad8 || usage == kUsageKeypad2 || usage == kUsageKeypad4 || usage == kUsageKeypad6;
}

RoutedKey RouteKeypad(const HostKey& key) {
  if (key.num_lock && !KeypadArrow(key.usage)) return {KeyRoute::kText, {}};
  const std::uint8_t scan = kKeypadScanCodes[static_cast<std::size_t>(key.usage - kUsageKeypad1)];
  return scan == 0 ? RoutedKey{} : Key(KeyCode::Scan(scan));
}

RoutedKey RouteTypingKey(const HostKey& key) {
  const std::uint8_t scan = key.usage == kUsageNonUsBackslash
                                ? 86
                                : kTypingScanCodes[static_cast<std::size_t>(key.usage - kUsageA)];
  if (key.alt) return Key(KeyCode::Scan(scan));
  if (key.ctrl && key.usage >= kUsageA && key.usage <= kUsageZ) {
    return Key(KeyCode::Char(static_cast<std::uint8_t>(1 + key.usage - kUsageA)));
  }
  if (key.ctrl) return {};
  return {KeyRoute::kText, {}};
}

}  // namespace

RoutedKey RouteKeyDown(const HostKey& key) {
  if (auto fixed = RouteFixedKey(key)) return *fixed;
  if (key.usage >= kUsageKeypad1 && key.usage <= kUsageKeypadPeriod) return RouteKeypad(key);
  if (key.usage >= 84 && key.usage <= 87) return {KeyRoute::kText, {}};  // keypad / * - +
  if ((key.usage >= kUsageA && key.usage <= kUsageSlash) || key.usage == kUsageNonUsBackslash) {
    return RouteTypingKey(key);
  }
  return {};  // modifiers, locks and keys the PC keyboard did not have
}

std::vector<KeyCode> TextInputKeys(std::string_view utf8) {
  std::vector<KeyCode> keys;
  std::size_t at = 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const auto continuation = [&](std::size_t i) { return i < utf8.size() && (byte(i) & 0xC0U) == 0x80U; };
  while (at < utf8.size()) {
    const unsigned lead = byte(at);
    char32_t character = 0;
    std::size_t length = 1;
    if (lead < 0x80U) {
      character = lead;
    } else if ((lead & 0xE0U) == 0xC0U && continuation(at + 1)) {
      character = ((lead & 0x1FU) << 6) | (byte(at + 1) & 0x3FU);
      length = 2;
    } else if ((lead & 0xF0U) == 0xE0U && continuation(at + 1) && continuation(at + 2)) {
      character = ((lead & 0x0FU) << 12) | ((byte(at + 1) & 0x3FU) << 6) | (byte(at + 2) & 0x3FU);
      length = 3;
    } else {
      while (at + length < utf8.size() && continuation(at + length)) ++length;  // skip the sequence
    }
    at += length;
    const int code = character >= 0x20 && character != 0x7F ? UnicodeToCp866(character) : -1;
    if (code >= 0x20) keys.push_back(KeyCode::Char(static_cast<std::uint8_t>(code)));
  }
  return keys;
}

}  // namespace bumba::frontend
