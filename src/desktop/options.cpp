// SPDX-License-Identifier: MIT
#include "desktop/options.h"

#include <optional>

#include "cli/whole_number.h"

namespace bumba::desktop {
namespace {

// The options that take a whole number, as "--name N" or "--name=N".
struct NumberOption {
  std::string_view name;
  int low;
  int high;
};
constexpr NumberOption kNumberOptions[] = {{"--scale", 1, kLargestScale}, {"--volume", 0, kLoudestVolume}};

const NumberOption* FindNumberOption(std::string_view arg) {
  for (const NumberOption& option : kNumberOptions) {
    if (arg == option.name ||
        (arg.starts_with(option.name) && arg.size() > option.name.size() && arg[option.name.size()] == '=')) {
      return &option;
    }
  }
  return nullptr;
}

/// The value of option `name` at `args[i]`, given as `--name VALUE` or `--name=VALUE` (moving `i`
/// past it); nothing if `args[i]` is another option; an empty value if it is missing.
std::optional<std::string_view> OptionValue(std::span<const std::string_view> args, std::size_t& i,
                                            std::string_view name) {
  const std::string_view arg = args[i];
  if (!arg.starts_with(name)) return std::nullopt;
  if (arg.size() > name.size()) {
    if (arg[name.size()] != '=') return std::nullopt;
    return arg.substr(name.size() + 1);
  }
  if (i + 1 == args.size()) return std::string_view{};
  return args[++i];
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
    } else if (arg == "--record-overwrite") {
      line.options.record_overwrite = true;
    } else if (const NumberOption* number = FindNumberOption(arg)) {
      const bool inline_value = arg.size() > number->name.size();
      if (!inline_value && i + 1 == args.size()) {
        return UsageError(std::string(number->name) + " needs a number");
      }
      const std::string_view value = inline_value ? arg.substr(number->name.size() + 1) : args[++i];
      const std::optional<int> parsed = cli::ParseWholeNumber(value, number->low, number->high);
      if (!parsed) {
        return UsageError(std::string(number->name) + " takes a whole number from " +
                          std::to_string(number->low) + " to " + std::to_string(number->high));
      }
      if (number->name == "--scale") {
        line.options.scale = *parsed;
      } else {
        line.options.volume_percent = *parsed;
      }
    } else if (const auto record = OptionValue(args, i, "--record")) {
      if (record->empty()) return UsageError("--record needs a file name");
      line.options.record_path = std::string(*record);
    } else if (const auto replay = OptionValue(args, i, "--replay")) {
      if (replay->empty()) return UsageError("--replay needs a file name");
      line.options.replay_path = std::string(*replay);
    } else {
      return UsageError("unknown argument: " + std::string(arg));
    }
  }
  return line;
}

std::string UsageText() {
  return "usage: bumbarabanovka [--fullscreen] [--scale N] [--volume N] [--mute]\n"
         "                      [--record FILE [--record-overwrite]] [--replay FILE] [--help] [--version]\n"
         "  --fullscreen  start in desktop fullscreen\n"
         "  --scale N     window of N x 320 by N x 240 pixels (1-16), cut to what fits the desktop;\n"
         "                default: the window as it was left, else the largest that fits\n"
         "  --volume N    tone level in per cent of the full one (0-100; 0 plays nothing);\n"
         "                default: volume= in the settings file, else 100\n"
         "  --mute        play without sound\n"
         "  --record FILE write the session as it is played to FILE, a run script that replays it\n"
         "                exactly (here with --replay, or with bumbarabanovka-headless run @FILE);\n"
         "                an existing FILE is kept unless --record-overwrite is given\n"
         "  --replay FILE play the run script FILE in the window at the recording's pace, then hand\n"
         "                the game to the keys; while it plays, Esc twice stops it, Pause, Alt+Enter\n"
         "                and F12 work as ever and the other keys are ignored\n"
         "Keys: cursor keys (keypad 8 2 4 6 too, whatever Num Lock) move and aim, Enter (keypad Enter)\n"
         "  chooses and fires, Esc leaves a screen, F1 is help in battle; Pause pauses and goes on;\n"
         "  Alt+Enter or F11 toggles fullscreen; F12 saves a screenshot.\n"
         "Gamepad: d-pad or left stick = cursor keys, A = Enter, B = Esc, Y or Back = F1, Start = Pause.\n"
         "Files: $XDG_CONFIG_HOME/bumbarabanovka/bumbarabanovka.ini (else ~/.config/...), key=value:\n"
         "  window_x, window_y, window_width, window_height, fullscreen=0|1 (the window as it was\n"
         "  left, kept on exit), volume=0-100, pause_when_inactive=0|1 (pause without the focus);\n"
         "  screenshots go to bumbarabanovka/ in $XDG_PICTURES_DIR (else the pictures folder of\n"
         "  user-dirs.dirs, else ~/Pictures), or the current folder if none can be written.\n";
}

}  // namespace bumba::desktop
