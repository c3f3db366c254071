// SPDX-License-Identifier: MIT
#include "services/errors.h"

#include "services/escape.h"

namespace bumba {
namespace {

/// A piece of a string as a message shows it between quotes: escaped and cut as every echo is,
/// a quote inside it shown as \".
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : Escaped(text)) {
    if (c == '"') shown += '\\';
    shown += c;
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
