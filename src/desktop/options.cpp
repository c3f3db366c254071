// SPDX-License-Identifier: MIT
#include "desktop/options.h"

#include <optional>

#include "cli/options.h"
#include "cli/whole_number.h"
#include "services/escape.h"
#include "shell/texts.h"

namespace bumba::desktop {
namespace {

// The options that take a whole number, as "--name N" or "--name=N".
struct NumberOption {
  // Compared with the typed name exactly, dashes included, and quoted in the error messages.
  std::string_view name;
  // Both ends go to ParseWholeNumber and into the error text, so a message quotes the same range
  // that was tested.
  int low;
  int high;
  // A function, not a pointer to a member, because the fields differ in type: scale is an int and
  // volume_percent an optional int. A lambda without captures converts to this pointer.
  void (*set)(Options& options, int value);
};
constexpr NumberOption kNumberOptions[] = {
    {"--scale", 1, kLargestScale, [](Options& options, int value) { options.scale = value; }},
    {"--volume", 0, kLoudestVolume, [](Options& options, int value) { options.volume_percent = value; }}};

// The options that take a file name, as "--name FILE" or "--name=FILE".
struct FileOption {
  std::string_view name;
  // One pointer type is enough here because both paths are plain strings; ApplyValue writes
  // through it.
  std::string Options::*field;
};
constexpr FileOption kFileOptions[] = {{"--record", &Options::record_path},
                                       {"--replay", &Options::replay_path}};

// The option that names the language of the game's texts.
constexpr std::string_view kLanguageOption = "--lang";

// The options that stand alone.
struct SwitchOption {
  std::string_view name;
  // Points at a bool that ApplySwitch sets to true; there is no form that sets it back to false.
  bool Options::*field;
};
constexpr SwitchOption kSwitchOptions[] = {{"--fullscreen", &Options::fullscreen},
                                           {"--mute", &Options::mute},
                                           {"--record-overwrite", &Options::record_overwrite},
                                           {"--describe", &Options::describe}};

// The line returned holds default options: whatever was parsed before the mistake is dropped with
// the local line in ParseCommandLine.
CommandLine UsageError(std::string message) {
  CommandLine line;
  line.action = CommandAction::kUsageError;
  line.error = std::move(message);
  return line;
}

/// Sets the switch `arg` names; false when it names none.
bool ApplySwitch(std::string_view arg, Options& options) {
  for (const SwitchOption& option : kSwitchOptions) {
    // The whole argument has to match, so "--mute=1" is not taken as the switch and ends as an
    // unknown argument.
    if (arg != option.name) continue;
    options.*option.field = true;
    return true;
  }
  return false;
}

/// Sets what `option` gives; what was wrong with it, or nothing when it is fine.
std::optional<std::string> ApplyValue(const cli::Option& option, std::string_view arg, Options& options) {
  // Tries the three kinds of valued option in turn. The names in the tables are all different, so
  // the order of the loops does not change the result, and a new option needs only a row in its
  // table.
  for (const NumberOption& number : kNumberOptions) {
    if (option.name != number.name) continue;
    const std::optional<int> parsed = cli::ParseWholeNumber(option.value, number.low, number.high);
    // For "--scale 17" the range is 1 to 16, so the message names both ends and the setter below
    // is not reached.
    if (!parsed) {
      return std::string(number.name) + ": " + Escaped(option.value) + " is not a whole number from " +
             std::to_string(number.low) + " to " + std::to_string(number.high);
    }
    // A repeated option overwrites the earlier value: "--scale 2 --scale 3" leaves 3.
    number.set(options, *parsed);
    return std::nullopt;
  }
  for (const FileOption& file : kFileOptions) {
    if (option.name != file.name) continue;
    // Catches "--record=". An empty path means "not asked for" to PrepareSession and
    // CreateRecording, so letting it through would drop the option without a word.
    if (option.value.empty()) return std::string(file.name) + " needs a file name";
    options.*file.field = std::string(option.value);
    return std::nullopt;
  }
  if (option.name == kLanguageOption) {
    // A code that is not recognised leaves the field unset, which is what the next line tests; the
    // caller then discards these options with the usage error.
    options.language = ParseLanguage(option.value);
    if (!options.language) {
      return std::string(kLanguageOption) + ": " + Escaped(option.value) + " is not en or ru";
    }
    return std::nullopt;
  }
  // Quotes the argument as typed rather than option.name, so a "=value" part stays visible in the
  // message.
  return "unknown argument: " + Escaped(arg);
}

/// Why `arg`, which is not followed by a value, is wrong.
std::string MissingValue(std::string_view arg) {
  // Reached when NextOption gave no option. The names are looked up again only to choose the
  // message: a known one is told what it lacks, anything else is reported as unknown.
  for (const NumberOption& number : kNumberOptions) {
    if (arg == number.name) return std::string(number.name) + " needs a number";
  }
  for (const FileOption& file : kFileOptions) {
    if (arg == file.name) return std::string(file.name) + " needs a file name";
  }
  if (arg == kLanguageOption) return std::string(kLanguageOption) + " needs en or ru";
  return "unknown argument: " + Escaped(arg);
}

}  // namespace

// Reads from left to right, and the first help, version or mistake ends the parse. So "--help
// --bogus" asks for help, while "--bogus --help" is a usage error. With no arguments the action
// stays kPlay and the options keep their defaults.
CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  std::size_t i = 0;
  while (i < args.size()) {
    // Kept from before NextOption runs, because the error messages below need the argument as it
    // was typed.
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") return {CommandAction::kHelp, line.options, {}};
    if (arg == "--version") return {CommandAction::kVersion, line.options, {}};
    if (arg == "--") {  // the end of the options, as getopt_long has it: the game takes nothing after
      // A "--" in last place is accepted and starts the game; with "-- foo" the message names foo.
      if (i + 1 < args.size()) return UsageError("unexpected argument " + Escaped(args[i + 1]));
      return line;
    }
    // Switches are tried before NextOption, so the argument after one is never considered as its
    // value: in "--mute --scale 2" the loop goes on at "--scale".
    if (ApplySwitch(arg, line.options)) {
      ++i;
      continue;
    }
    // This call has to move i past what it took, since nothing else on this path advances it and
    // the loop would otherwise not end.
    const std::optional<cli::Option> option = cli::NextOption(args, i, args.size());
    if (!option) return UsageError(MissingValue(arg));
    if (std::optional<std::string> problem = ApplyValue(*option, arg, line.options)) {
      return UsageError(std::move(*problem));
    }
  }
  return line;
}

namespace {

// The ranges 1-16 and 0-100 and the codes en|ru are written out by hand here. A change to
// kLargestScale, kLoudestVolume or the languages accepted must be repeated in this text.
constexpr const char* kOptionsAndKeys =
    "usage: bumbarabanovka [--fullscreen] [--scale N] [--volume N] [--mute] [--lang en|ru]\n"
    "                      [--record FILE [--record-overwrite]] [--replay FILE] [--describe]\n"
    "                      [--help] [--version]\n"
    "  --fullscreen  start in desktop fullscreen\n"
    "  --scale N     window of N x 320 by N x 240 pixels (N x 200 with aspect=8:5; 1-16), cut\n"
    "                to what fits the desktop;\n"
    "                default: the window as it was left, else the largest that fits\n"
    "  --volume N    tone level in per cent of the full one (0-100; 0 plays nothing);\n"
    "                default: volume= in the settings file, else 100\n"
    "  --mute        play without sound\n"
    "  --lang en|ru  the game's texts in English or in Russian; default: language= in the\n"
    "                settings file, else Russian (a replay shows the recording's)\n"
    "  --record FILE write the session as it is played to FILE, a run script that replays it\n"
    "                exactly (here with --replay, or with bumbarabanovka-headless run @FILE);\n"
    "                an existing FILE is kept unless --record-overwrite is given; a FIFO or\n"
    "                a device is refused; a write that fails is told at once, the file ends\n"
    "                at its last whole line and the game ends with exit status 1\n"
    "  --replay FILE play the run script FILE in the window at the recording's pace, then hand\n"
    "                the game to the keys; while it plays, Esc twice stops it, Pause, Alt+Enter\n"
    "                and F12 work as ever and the other keys are ignored\n"
    "  --describe    say what the game shows, in words, on standard output as it changes, one\n"
    "                line each time, in the game's language: the screen and its selected item,\n"
    "                in battle the angle, the speed and the shells left, where each shell burst\n"
    "                against the house; at most one line in half a second while a key is held,\n"
    "                the last always; for a screen reader that reads the terminal's new lines\n"
    "Keys: cursor keys (keypad 8 2 4 6 too, whatever Num Lock) move and aim, Enter (keypad Enter)\n"
    "  chooses and fires, Esc leaves a screen, F1 is help in battle; F10 opens the port's menu\n"
    "  (language, volume, mute, the picture, pause without the focus, remembered settings, a page\n"
    "  of every key);\n"
    "  Pause pauses and goes on; Alt+Enter or F11 toggles fullscreen; F12 saves a screenshot.\n"
    "Gamepad: d-pad or left stick = cursor keys, A = Enter, B = Esc, Y or Back = F1, Guide = F10,\n"
    "  Start = Pause.\n";

// Where the files are, in each system's own words.
#ifdef _WIN32
constexpr const char* kSettingsPlace = "Files: %APPDATA%\\bumbarabanovka\\bumbarabanovka.ini, key=value:\n";
constexpr const char* kScreenshotPlace =
    "  screenshots go to bumbarabanovka\\ in the Pictures folder, or the current folder if it\n"
    "  cannot be written.\n";
#else
// Both branches must define the same two names, since UsageText uses them on every system. The
// variables and the ~ are printed as they stand; nothing is expanded.
constexpr const char* kSettingsPlace =
    "Files: $XDG_CONFIG_HOME/bumbarabanovka/bumbarabanovka.ini (else ~/.config/...), key=value:\n";
constexpr const char* kScreenshotPlace =
    "  screenshots go to bumbarabanovka/ in $XDG_PICTURES_DIR (else the pictures folder of\n"
    "  user-dirs.dirs, else ~/Pictures), or the current folder if none can be written.\n";
#endif

}  // namespace

// The order of the pieces matters: kSettingsPlace ends in "key=value:" and the keys appended next
// complete that sentence.
std::string UsageText() {
  return std::string(kOptionsAndKeys)
      .append(kSettingsPlace)
      .append(
          "  window_x, window_y, window_width, window_height, fullscreen=0|1 (the window as it was\n"
          "  left, kept on exit), volume=0-100, mute=0|1, pause_when_inactive=0|1 (pause without the\n"
          "  focus), language=en|ru, scaling=sharp|whole|fill (the picture: the largest of its aspect,\n"
          "  whole multiples of its pixels, or all of the window), aspect=4:3|8:5 (8:5: square pixels)\n"
          "  (kept as soon as F10's menu changes them), remember_settings=0|1\n"
          "  and the Settings screen's tank=1-3, shell=1-4, fence=1-3, sound=1|0 (kept while\n"
          "  remember_settings=1); every other line stays as it is; a file that cannot be read is\n"
          "  never written;\n")
      .append(kScreenshotPlace);
}

}  // namespace bumba::desktop
