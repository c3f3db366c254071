// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bumba {

/// `value` in decimal, zeros in front up to `width` digits: (7, 2) -> "07", (123, 2) -> "123".
inline std::string ZeroPadded(std::uint64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace bumba
