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
#include "image/png_writer.h"
#include "services/services.h"
#include "session/script.h"
#include "shell/game.h"
#include "shell/texts.h"
#include "tools/headless/gif_option.h"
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

/// Sets what `option` gives; false when it is no option of run or its value is not acceptable.
bool ApplyRunOption(const cli::Option& option, RunOptions& options) {
  const std::string value(option.value);
  if (option.name == "--gif-scale") {
    return ReadNumber(value, 1, ScreenMovie::kLargestScale, options.gif_size.scale);
  }
  if (option.name == "--gif-min-delay") {
    return ReadNumber(value, 1, ScreenMovie::kLongestMinDelayCs, options.gif_size.min_delay_cs);
  }
  if (option.name == "--clock") {
    const auto time = ParseTimeOfDay(value);
    if (time) options.clock = *time;
    return time.has_value();
  }
  if (option.name == "--lang") {
    options.language = ParseLanguage(value);
    return options.language.has_value();
  }
  std::string* const path = option.name == "--gif"     ? &options.gif_path
                            : option.name == "--shots" ? &options.shots_dir
                            : option.name == "--tones" ? &options.tones_path
                            : option.name == "--state" ? &options.state_path
                                                       : nullptr;
  if (path != nullptr) *path = value;
  return path != nullptr;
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
    if (!ApplyRunOption(*option, options)) return std::nullopt;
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

/// The script a run plays, or why there is none.
struct LoadedScript {
  std::vector<ScriptToken> tokens;
  std::optional<std::string> problem;
};

LoadedScript LoadScript(std::string_view script) {
  LoadedScript loaded;
  const auto text = ScriptText(script);
  if (!text) {
    loaded.problem = "cannot read the script " + std::string(script.substr(1));
    return loaded;
  }
  try {
    loaded.tokens = ReadScript(*text);
  } catch (const ScriptError& error) {
    loaded.problem = error.what();
  }
  return loaded;
}

/// Why a script recorded in one language cannot be run in the one --lang asks for, if it cannot.
std::optional<std::string> LanguageMismatch(std::optional<Language> recorded, std::optional<Language> asked) {
  if (!recorded || !asked || recorded == asked) return std::nullopt;
  return "the script is in lang:" + std::string(LanguageCode(*recorded)) + ", not " +
         std::string(LanguageCode(*asked));
}

/// The files a run writes besides its shots and its GIF, or why one cannot be written.
struct RunFiles {
  std::unique_ptr<AtomicFile> tones;
  std::unique_ptr<AtomicFile> state;
  std::optional<std::string> problem;
};

RunFiles OpenRunFiles(const RunOptions& options) {
  RunFiles files;
  std::error_code error;
  if (!std::filesystem::is_directory(options.shots_dir, error)) {
    files.problem = "no directory for shots: " + options.shots_dir;
    return files;
  }
  files.tones = OpenForWriting(options.tones_path);
  if (files.tones && files.tones->file() == nullptr) {
    files.problem = "cannot write " + options.tones_path;
    return files;
  }
  files.state = OpenForWriting(options.state_path);
  if (files.state && files.state->file() == nullptr) files.problem = "cannot write " + options.state_path;
  return files;
}

/// Sets the game's clock and listens to it: each tone it plays to `tones` (if any), each explosion
/// into `summary`.
void ListenToGame(HeadlessGame& game, const RunOptions& options, std::FILE* tones, RunSummary& summary) {
  game.platform.SetTimeOfDay(options.clock);
  if (tones != nullptr) {
    game.platform.set_tone_listener([tones](const PlayedTone& tone) {
      std::fprintf(tones, "%llu %u %u\n", static_cast<unsigned long long>(tone.start_tick), tone.frequency_hz,
                   tone.ticks);
    });
  }
  game.services.on_explosion = [&summary](const ExplosionRecord& blast) {
    summary.explosions.push_back(blast);
  };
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

/// Says on stderr what went wrong in the run, if anything, and where.
void ReportError(const RunSummary& summary, const ScriptDriver& driver) {
  if (!summary.error) return;
  std::fputs(summary.error->c_str(), stderr);
  if (!driver.error_where().empty()) std::fprintf(stderr, " %s", driver.error_where().c_str());
  std::fputc('\n', stderr);
}

/// Whether a file the run wrote at `path` was put in its place; said on stderr when not.
bool Kept(bool committed, const std::string& path) {
  if (!committed) std::fprintf(stderr, "bumbarabanovka-headless: cannot write %s\n", path.c_str());
  return committed;
}

}  // namespace

int RunRun(Arguments arguments) {
  const auto options = ReadRunOptions(arguments);
  if (!options) return UsageError();
  LoadedScript script = LoadScript(options->script);
  if (script.problem) return UsageError(*script.problem);
  // A recording names the language it was played in; a --lang that says otherwise is a mistake.
  const std::optional<Language> recorded = ScriptLanguage(script.tokens);
  if (const auto problem = LanguageMismatch(recorded, options->language)) return UsageError(*problem);
  const RunFiles files = OpenRunFiles(*options);
  if (files.problem) return UsageError(*files.problem);

  const auto game = std::make_unique<HeadlessGame>();
  RunSummary summary;
  game->state.language = recorded.value_or(options->language.value_or(Language::kRussian));
  ListenToGame(*game, *options, files.tones ? files.tones->file() : nullptr, summary);
  const std::filesystem::path shots_dir(options->shots_dir);
  ScriptDriver driver(game->platform, std::move(script.tokens),
                      [&shots_dir](const std::string& name, const Display& display) {
                        return WriteFileBytes((shots_dir / (name + ".png")).string(),
                                              EncodeScreenPng(display));
                      });
  GifOption gif(options->gif_path, options->gif_size);
  if (const auto problem = gif.Start(*game)) return UsageError(*problem);

  int status = Finish(driver.Run(RunGame, game->services, game->state), driver, *options, summary);
  if (const auto problem = gif.Finish(game->services.display)) {
    summary.error = *problem;
    status = kExitUsage;
  }
  ReportError(summary, driver);
  const std::string json = StateJson(game->state, game->services.display, summary);
  std::fputs(json.c_str(), files.state ? files.state->file() : stdout);
  const bool tones_kept = Kept(!files.tones || files.tones->Commit(), options->tones_path);
  const bool state_kept = Kept(!files.state || files.state->Commit(), options->state_path);
  const bool gif_kept = Kept(gif.Commit(), gif.path());
  return tones_kept && state_kept && gif_kept ? status : kExitUsage;
}

}  // namespace bumba::tool
