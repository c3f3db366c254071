// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include "services/escape.h"

namespace bumba::cli {

std::optional<Option> NextOption(Arguments arguments, std::size_t& i, std::size_t end) {
  if (i >= end || !arguments[i].starts_with("--") || arguments[i] == "--") return std::nullopt;
  const std::string_view argument = arguments[i];
  if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
    ++i;
    return Option{argument.substr(0, equals), argument.substr(equals + 1)};
  }
  if (i + 1 >= end || arguments[i + 1].starts_with("--")) return std::nullopt;
  i += 2;
  return Option{argument, arguments[i - 1]};
}

std::optional<Option> NextOption(Arguments arguments, std::size_t& i, std::size_t end, std::string& error) {
  const std::optional<Option> option = NextOption(arguments, i, end);
  if (!option && i < end && arguments[i].starts_with("--") && arguments[i] != "--") {
    error = Escaped(arguments[i]) + " needs a value";
  }
  return option;
}

}  // namespace bumba::cli
