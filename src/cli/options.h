// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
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
/// `--name=value`; `i` moves past it. Nothing, and `i` unmoved, at a non-option, at `--`, or at a
/// name without its value; a value of its own argument that looks like an option counts as none
/// (`--record --mute` names no file), while `--name=--x` is taken as written.
std::optional<Option> NextOption(Arguments arguments, std::size_t& i, std::size_t end);

/// The same, and for a name without its value, `error` says so ("--out needs a value").
std::optional<Option> NextOption(Arguments arguments, std::size_t& i, std::size_t end, std::string& error);

}  // namespace bumba::cli
