// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/game_state.h"

namespace bumba::desktop {

/// How the window shows the game; none of it changes the game itself.
struct Options {
  bool fullscreen = false;
  int scale = 0;  // 0: the default for the desktop
  bool mute = false;
  std::optional<int> volume_percent;  // --volume, 0-100; unset: the settings file's
  std::string record_path;            // write the session as a run script here
  bool record_overwrite = false;      // ... even over a file that is there
  std::string replay_path;            // play this run script first
  std::optional<Language> language;   // --lang; unset: the settings file's
  bool describe = false;              // --describe: the game in words on standard output
};

/// What the command line asks for.
enum class CommandAction { kPlay, kHelp, kVersion, kUsageError };

/// The parsed command line: the action, the options and, for a usage error, what was wrong.
struct CommandLine {
  CommandAction action = CommandAction::kPlay;
  Options options{};
  std::string error;
};

/// The largest window scale accepted by --scale.
inline constexpr int kLargestScale = 16;
/// The loudest --volume.
inline constexpr int kLoudestVolume = 100;

/// Parses the arguments after the program name.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

/// The usage text printed by --help and after a usage error.
std::string UsageText();

}  // namespace bumba::desktop
