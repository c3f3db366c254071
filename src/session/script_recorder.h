// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/key_code.h"
#include "services/platform.h"
#include "shell/game_state.h"

namespace bumba {

/// Writes, as a game is played, the run script that replays it exactly: every key at the poll at
/// which the game took it (`polls:N +KEY`) and every time of day the game read (`clock:` at the
/// poll just before the reading). A replay acts on tokens at a poll; `polls:N` moves it on by N + 1
/// polls (none for N = 0), so a key taken at the very next poll goes in together with the one
/// before it and waits in the key queue. Each line goes to the sink as it is made.
class ScriptRecorder {
 public:
  /// Writes a piece of the script out (and flushes it); false when it could not.
  using Sink = std::function<bool(std::string_view text)>;

  /// A monotonic clock in milliseconds.
  using Milliseconds = std::function<std::int64_t()>;

  /// A recorder writing to `sink`; with `now_ms`, each key's line ends with a TimeMark of when the
  /// game took it, counted from now (a replay in a window keeps to it).
  explicit ScriptRecorder(Sink sink, Milliseconds now_ms = {})
      : sink_(std::move(sink)), now_ms_(std::move(now_ms)), start_ms_(now_ms_ ? now_ms_() : 0) {}

  /// The first lines: a comment naming the game's version and the date the recording began, then
  /// the language the game is played in (lang:en), so that a replay shows the same texts, and the
  /// settings it starts with when they were kept from an earlier game (settings:...), so that a
  /// replay plays the same battles.
  void WriteHeader(std::string_view version, std::string_view date, Language language,
                   const std::optional<GameSettings>& settings = std::nullopt);
  /// At every PollKey: the key this poll hands to the game, if any.
  void AtPoll(std::optional<KeyCode> key_taken);
  /// The game read the time of day `time` after its latest poll.
  void ClockRead(const TimeOfDay& time);
  /// The last line: a comment with the number of polls the game made.
  void Finish();

  /// Polls so far.
  [[nodiscard]] std::uint64_t polls() const { return poll_; }
  /// True once the sink failed: what followed is not in the file.
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  void Write(const std::string& line);

  Sink sink_;
  Milliseconds now_ms_;
  std::int64_t start_ms_ = 0;
  std::uint64_t poll_ = 0;        // the number of the current poll, from 1
  std::uint64_t at_ = 1;          // the poll at which a replay acts on the next token
  std::uint64_t last_taken_ = 0;  // the poll at which the game takes the last key written
  bool failed_ = false;
};

}  // namespace bumba
