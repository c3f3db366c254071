// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bumba {

/// The Unicode character of each code page 866 code; codes below 32 and 127 are the PC's picture
/// glyphs (smileys, card suits, arrows), which the font draws for them.
// clang-format off
inline constexpr std::array<char32_t, 256> kCp866ToUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
// clang-format on

/// The code page 866 code of a Unicode character, or -1 when the code page has none.
constexpr int UnicodeToCp866(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
  for (std::size_t code = 0; code < kCp866ToUnicode.size(); ++code) {
    if (kCp866ToUnicode[code] == character) return static_cast<int>(code);
  }
  return -1;
}

/// A text of the game in code page 866, converted from its UTF-8 source at compile time.
template <std::size_t Length>
struct Cp866Text {
  std::array<char, Length + 1> bytes{};  // NUL-terminated for convenience
  /// The text as bytes.
  [[nodiscard]] constexpr std::string_view view() const { return {bytes.data(), Length}; }
  /// Texts convert to the string views the services take.
  constexpr operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  /// Number of characters (one byte each).
  [[nodiscard]] static constexpr std::size_t size() { return Length; }
};

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  std::array<char, N> bytes{};
  consteval Utf8Literal(const char (&text)[N]) {  // NOLINT(google-explicit-constructor)
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

/// Decodes the UTF-8 sequence at `pos`, advancing it; fails to compile on a malformed sequence.
/// constexpr, not consteval: clang 14 rejects a consteval call on a local inside operator""_cp866.
template <std::size_t N>
constexpr char32_t DecodeUtf8(const std::array<char, N>& bytes, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned lead = byte(pos);
  if (lead < 0x80) {
    pos += 1;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    const char32_t c = ((lead & 0x1Fu) << 6) | (byte(pos + 1) & 0x3Fu);
    pos += 2;
    return c;
  }
  if ((lead & 0xF0) == 0xE0) {
    const char32_t c = ((lead & 0x0Fu) << 12) | ((byte(pos + 1) & 0x3Fu) << 6) | (byte(pos + 2) & 0x3Fu);
    pos += 3;
    return c;
  }
  throw "four-byte UTF-8 sequences have no code page 866 character";
}

template <Utf8Literal Source>
consteval std::size_t CountCharacters() {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos + 1 < Source.bytes.size(); ++count) DecodeUtf8(Source.bytes, pos);
  return count;
}

}  // namespace detail

/// "Начать"_cp866: a UTF-8 literal as its code page 866 bytes, converted while compiling; a
/// character the code page lacks stops the build.
template <detail::Utf8Literal Source>
consteval auto operator""_cp866() {
  Cp866Text<detail::CountCharacters<Source>()> text;
  std::size_t out = 0;
  for (std::size_t pos = 0; pos + 1 < Source.bytes.size();) {
    const int code = UnicodeToCp866(detail::DecodeUtf8(Source.bytes, pos));
    if (code < 0) throw "character outside code page 866";
    text.bytes[out++] = static_cast<char>(code);
  }
  return text;
}

/// A code page 866 string as UTF-8 (for reports and logs); code 0 becomes a blank.
std::string Cp866ToUtf8(std::string_view cp866);

}  // namespace bumba
