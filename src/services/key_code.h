// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace bumba {

/// The result of one PollKey: empty, one character code, or 0 followed by a PC (set 1) scan code.
class KeyCode {
 public:
  /// The empty result: no key was waiting.
  constexpr KeyCode() = default;
  /// A key that produced a character (code page 866 for letters).
  static constexpr KeyCode Char(std::uint8_t code) { return KeyCode(1, code, 0); }
  /// A key without a character: 0, then its scan code.
  static constexpr KeyCode Scan(std::uint8_t scan_code) { return KeyCode(2, 0, scan_code); }

  /// True when no key was waiting.
  [[nodiscard]] constexpr bool empty() const { return length_ == 0; }
  /// 0, 1 or 2 bytes.
  [[nodiscard]] constexpr std::uint8_t length() const { return length_; }
  /// Byte i of the code (i < length()).
  [[nodiscard]] constexpr std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  /// Codes compare as byte strings.
  friend constexpr bool operator==(const KeyCode&, const KeyCode&) = default;

 private:
  constexpr KeyCode(std::uint8_t length, std::uint8_t first, std::uint8_t second)
      : length_(length), bytes_{first, second} {}
  std::uint8_t length_ = 0;
  std::array<std::uint8_t, 2> bytes_{};
};

/// The keys the game reacts to.
namespace keys {
inline constexpr KeyCode kEsc = KeyCode::Char(27);
inline constexpr KeyCode kEnter = KeyCode::Char(13);
inline constexpr KeyCode kUp = KeyCode::Scan(72);
inline constexpr KeyCode kDown = KeyCode::Scan(80);
inline constexpr KeyCode kLeft = KeyCode::Scan(75);
inline constexpr KeyCode kRight = KeyCode::Scan(77);
inline constexpr KeyCode kF1 = KeyCode::Scan(59);
/// The port's own: F10 opens its menu over the game (Services::on_menu_key).
inline constexpr KeyCode kF10 = KeyCode::Scan(68);
}  // namespace keys

}  // namespace bumba
