// SPDX-License-Identifier: MIT
// The run sub-command: the whole game over the headless platform, played by a script.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "cli/whole_number.h"
#include "files/files.h"
#include "harness/headless_game.h"
#include "harness/screen_movie.h"
#include "harness/script_driver.h"
#include "harness/state_report.h"
#include "image/png_writer.h"
#include "services/cp866.h"
#include "services/escape.h"
#include "services/services.h"
#include "session/script.h"
#ifdef BUMBA_WITH_LINK
#include "session/replay_link.h"
#endif
#include "shell/describe.h"
#include "shell/game.h"
#include "shell/texts.h"
#include "tools/headless/movie_option.h"
#include "tools/headless/run_options.h"
#include "tools/headless/tool.h"

namespace bumba::tool {
namespace {

/// A file the run writes, whole or not at all; none when no path was given.
std::unique_ptr<files::OutputFile> OpenForWriting(const std::string& path) {
  if (path.empty()) return nullptr;
  return std::make_unique<files::OutputFile>(files::PathFromUtf8(path));
}

/// The script a run plays, or why there is none.
struct LoadedScript {
  Script tokens;
  std::optional<std::string> problem;
};

/// The script a link holds (the link itself, @FILE or -), where this build reads links.
std::string LinkText(std::string_view argument) {
#ifdef BUMBA_WITH_LINK
  const files::ReadResult link = ArgumentText(argument, kMaxLinkChars);
  if (link.status != files::ReadStatus::kRead) {
    throw ScriptError("cannot read the link " + ArgumentSource(argument) + " (" + link.error + ")");
  }
  return ReadReplayLink(link.text);
#else
  (void)argument;
  throw ScriptError("this build reads no links");
#endif
}

LoadedScript LoadScript(const RunOptions& options) {
  LoadedScript loaded;
  files::ReadResult text;
  if (!options.link) {
    text = ArgumentText(options.script, kMaxScriptBytes);
    if (text.status != files::ReadStatus::kRead) {
      loaded.problem = "cannot read the script " + ArgumentSource(options.script) + " (" + text.error + ")";
      return loaded;
    }
  }
  try {
    // Read where it lies: a copy of a long script would double what it takes.
    loaded.tokens = options.link ? ReadScript(LinkText(*options.link)) : ReadScript(text.text);
  } catch (const ScriptError& error) {  // a LinkError too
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
  std::unique_ptr<files::OutputFile> tones;
  std::unique_ptr<files::OutputFile> state;
  std::optional<std::string> problem;
};

/// True when two paths of the command line name one file (through links, `.` and `..` too).
bool SameFile(std::string_view a, std::string_view b) {
  if (a == b) return true;
  std::error_code a_error;
  std::error_code b_error;
  const auto place = [](std::string_view path, std::error_code& error) {
    return std::filesystem::weakly_canonical(
        std::filesystem::absolute(files::FollowLinks(files::PathFromUtf8(path))), error);
  };
  const std::filesystem::path a_place = place(a, a_error);
  return !a_error && a_place == place(b, b_error) && !b_error;
}

/// Why the run would write one file twice, or over the file its script or link is read from, if
/// it would: refused before anything runs, so nothing is lost.
std::optional<std::string> SharedPlace(const RunOptions& options) {
  const std::pair<std::string_view, std::string_view> outputs[] = {{"--state", options.state_path},
                                                                   {"--tones", options.tones_path},
                                                                   {"--gif", options.gif_path},
                                                                   {"--video", options.video_path}};
  const std::string_view source = options.link ? *options.link : options.script;
  const std::string_view input = source.starts_with("@") ? source.substr(1) : std::string_view{};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const auto& [option, path] = outputs[i];
    if (path.empty()) continue;
    if (!input.empty() && SameFile(path, input)) {
      return std::string(option) + " names " + EscapedPath(input) + ", the file the run reads";
    }
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      if (!outputs[j].second.empty() && SameFile(path, outputs[j].second)) {
        return std::string(option) + " and " + std::string(outputs[j].first) + " both name " +
               EscapedPath(path);
      }
    }
  }
  return std::nullopt;
}

RunFiles OpenRunFiles(const RunOptions& options) {
  RunFiles files;
  std::error_code error;
  if (!std::filesystem::is_directory(files::PathFromUtf8(options.shots_dir), error)) {
    files.problem = "--shots: no folder " + EscapedPath(options.shots_dir);
    return files;
  }
  for (auto [file, path] :
       {std::pair{&files.tones, &options.tones_path}, std::pair{&files.state, &options.state_path}}) {
    *file = OpenForWriting(*path);
    if (*file && (*file)->file() == nullptr) {
      files.problem = "cannot write " + EscapedPath(*path) + " (" + (*file)->error() + ")";
      return files;
    }
  }
  return files;
}

/// What the run makes of the game as it goes: its tones, its GIF and its video.
struct RunRecorders {
  std::FILE* tones = nullptr;  // the tone log, if asked for
  std::span<MovieOption> movies;
};

/// Sets the game's clock and listens to it: each tone it plays to the tone log (if any) and the
/// movies, its time to the movies, each explosion into `summary`.
void ListenToGame(HeadlessGame& game, const RunOptions& options, const RunRecorders& recorders,
                  RunSummary& summary) {
  game.platform.SetTimeOfDay(options.clock);
  game.platform.set_tone_listener([recorders](const PlayedTone& tone) {
    if (recorders.tones != nullptr) {
      std::fprintf(recorders.tones, "%llu %u %u\n", static_cast<unsigned long long>(tone.start_tick),
                   tone.frequency_hz, tone.ticks);
    }
    for (MovieOption& movie : recorders.movies) movie.Tone(tone);
  });
  game.platform.set_time_listener([recorders](std::uint64_t units) {
    for (MovieOption& movie : recorders.movies) movie.Show(units);
  });
  game.services.on_explosion = [&summary](const ExplosionRecord& blast) {
    summary.explosions.push_back(blast);
  };
}

int Finish(RunEnd end, const ScriptDriver& driver, const RunOptions& options, const std::string& shot_error,
           RunSummary& summary) {
  switch (end) {
    case RunEnd::kScriptDone: return kExitOk;
    case RunEnd::kGameEnded: summary.exit_status = driver.game_exit_status(); return kExitOk;
    case RunEnd::kDidNotSettle: summary.error = "did not settle"; return kExitDidNotSettle;
    case RunEnd::kIllegalFunctionCall:
      summary.error = "Illegal function call";
      return kExitIllegalFunctionCall;
    case RunEnd::kShotFailed:
      summary.error =
          "cannot write " +
          EscapedPath((files::PathFromUtf8(options.shots_dir) / driver.failed_shot()).string() + ".png") +
          " (" + Escaped(shot_error, kEchoedPathCharacters) + ")";
      return kExitUsage;
    case RunEnd::kInterrupted: return kExitUsage;  // the caller tells the signal
    case RunEnd::kPollCapReached:
      summary.error = "stopped after " + std::to_string(options.max_polls) +
                      " polls, the cap of a run (--max-polls N raises it)";
      return kExitDidNotSettle;
  }
  return kExitUsage;
}

/// Says on stderr what went wrong in the run, if anything, and where.
void ReportError(const RunSummary& summary, const ScriptDriver& driver) {
  if (!summary.error) return;
  std::fprintf(stderr, "bumbarabanovka-headless: %s", summary.error->c_str());
  if (!driver.error_where().empty()) std::fprintf(stderr, " %s", driver.error_where().c_str());
  std::fputc('\n', stderr);
}

/// Whether a file the run wrote was put in its place (none asked for counts); said on stderr when not.
bool Kept(const std::unique_ptr<files::OutputFile>& file, const std::string& path) {
  if (file == nullptr || file->Commit()) return true;
  std::fprintf(stderr, "bumbarabanovka-headless: cannot write %s (%s)\n", EscapedPath(path).c_str(),
               file->error().c_str());
  return false;
}

/// Ends the movies after the run, in order: one whose format keeps none of a run that ended in an
/// error (the video) only while the run, and each movie before it, ended well. The run's status
/// after that.
int FinishMovies(int status, std::span<MovieOption> movies, RunSummary& summary) {
  for (MovieOption& movie : movies) {
    if (const auto problem = status == kExitOk || movie.after_error() ? movie.Finish() : std::nullopt) {
      summary.error = *problem;
      status = kExitUsage;
    }
  }
  return status;
}

/// Puts the movies in their places; false, said on stderr, for one that cannot be.
bool MoviesKept(std::span<MovieOption> movies) {
  bool kept = true;
  for (MovieOption& movie : movies) {
    const bool committed = movie.Commit();
    if (!committed) {
      std::fprintf(stderr, "bumbarabanovka-headless: cannot write %s\n", EscapedPath(movie.path()).c_str());
    }
    kept = kept && committed;
  }
  return kept;
}

/// --describe: a line on standard output each time what the game shows changes.
void DescribeOnPolls(ScriptDriver& driver, ScreenDescriber& describer, const GameState& state) {
  driver.set_poll_watch([&describer, &state] {
    if (const auto line = describer.Next(state)) std::printf("%s\n", Cp866ToUtf8(*line).c_str());
  });
}

/// The state report to --state FILE; else to standard output, unless --describe prints there.
void WriteState(const std::string& json, const RunFiles& files, const RunOptions& options) {
  if (files.state) {
    std::fputs(json.c_str(), files.state->file());
  } else if (!options.describe) {
    std::fputs(json.c_str(), stdout);
  }
}

/// The exit status of a run a signal stopped, said on stderr: every temporary goes with its file.
int Interrupted(int signal) {
  std::fprintf(stderr, "bumbarabanovka-headless: stopped by signal %d; nothing written\n", signal);
  return 128 + signal;
}

/// What a run needs before its game starts: its options, its script and its files, or why it
/// cannot run.
struct PreparedRun {
  RunOptions options;
  LoadedScript script;
  std::optional<Language> recorded;  // the language the script names
  RunFiles files;
  std::optional<std::string> problem;
};

PreparedRun PrepareRun(Arguments arguments) {
  PreparedRun run;
  run.problem = ReadRunOptions(arguments, run.options);
  if (!run.problem) run.problem = SharedPlace(run.options);
  if (run.problem) return run;
  run.script = LoadScript(run.options);
  run.problem = run.script.problem;
  if (run.problem) return run;
  // A recording names the language it was played in; a --lang that says otherwise is a mistake.
  run.recorded = ScriptLanguage(run.script.tokens);
  run.problem = LanguageMismatch(run.recorded, run.options.language);
  if (run.problem) return run;
  run.files = OpenRunFiles(run.options);
  run.problem = run.files.problem;
  return run;
}

}  // namespace

files::ReadResult ArgumentText(std::string_view argument, std::size_t max_bytes) {
  if (argument == "-") return files::ReadStandardInput(max_bytes);
  if (!argument.starts_with("@")) return {files::ReadStatus::kRead, std::string(argument), {}, false};
  files::ReadResult read = files::ReadRegularFile(files::PathFromUtf8(argument.substr(1)), max_bytes);
  if (read.status == files::ReadStatus::kMissing) read.error = "no such file";
  return read;
}

std::string ArgumentSource(std::string_view argument) {
  if (argument == "-") return "from standard input";
  if (argument.starts_with("@")) return EscapedPath(argument.substr(1));
  return "from the command line";
}

int RunRun(Arguments arguments) {
  files::InstallInterruptCleanup();
  PreparedRun prepared = PrepareRun(arguments);
  if (prepared.problem) return UsageError(*prepared.problem);
  const RunOptions& options = prepared.options;
  LoadedScript& script = prepared.script;
  const std::optional<Language> recorded = prepared.recorded;
  const RunFiles& run_files = prepared.files;

  const auto game = std::make_unique<HeadlessGame>();
  RunSummary summary;
  game->state.language = recorded.value_or(options.language.value_or(Language::kRussian));
  game->state.remembered = ScriptSettings(script.tokens);
  MovieOption movies[] = {{GifFormat(), options.gif_path, options.gif_size},
                          {VideoFormat(), options.video_path, options.video_size}};
  for (MovieOption& movie : movies) {
    if (const auto problem = movie.Start(*game)) return UsageError(*problem);
  }
  ListenToGame(*game, options, {run_files.tones ? run_files.tones->file() : nullptr, movies}, summary);
  const std::filesystem::path shots_dir = files::PathFromUtf8(options.shots_dir);
  SettleLimits limits;
  limits.max_run_polls = options.max_polls;
  std::string shot_error;  // why a shot could not be written
  ScriptDriver driver(
      game->platform, std::move(script.tokens),
      [&shots_dir, &shot_error](const std::string& name, const Display& display) {
        return files::WriteWholeFile(shots_dir / (name + ".png"), EncodeScreenPng(display), shot_error);
      },
      limits);
  driver.set_stop_check([] { return files::InterruptSignal() != 0; });
  ScreenDescriber describer;
  if (options.describe) DescribeOnPolls(driver, describer, game->state);

  int status = Finish(driver.Run(RunGame, game->services, game->state), driver, options, shot_error, summary);
  if (const int signal = files::InterruptSignal(); signal != 0) return Interrupted(signal);
  status = FinishMovies(status, movies, summary);
  ReportError(summary, driver);
  WriteState(StateJson(game->state, game->services.display, summary), run_files, options);
  const bool tones_kept = Kept(run_files.tones, options.tones_path);
  const bool state_kept = Kept(run_files.state, options.state_path);
  const bool movies_kept = MoviesKept(movies);
  return tones_kept && state_kept && movies_kept ? status : kExitUsage;
}

}  // namespace bumba::tool
