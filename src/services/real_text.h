// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bumba {

/// The shortest text that reads back as exactly `value`: the nearest such decimal, written plain or
/// with an exponent (e+NN), whichever is shorter, plain on a tie; "inf", "-inf", "nan" otherwise.
/// Byte for byte what the standard library's shortest std::to_chars writes, on every compiler.
std::string ShortestReal(float value);

/// Reads a whole text as a real: [-]digits[.digits][e[+-]digits], or inf, infinity, nan in any case,
/// as std::from_chars does (no blanks, no '+', no hexadecimal); nothing when the text is not one or
/// its value is too large or too small for a float.
std::optional<float> ParseReal(std::string_view text);

}  // namespace bumba
