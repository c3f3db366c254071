// SPDX-License-Identifier: MIT
#pragma once

// Readable names for parameterised test cases, made from the text they test.

#include <cstddef>
#include <string>
#include <string_view>

namespace bumba::testing {

/// A test name from any text: letters and digits kept, a blank becomes "_", any other byte "xHH"
/// (its hex code), so different texts give different names ("C#" is "Cx23").
inline std::string ReadableName(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string name;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
      name += c;
    } else if (c == ' ') {
      name += '_';
    } else {
      name.append("x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0x0F]);
    }
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace bumba::testing
