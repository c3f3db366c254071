// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bumba {

/// The longest piece of input a message echoes, in characters.
inline constexpr std::size_t kEchoedCharacters = 60;
/// The longest file name a message echoes: a whole path a person means to see.
inline constexpr std::size_t kEchoedPathCharacters = 240;

/// Input as a message may show it: printable text as it is (UTF-8 included), every control byte,
/// byte of broken UTF-8 and backslash as \xNN or \\, and past kEchoedCharacters cut with "..." and
/// the whole length in bytes, so that no input can steer the terminal or flood it.
std::string Escaped(std::string_view text, std::size_t max_characters = kEchoedCharacters);

/// A file name as a message shows it: Escaped, up to kEchoedPathCharacters.
inline std::string EscapedPath(std::string_view path) { return Escaped(path, kEchoedPathCharacters); }

}  // namespace bumba
