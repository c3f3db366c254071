// SPDX-License-Identifier: MIT
#include "frontend/options.h"

#include <charconv>

namespace bumba::frontend {
namespace {

bool ParseScale(std::string_view text, int& scale) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > kLargestScale) {
    return false;
  }
  scale = value;
  return true;
}

CommandLine UsageError(std::string message) {
  CommandLine line;
  line.action = CommandAction::kUsageError;
  line.error = std::move(message);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") return {CommandAction::kHelp, line.options, {}};
    if (arg == "--version") return {CommandAction::kVersion, line.options, {}};
    if (arg == "--fullscreen") {
      line.options.fullscreen = true;
    } else if (arg == "--mute") {
      line.options.mute = true;
    } else if (arg == "--scale" || arg.starts_with("--scale=")) {
      const bool inline_value = arg.starts_with("--scale=");
      if (!inline_value && i + 1 == args.size()) return UsageError("--scale needs a number");
      const std::string_view value = inline_value ? arg.substr(8) : args[++i];
      if (!ParseScale(value, line.options.scale)) {
        return UsageError("--scale takes a whole number from 1 to " + std::to_string(kLargestScale));
      }
    } else {
      return UsageError("unknown argument: " + std::string(arg));
    }
  }
  return line;
}

std::string UsageText() {
  return "usage: bumbarabanovka [--fullscreen] [--scale N] [--mute] [--help] [--version]\n"
         "  --fullscreen  start in desktop fullscreen (Alt+Enter toggles it while playing)\n"
         "  --scale N     window of N x 320 by N x 240 pixels (1-16); default: the largest that fits\n"
         "  --mute        play without sound\n"
         "Keys: cursor keys, Enter, Esc, F1 for help; F12 saves a screenshot in the current folder.\n";
}

}  // namespace bumba::frontend
