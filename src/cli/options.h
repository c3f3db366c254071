// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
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

/// Why a command refuses what it was given (the option or argument and the reason, one line), or
/// nothing when it takes it.
using Refusal = std::optional<std::string>;

/// How a command takes the arguments of its command line.
struct ArgumentReader {
  std::span<const std::string_view> switches;                   // its options that take no value
  std::function<Refusal(std::string_view name)> on_switch;      // one of them, as written
  std::function<Refusal(const Option& option)> on_option;       // an option with its value
  std::function<Refusal(std::string_view operand)> on_operand;  // an argument that is no option
};

/// Reads `arguments` in order as GNU's getopt_long does: options anywhere among the operands
/// (`--name value`, `--name=value`, or a switch alone), `--` ending them, so that every argument
/// after it is an operand, as is `-` or any argument not starting with `--`. Stops at the first
/// refusal of `reader`, or at an option without its value ("--out needs a value"), and returns it.
Refusal ReadArguments(Arguments arguments, const ArgumentReader& reader);

}  // namespace bumba::cli
