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
  if (option.name == "--lang") {
    options.language = ParseLanguage(option.value);
    if (!options.language) return "--lang: " + Escaped(option.value) + " is not en or ru";
    return std::nullopt;
  }
  if (!ApplyPathOption(option, options)) return "unknown option " + Escaped(option.name);
  if (option.value.empty()) return std::string(option.name) + " needs a file name";
  return std::nullopt;
}

/// Where the reading of run's arguments stands.
struct ArgumentsRead {
  bool script_given = false;
  bool options_ended = false;  // after `--`, every argument is the script
};

/// Reads the argument at `i` (and an option's value), moving `i` past it: the script (the text,
/// @FILE or -), `--`, an option; why not, when it is not right.
std::optional<std::string> ReadRunArgument(Arguments arguments, std::size_t& i, ArgumentsRead& read,
                                           RunOptions& options) {
  const std::string_view argument = arguments[i];
  if (!read.options_ended && argument == "--describe") {  // a switch, without a value
    ++i;
    options.describe = true;
    return std::nullopt;
  }
  const bool flag = argument == "--" || argument == "--gif-aspect" || argument == "--video-aspect";
  if (!read.options_ended && flag) {  // the options without a value
    ++i;
    const bool gif = argument == "--gif-aspect";
    read.options_ended = argument == "--";
    if (!read.options_ended) (gif ? options.gif_size : options.video_size).aspect = true;
    if (!read.options_ended) (gif ? options.gif_shaped : options.video_shaped) = true;
    return std::nullopt;
  }
  const std::string one_script = "unexpected argument " + Escaped(argument) + " (one script a run)";
  if (read.options_ended || !argument.starts_with("--")) {
    ++i;
    options.script = argument;
    const bool twice = read.script_given || options.link;
    read.script_given = true;
    return twice ? std::optional<std::string>(one_script) : std::nullopt;
  }
  OptionError error;
  const auto option = NextOption(arguments, i, arguments.size(), error);
  if (!option) return error;
  if (option->name != "--link") return ApplyRunOption(*option, options);
  options.link = option->value;
  if (!read.script_given) return std::nullopt;
  return std::string("--link stands for the script, and a run plays one");
}

}  // namespace

std::optional<std::string> ReadRunOptions(Arguments arguments, RunOptions& options) {
  // As GNU's getopt_long reads them: options anywhere around the script, `--` ends them.
  ArgumentsRead read;
  std::size_t i = 0;
  while (i < arguments.size()) {
    if (auto problem = ReadRunArgument(arguments, i, read, options)) return problem;
  }
  if (!read.script_given && !options.link) return std::string("run needs a script, or --link LINK");
  if (options.gif_shaped && options.gif_path.empty()) {
    return "--gif-scale, --gif-aspect and --gif-min-delay do nothing without --gif";
  }
  if (options.video_shaped && options.video_path.empty()) {
    return "--video-scale and --video-aspect do nothing without --video";
  }
  return std::nullopt;
}

}  // namespace bumba::tool
