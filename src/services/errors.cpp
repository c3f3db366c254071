// SPDX-License-Identifier: MIT
#include "services/errors.h"

#include <cstdio>

namespace bumba {
namespace {

/// The text as it can be shown on a terminal: printable ASCII as it is, '"' and '\' escaped, any
/// other byte as \xNN.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

}  // namespace

std::string StringPosition(std::string_view kind, std::string_view text, std::size_t at) {
  std::string where = "in the " + std::string(kind) + " string \"" + Shown(text) + "\" at ";
  if (at >= text.size()) return where + "its end";
  const std::string command = text[at] == '\'' ? std::string("\\'") : Shown(text.substr(at, 1));
  return where + "character " + std::to_string(at + 1) + " ('" + command + "')";
}

}  // namespace bumba
