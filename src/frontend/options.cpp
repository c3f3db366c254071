// SPDX-License-Identifier: MIT
#include "frontend/options.h"

#include <charconv>

namespace bumba::frontend {
namespace {

// The options that take a whole number, as "--name N" or "--name=N".
struct NumberOption {
  std::string_view name;
  int low;
  int high;
};
constexpr NumberOption kNumberOptions[] = {{"--scale", 1, kLargestScale}, {"--volume", 0, kLoudestVolume}};

// Requiring '=' right after the name keeps --scaled from matching --scale. The pointer leads into
// the constant table, so it stays valid; null means no match.
const NumberOption* FindNumberOption(std::string_view arg) {
  for (const NumberOption& option : kNumberOptions) {
    if (arg == option.name ||
        (arg.starts_with(option.name) && arg.size() > option.name.size() && arg[option.name.size()] == '=')) {
      return &option;
    }
  }
  return nullptr;
}

// Starts from a fresh CommandLine, so options read before the faulty argument are not carried into
// the result.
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
    // Help ends the scan at once: later arguments go unchecked, while a bad one before it has
    // already returned its error.
    if (arg == "--help" || arg == "-h") return {CommandAction::kHelp, line.options, {}};
    if (arg == "--version") return {CommandAction::kVersion, line.options, {}};
    if (arg == "--fullscreen") {
      line.options.fullscreen = true;
    } else if (arg == "--mute") {
      line.options.mute = true;
    } else if (const NumberOption* number = FindNumberOption(arg)) {
      // A match longer than the name must have '=' next: in --scale=3 the name fills 7 characters
      // and the value starts at index 8.
      const bool inline_value = arg.size() > number->name.size();
      if (!inline_value && i + 1 == args.size()) {
        return UsageError(std::string(number->name) + " needs a number");
      }
      // The separate form takes the next argument whatever it is and steps past it, so --scale
      // --mute is refused as a bad number.
      const std::string_view value = inline_value ? arg.substr(number->name.size() + 1) : args[++i];
      const std::optional<int> parsed = ParseWholeNumber(value, number->low, number->high);
      if (!parsed) {
        return UsageError(std::string(number->name) + " takes a whole number from " +
                          std::to_string(number->low) + " to " + std::to_string(number->high));
      }
      // The table holds two names, so the else branch means --volume; another entry would need its
      // own branch here.
      if (number->name == "--scale") {
        line.options.scale = *parsed;
      } else {
        line.options.volume_percent = *parsed;
      }
    } else {
      return UsageError("unknown argument: " + std::string(arg));
    }
  }
  return line;
}

// from_chars accepts no leading space or plus sign and reports overflow as an error. Comparing end
// with the end of the text also refuses 3x, where parsing stops after the digit. Both bounds are
// themselves allowed.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::string UsageText() {
  return "usage: bumbarabanovka [--fullscreen] [--scale N] [--mute] [--help] [--version]\n"
         "  --fullscreen  start in desktop fullscreen (Alt+Enter toggles it while playing)\n"
         "  --scale N     window of N x 320 by N x 240 pixels (1-16); default: the largest that fits\n"
         "  --mute        play without sound\n"
         "Keys: cursor keys, Enter, Esc, F1 for help; F12 saves a screenshot in the current folder.\n";
}

}  // namespace bumba::frontend
