// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "harness/screen_movie.h"
#include "harness/script_driver.h"
#include "services/platform.h"
#include "shell/texts.h"
#include "tools/headless/tool.h"

namespace bumba::tool {

/// What the run sub-command is asked to do.
struct RunOptions {
  TimeOfDay clock{};  // 12:00:00.00
  std::string shots_dir = ".";
  std::string tones_path;
  std::string state_path;
  std::string gif_path;
  MovieSize gif_size;
  bool gif_shaped = false;  // a --gif-* option was given
  std::string video_path;
  MovieSize video_size{2, false, 1};  // even scales only: each game pixel whole in the colour planes
  bool video_shaped = false;          // a --video-* option was given
  bool describe = false;              // --describe: what the game shows, in words, at each change
  std::optional<Language> language;
  std::uint64_t max_polls = kDefaultMaxRunPolls;  // the run stops there (exit status 3)
  std::string_view script;
  std::optional<std::string_view> link;  // --link LINK: the script a link holds
};

/// Reads run's options and its script argument into `options`; why not, when they are not right
/// (the option and the reason, its value shown escaped).
std::optional<std::string> ReadRunOptions(Arguments arguments, RunOptions& options);

}  // namespace bumba::tool
