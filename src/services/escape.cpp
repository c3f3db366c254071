// SPDX-License-Identifier: MIT
#include "services/escape.h"

#include <cstdint>

namespace bumba {
namespace {

/// The length of the UTF-8 sequence of a printable character at the start of `text`, or 0 when
/// the first byte must be escaped (a control byte, a C1 control, broken or overlong UTF-8).
std::size_t PrintableLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(0);
  if (first >= 0x20 && first < 0x7F) return first == '\\' ? 0 : 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    code = first & 0x1FU;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    code = first & 0x0FU;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    code = first & 0x07U;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0U) != 0x80U) return 0;
    code = (code << 6U) | (byte(i) & 0x3FU);
  }
  constexpr std::uint32_t kMinimum[] = {0, 0, 0xA0, 0x800, 0x10000};  // below U+00A0: C1 controls
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < kMinimum[length] || surrogate || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string Escaped(std::string_view text, std::size_t max_characters) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string shown;
  std::size_t characters = 0;
  std::size_t at = 0;
  while (at < text.size() && characters < max_characters) {
    const std::size_t length = PrintableLength(text.substr(at));
    if (length > 0) {
      shown.append(text.substr(at, length));
      at += length;
    } else if (text[at] == '\\') {
      shown.append("\\\\");
      ++at;
    } else {
      const auto byte = static_cast<std::uint8_t>(text[at++]);
      shown.append("\\x").push_back(kDigits[byte >> 4U]);
      shown.push_back(kDigits[byte & 0xFU]);
    }
    ++characters;
  }
  if (at < text.size()) shown.append("... (").append(std::to_string(text.size())).append(" bytes)");
  return shown;
}

}  // namespace bumba
