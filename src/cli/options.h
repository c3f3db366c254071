// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace bumba::cli {

/// The arguments of a command line after the program name.
using Arguments = std::span<const std::string_view>;

/// An option and its value, as the command line wrote them.
struct Option {
  std::string_view name;
  std::string_view value;
};

/// The option at arguments[i] among the arguments before `end`, written `--name value` or
/// `--name=value` (a value may look like an option: `--record --mute` records to "--mute"); `i`
/// moves past it. Nothing, and `i` unmoved, at a non-option, at `--`, or at a name without its value.
std::optional<Option> NextOption(Arguments arguments, std::size_t& i, std::size_t end);

}  // namespace bumba::cli
