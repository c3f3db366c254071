// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "services/errors.h"

namespace bumba::tool {

/// The tool's exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitIllegalFunctionCall = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDidNotSettle = 3;

using Arguments = std::span<const std::string_view>;

/// `draw [--at X,Y] [--out FILE.png] STRING...`: shape strings onto a cleared graphics screen.
int RunDraw(Arguments arguments);
/// `play STRING...`: the tone entries that tone strings queue.
int RunPlay(Arguments arguments);
/// `run [--clock HH:MM:SS.CC] [--shots DIR] [--tones FILE] [--state FILE] SCRIPT`: the game by script.
int RunRun(Arguments arguments);

/// Prints the usage line (and a reason, if given) on stderr; returns kExitUsage.
int UsageError(std::string_view reason = {});

/// Prints "Illegal function call" on stderr, and where it happened when that is known.
void ReportIllegalFunctionCall(const IllegalFunctionCall& error);

/// An option and its value.
struct Option {
  std::string_view name;
  std::string_view value;
};

/// The option at arguments[i], `--name value` or `--name=value`, among the arguments before `end`;
/// i moves past it. Nothing (i unmoved) at a non-option, at `--`, or a name without its value.
std::optional<Option> NextOption(Arguments arguments, std::size_t& i, std::size_t end);

/// The whole content of a file, or nothing if it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace bumba::tool
