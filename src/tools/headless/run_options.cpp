// SPDX-License-Identifier: MIT
// The options of the run sub-command, read on their own: the tool and a fuzz target share them.
#include "tools/headless/run_options.h"

#include "cli/whole_number.h"
#include "services/escape.h"
#include "session/script.h"

namespace bumba::tool {
namespace {

constexpr std::uint64_t kLargestMaxPolls = 1'000'000'000'000;  // days of polling: asked for, it is allowed

/// A whole number from `low` to `high` into `number`; why not, when the value is not one.
std::optional<std::string> ReadNumber(const cli::Option& option, int low, int high, int& number) {
  const std::optional<int> value = cli::ParseWholeNumber(option.value, low, high);
  if (value) {
    number = *value;
    return std::nullopt;
  }
  return std::string(option.name) + ": " + Escaped(option.value) + " is not in " + std::to_string(low) +
         ".." + std::to_string(high);
}

/// Sets a file or folder that `option` names; false when it names none.
bool ApplyPathOption(const cli::Option& option, RunOptions& options) {
  std::string* const path = option.name == "--gif"     ? &options.gif_path
                            : option.name == "--video" ? &options.video_path
                            : option.name == "--shots" ? &options.shots_dir
                            : option.name == "--tones" ? &options.tones_path
                            : option.name == "--state" ? &options.state_path
                                                       : nullptr;
  if (path != nullptr) *path = std::string(option.value);
  return path != nullptr;
}

/// Sets what `option` gives; why not, when it is no option of run or its value is not acceptable.
std::optional<std::string> ApplyRunOption(const cli::Option& option, RunOptions& options) {
  options.gif_shaped = options.gif_shaped || option.name.starts_with("--gif-");
  if (option.name == "--gif-scale") {
    return ReadNumber(option, 1, ScreenMovie::kLargestScale, options.gif_size.scale);
  }
  options.video_shaped = options.video_shaped || option.name.starts_with("--video-");
  if (option.name == "--video-scale") {
    // A video's colour is stored once for each 2 x 2 pixels: an odd scale would blur every edge.
    const std::optional<int> scale = cli::ParseWholeNumber(option.value, 2, ScreenMovie::kLargestScale);
    if (scale && *scale % 2 == 0) {
      options.video_size.scale = *scale;
      return std::nullopt;
    }
    return "--video-scale: " + Escaped(option.value) + " is not 2, 4, 6 or 8";
  }
  if (option.name == "--gif-min-delay") {
    return ReadNumber(option, 1, ScreenMovie::kLongestMinDelayCs, options.gif_size.min_delay_cs);
  }
  if (option.name == "--clock") {
    const auto time = ParseTimeOfDay(option.value);
    if (time) options.clock = *time;
    if (!time) return "--clock: " + Escaped(option.value) + " is not a time of day HH:MM:SS.CC";
    return std::nullopt;
  }
  if (option.name == "--max-polls") {
    const auto polls = cli::ParseWholeNumber<std::uint64_t>(option.value, 1, kLargestMaxPolls);
    const std::string range = " is not in 1.." + std::to_string(kLargestMaxPolls);
    if (!polls) return "--max-polls: " + Escaped(option.value) + range;
    options.max_polls = *polls;
    return std::nullopt;
  }
  if (option.name == "--lang") return ReadLanguage(option, options.language);
  if (!ApplyPathOption(option, options)) return "unknown option " + Escaped(option.name);
  if (option.value.empty()) return std::string(option.name) + " needs a file name";
  return std::nullopt;
}

/// The options of run that take no value.
constexpr std::string_view kRunSwitches[] = {"--describe", "--gif-aspect", "--video-aspect"};

/// Sets what the switch `name` turns on.
void ApplyRunSwitch(std::string_view name, RunOptions& options) {
  if (name == "--describe") {
    options.describe = true;
    return;
  }
  const bool gif = name == "--gif-aspect";
  (gif ? options.gif_size : options.video_size).aspect = true;
  (gif ? options.gif_shaped : options.video_shaped) = true;
}

}  // namespace

Refusal ReadLanguage(const cli::Option& option, std::optional<Language>& language) {
  language = ParseLanguage(option.value);
  if (!language) return "--lang: " + Escaped(option.value) + " is not en or ru";
  return std::nullopt;
}

std::optional<std::string> ReadRunOptions(Arguments arguments, RunOptions& options) {
  // Options anywhere around the script (the text, @FILE or -); after `--`, every argument is it.
  bool script_given = false;
  const cli::ArgumentReader reader{
      kRunSwitches,
      [&options](std::string_view name) {
        ApplyRunSwitch(name, options);
        return Refusal();
      },
      [&options, &script_given](const cli::Option& option) {
        if (option.name != "--link") return ApplyRunOption(option, options);
        options.link = option.value;
        if (!script_given) return Refusal();
        return Refusal("--link stands for the script, and a run plays one");
      },
      [&options, &script_given](std::string_view script) {
        options.script = script;
        const bool twice = script_given || options.link;
        script_given = true;
        if (!twice) return Refusal();
        return Refusal("unexpected argument " + Escaped(script) + " (one script a run)");
      }};
  if (Refusal refusal = cli::ReadArguments(arguments, reader)) return refusal;
  if (!script_given && !options.link) return std::string("run needs a script, or --link LINK");
  if (options.gif_shaped && options.gif_path.empty()) {
    return "--gif-scale, --gif-aspect and --gif-min-delay do nothing without --gif";
  }
  if (options.video_shaped && options.video_path.empty()) {
    return "--video-scale and --video-aspect do nothing without --video";
  }
  return std::nullopt;
}

}  // namespace bumba::tool
