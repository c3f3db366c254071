// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace bumba::cli {

/// A whole number from `low` to `high` written in decimal and nothing else (no blanks, no '+'; a
/// '-' only for a signed type), or none: what options, settings files and run scripts all take.
template <std::integral Number>
std::optional<Number> ParseWholeNumber(std::string_view text, Number low, Number high) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace bumba::cli
