// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <algorithm>

#include "services/escape.h"

namespace bumba::cli {

// Walks a command line once, handing each argument to the caller's reader as operand, switch or
// option, with one index passed through both NextOption forms. The first form splits a name from
// its value and moves the index only on success; the second adds the error text that ReadArguments
// returns as its refusal.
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
  // The index has not moved here, so arguments[i] is still the name that lacks its value.
  if (!option && i < end && arguments[i].starts_with("--") && arguments[i] != "--") {
    error = Escaped(arguments[i]) + " needs a value";
  }
  return option;
}

Refusal ReadArguments(Arguments arguments, const ArgumentReader& reader) {
  bool options_ended = false;
  std::size_t i = 0;
  while (i < arguments.size()) {
    const std::string_view argument = arguments[i];
    Refusal refusal;
    if (options_ended || !argument.starts_with("--")) {
      ++i;
      refusal = reader.on_operand(argument);
    } else if (argument == "--") {
      ++i;
      // Switches are matched whole and before options: `--mute` never swallows the next argument,
      // while `--mute=1` goes to on_option.
      options_ended = true;
    } else if (std::find(reader.switches.begin(), reader.switches.end(), argument) != reader.switches.end()) {
      ++i;
      refusal = reader.on_switch(argument);
    } else {
      std::string missing;  // an option here without its value
      const std::optional<Option> option = NextOption(arguments, i, arguments.size(), missing);
      // Every branch moves the index or refuses, so the loop ends.
      refusal = option ? reader.on_option(*option) : Refusal(missing);
    }
    if (refusal) return refusal;
  }
  return std::nullopt;
}

}  // namespace bumba::cli
