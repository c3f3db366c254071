// SPDX-License-Identifier: MIT
// The run sub-command: the whole game over the headless platform, played by a script.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "cli/whole_number.h"
#include "harness/headless_game.h"
#include "harness/screen_movie.h"
#include "harness/script_driver.h"
#include "harness/state_report.h"
#include "image/atomic_file.h"
#include "session/script.h"
#ifdef BUMBA_WITH_GIF
#include "image/gif_writer.h"
#endif
#include "image/png_writer.h"
#include "services/services.h"
#include "shell/game.h"
#include "shell/texts.h"
#include "tools/headless/tool.h"

namespace bumba::tool {
namespace {

struct RunOptions {
  TimeOfDay clock{};  // 12:00:00.00
  std::string shots_dir = ".";
  std::string tones_path;
  std::string state_path;
  std::string gif_path;
  MovieSize gif_size;
  std::optional<Language> language;
  std::string_view script;
};

/// A whole number from `low` to `high` into `number`; false if `text` is not one.
bool ReadNumber(std::string_view text, int low, int high, int& number) {
  const std::optional<int> value = cli::ParseWholeNumber(text, low, high);
  if (value) number = *value;
  return value.has_value();
}

std::optional<RunOptions> ReadRunOptions(Arguments arguments) {
  RunOptions options;
  if (arguments.empty()) return std::nullopt;
  const std::size_t script_at = arguments.size() - 1;  // the last argument is always the script
  std::size_t i = 0;
  for (;;) {
    if (i < script_at && arguments[i] == "--gif-aspect") {  // the one option without a value
      options.gif_size.aspect = true;
      ++i;
      continue;
    }
    const auto option = NextOption(arguments, i, script_at);
    if (!option) break;
    const std::string value(option->value);
    if (option->name == "--gif") {
      options.gif_path = value;
    } else if (option->name == "--gif-scale") {
      if (!ReadNumber(value, 1, ScreenMovie::kLargestScale, options.gif_size.scale)) return std::nullopt;
    } else if (option->name == "--gif-min-delay") {
      if (!ReadNumber(value, 1, ScreenMovie::kLongestMinDelayCs, options.gif_size.min_delay_cs)) {
        return std::nullopt;
      }
    } else if (option->name == "--clock") {
      const auto time = ParseTimeOfDay(value);
      if (!time) return std::nullopt;
      options.clock = *time;
    } else if (option->name == "--shots") {
      options.shots_dir = value;
    } else if (option->name == "--tones") {
      options.tones_path = value;
    } else if (option->name == "--state") {
      options.state_path = value;
    } else if (option->name == "--lang") {
      options.language = ParseLanguage(value);
      if (!options.language) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (i != script_at) return std::nullopt;
  options.script = arguments[script_at];
  return options;
}

/// The script text: given as it is, `@PATH` for a file, `-` for standard input.
std::optional<std::string> ScriptText(std::string_view script) {
  if (script == "-") {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  if (script.starts_with("@")) return ReadWholeFile(std::string(script.substr(1)));
  return std::string(script);
}

/// A file the run writes, whole or not at all; none when no path was given.
std::unique_ptr<AtomicFile> OpenForWriting(const std::string& path) {
  if (path.empty()) return nullptr;
  return std::make_unique<AtomicFile>(path);
}

int Finish(RunEnd end, const ScriptDriver& driver, const RunOptions& options, RunSummary& summary) {
  switch (end) {
    case RunEnd::kScriptDone: return kExitOk;
    case RunEnd::kGameEnded: summary.exit_status = driver.game_exit_status(); return kExitOk;
    case RunEnd::kDidNotSettle: summary.error = "did not settle"; return kExitDidNotSettle;
    case RunEnd::kIllegalFunctionCall:
      summary.error = "Illegal function call";
      return kExitIllegalFunctionCall;
    case RunEnd::kShotFailed:
      summary.error = "cannot write " +
                      (std::filesystem::path(options.shots_dir) / driver.failed_shot()).string() + ".png";
      return kExitUsage;
  }
  return kExitUsage;
}

}  // namespace

int RunRun(Arguments arguments) {
  const auto options = ReadRunOptions(arguments);
  if (!options) return UsageError();
  const auto text = ScriptText(options->script);
  if (!text) return UsageError("cannot read the script " + std::string(options->script.substr(1)));
  std::vector<ScriptToken> script;
  try {
    script = ReadScript(*text);
  } catch (const ScriptError& error) {
    return UsageError(error.what());
  }
  // A recording names the language it was played in; a --lang that says otherwise is a mistake.
  const std::optional<Language> recorded = ScriptLanguage(script);
  if (recorded && options->language && recorded != options->language) {
    return UsageError("the script is in lang:" + std::string(LanguageCode(*recorded)) + ", not " +
                      std::string(LanguageCode(*options->language)));
  }
  std::error_code error;
  if (!std::filesystem::is_directory(options->shots_dir, error)) {
    return UsageError("no directory for shots: " + options->shots_dir);
  }
  const auto tones_file = OpenForWriting(options->tones_path);
  if (tones_file && tones_file->file() == nullptr) return UsageError("cannot write " + options->tones_path);
  const auto state_file = OpenForWriting(options->state_path);
  if (state_file && state_file->file() == nullptr) return UsageError("cannot write " + options->state_path);

  const auto game = std::make_unique<HeadlessGame>();
  RunSummary summary;
  game->state.language = recorded.value_or(options->language.value_or(Language::kRussian));
  game->platform.SetTimeOfDay(options->clock);
  if (tones_file) {
    game->platform.set_tone_listener([file = tones_file->file()](const PlayedTone& tone) {
      std::fprintf(file, "%llu %u %u\n", static_cast<unsigned long long>(tone.start_tick), tone.frequency_hz,
                   tone.ticks);
    });
  }
  game->services.on_explosion = [&summary](const ExplosionRecord& blast) {
    summary.explosions.push_back(blast);
  };
  const std::filesystem::path shots_dir(options->shots_dir);
  ScriptDriver driver(
      game->platform, std::move(script), [&shots_dir](const std::string& name, const Display& display) {
        return WriteFileBytes((shots_dir / (name + ".png")).string(), EncodeScreenPng(display));
      });
  std::unique_ptr<ScreenMovie> movie;
#ifdef BUMBA_WITH_GIF
  const auto gif_file = OpenForWriting(options->gif_path);
  if (gif_file && gif_file->file() == nullptr) return UsageError("cannot write " + options->gif_path);
  std::unique_ptr<GifWriter> gif;
  if (gif_file) {
    std::string gif_error;
    gif = GifWriter::Create(gif_file->file(), ScreenMovie::Width(options->gif_size),
                            ScreenMovie::Height(options->gif_size), game->services.display.palette(),
                            gif_error);
    if (!gif) return UsageError("cannot write " + options->gif_path + " (" + gif_error + ")");
    movie =
        std::make_unique<ScreenMovie>(HeadlessPlatform::kUnitsPerHundredth, options->gif_size,
                                      [&gif](std::span<const std::uint8_t> indices, std::uint32_t delay_cs) {
                                        return gif->AddFrame(indices, delay_cs);
                                      });
    game->platform.set_time_listener(
        [&movie, &display = game->services.display](std::uint64_t units) { movie->Show(display, units); });
  }
#else
  if (!options->gif_path.empty()) return UsageError("this build writes no GIF pictures");
#endif
  const RunEnd end = driver.Run(RunGame, game->services, game->state);
  int status = Finish(end, driver, *options, summary);
#ifdef BUMBA_WITH_GIF
  std::string gif_error;
  const bool gif_made = movie && movie->Finish(game->services.display) && gif->Close(gif_error);
  if (movie && !gif_made) {
    summary.error = "cannot write " + options->gif_path + (gif_error.empty() ? "" : " (" + gif_error + ")");
    status = kExitUsage;
  }
#endif
  if (summary.error) {
    std::fputs(summary.error->c_str(), stderr);
    if (!driver.error_where().empty()) std::fprintf(stderr, " %s", driver.error_where().c_str());
    std::fputc('\n', stderr);
  }

  const std::string json = StateJson(game->state, game->services.display, summary);
  std::fputs(json.c_str(), state_file ? state_file->file() : stdout);
  const auto commit = [&status](const std::unique_ptr<AtomicFile>& file, const std::string& path) {
    if (file == nullptr || file->Commit()) return;
    std::fprintf(stderr, "bumbarabanovka-headless: cannot write %s\n", path.c_str());
    status = kExitUsage;
  };
  commit(tones_file, options->tones_path);
  commit(state_file, options->state_path);
#ifdef BUMBA_WITH_GIF
  if (gif_made) commit(gif_file, options->gif_path);  // else the unfinished file goes
#endif
  return status;
}

}  // namespace bumba::tool
