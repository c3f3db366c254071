// SPDX-License-Identifier: MIT
// The options of the run sub-command, read on their own: the tool and a fuzz target share them.
#include "tools/headless/run_options.h"

#include "cli/whole_number.h"
#include "files/escape.h"
#include "session/script.h"

namespace bumba::tool {
namespace {

constexpr std::uint64_t kLargestMaxPolls = 1'000'000'000'000;  // days of polling: asked for, it is allowed

/// Where the options end: before the script, the last argument, or before `--link LINK` (or
/// `--link=LINK`), which stands for the script at the end.
std::size_t ReadScriptSource(Arguments arguments, RunOptions& options) {
  const std::string_view last = arguments.back();
  if (last.starts_with("--link=")) {
    options.link = last.substr(7);
    return arguments.size() - 1;
  }
  if (arguments.size() >= 2 && arguments[arguments.size() - 2] == "--link") {
    options.link = last;
    return arguments.size() - 2;
  }
  options.script = last;
  return arguments.size() - 1;
}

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

}  // namespace

std::optional<std::string> ReadRunOptions(Arguments arguments, RunOptions& options) {
  if (arguments.empty()) return "run needs a script";
  const std::size_t script_at = ReadScriptSource(arguments, options);
  std::size_t i = 0;
  while (i < script_at) {
    if (arguments[i] == "--gif-aspect" || arguments[i] == "--video-aspect") {  // the options without a value
      MovieSize& size = arguments[i] == "--gif-aspect" ? options.gif_size : options.video_size;
      size.aspect = true;
      (arguments[i] == "--gif-aspect" ? options.gif_shaped : options.video_shaped) = true;
      ++i;
      continue;
    }
    OptionError error;
    const auto option = NextOption(arguments, i, script_at, error);
    if (!option) return error.empty() ? "unexpected argument " + Escaped(arguments[i]) : error;
    if (auto problem = ApplyRunOption(*option, options)) return problem;
  }
  if (options.gif_shaped && options.gif_path.empty()) {
    return "--gif-scale, --gif-aspect and --gif-min-delay do nothing without --gif";
  }
  if (options.video_shaped && options.video_path.empty()) {
    return "--video-scale and --video-aspect do nothing without --video";
  }
  if (!options.link && options.script.starts_with("--")) {
    return "run needs a script after its options, not " + Escaped(options.script);
  }
  return std::nullopt;
}

}  // namespace bumba::tool
