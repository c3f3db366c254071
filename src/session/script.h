// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/key_code.h"
#include "services/platform.h"
#include "shell/game_state.h"

namespace bumba {

/// What one token of a headless script asks for.
enum class ScriptAction : std::uint8_t {
  kKey,       // put `key` into the key queue (after the game settled, or at once if `at_once`)
  kPolls,     // let the game poll `amount` more times
  kWait,      // let `amount` milliseconds of game time pass while the game polls
  kClock,     // set the time of day to `time`
  kShot,      // let the game settle, then save the screen as `name`.png
  kLanguage,  // the game's texts are in `language`: the first token only, read before the game starts
  kSettings,  // the game starts with `settings` (kept from an earlier game): first, or after lang:
};

/// One token of a script, read.
struct ScriptToken {
  ScriptAction action = ScriptAction::kKey;
  KeyCode key{};
  bool at_once = false;
  std::uint64_t amount = 0;
  TimeOfDay time{};
  Language language = Language::kRussian;
  GameSettings settings{};
  std::string name;
  std::optional<std::uint64_t> at_ms;  // a recording's "# at S.mmm s" on the token's line: when it came
};

/// A script held compactly, as it is read: its tokens one after another in a few bytes each (a key
/// in two, a number in as few as it needs, a shot's name as it is), a recording's time mark once
/// for its line, so a script takes less memory than its text. Its tokens are read in order.
class Script {
 public:
  /// Reads the tokens one by one (a forward iterator; `end()` is the sentinel).
  class Iterator {
   public:
    Iterator() = default;
    const ScriptToken& operator*() const { return token_; }
    const ScriptToken* operator->() const { return &token_; }
    Iterator& operator++() {
      Decode();
      return *this;
    }
    bool operator==(std::default_sentinel_t /*end*/) const { return done_; }
    bool operator==(const Iterator& other) const { return at_ == other.at_ && done_ == other.done_; }

   private:
    friend class Script;
    explicit Iterator(const Script& script) : script_(&script) { Decode(); }
    void Decode();

    const Script* script_ = nullptr;
    std::size_t at_ = 0;  // the byte after the current token
    bool done_ = true;
    std::optional<std::uint64_t> mark_;  // the time mark of the line being read
    ScriptToken token_;
  };

  /// The first token.
  [[nodiscard]] Iterator begin() const { return Iterator(*this); }
  [[nodiscard]] static std::default_sentinel_t end() { return {}; }
  /// Number of tokens.
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] bool empty() const { return count_ == 0; }
  /// The first token, of a script that has one.
  [[nodiscard]] ScriptToken front() const { return *begin(); }
  /// Bytes the tokens take.
  [[nodiscard]] std::size_t packed_bytes() const { return bytes_.size(); }

  /// Makes room for the tokens of a text of `text_bytes`: it never takes more than its text.
  void Reserve(std::size_t text_bytes) { bytes_.reserve(text_bytes); }
  /// Appends a token (its at_ms is ignored: marks go by lines).
  void Append(const ScriptToken& token);
  /// Starts a line whose tokens a recording marked with the time `ms`, until EndMarkedLine.
  void StartMarkedLine(std::uint64_t ms);
  /// Ends the marked line.
  void EndMarkedLine();
  /// Every token, unpacked (for tests and small scripts).
  [[nodiscard]] std::vector<ScriptToken> Unpacked() const;

 private:
  void Put(std::uint64_t number);

  std::vector<std::uint8_t> bytes_;
  std::size_t count_ = 0;
};

/// A script that cannot be read: an unknown token or a bad number. The message names the token.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The longest script read, in bytes: hours of recorded play.
inline constexpr std::size_t kMaxScriptBytes = 16U << 20U;

/// The most polls one `polls:N` asks for: a few seconds of the headless game's busiest polling,
/// and far more than a recording ever waits between two keys.
inline constexpr std::uint64_t kMaxScriptPolls = 1'000'000;

/// Reads a script: tokens separated by white space, `#` to the end of the line is a comment, tokens
/// are case-insensitive (a shot's name is kept as written). Throws ScriptError, whose message
/// starts with the line of the token ("line 3: ..."), or says the script is longer than
/// kMaxScriptBytes. A comment that is a TimeMark gives its time to the tokens before it on its line.
/// A `lang:` token may only come first.
Script ReadScript(std::string_view text);

/// The language a script names with its first token (`lang:en`), if it names one.
std::optional<Language> ScriptLanguage(const Script& script);

/// How long a recording plays, for a person to read before it plays, in `language`: the time mark
/// of its last key ("3 min 07 s", "1 h 02 min 07 s", "12 s"; "3 мин 07 с"), or without time marks
/// its keys and polls ("48 keys, 5210 polls"; "48 клавиш, 5210 опросов").
std::string RecordingLength(const Script& script, Language language);

/// The token a recording starts with, so that its replay shows the same texts: "lang:en".
std::string LanguageToken(Language language);

/// The settings a script starts the game with (`settings:T,S,F,SOUND`), if it names them.
std::optional<GameSettings> ScriptSettings(const Script& script);

/// The token that starts a game with `settings`: "settings:3,4,2,2" (tank, shell, fence, sound
/// 1 on or 2 off), so that a replay plays the same battles.
std::string SettingsToken(const GameSettings& settings);

/// Counts down a `polls:N` token at each poll, as every player of scripts does: the poll it starts
/// at and N more go by (none for N = 0), then the next token acts. True when it is done; `started`
/// and `left` keep its progress between polls.
bool PollsDone(std::uint64_t amount, bool& started, std::uint64_t& left);

/// The comment a recording ends a key's line with: "# at S.mmm s", the time since it began.
std::string TimeMark(std::uint64_t ms);

/// Reads HH:MM:SS.CC (one or two digits each, 0-23, 0-59, 0-59, 0-99).
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text);

/// A time of day as HH:MM:SS.CC, two digits each: what ParseTimeOfDay reads back.
std::string FormatTimeOfDay(const TimeOfDay& time);

/// The script token that types `key` (a name where it has one, else char:N or scan:N); empty for
/// the empty key.
std::string KeyToken(KeyCode key);

/// True for a shot name that is a plain file name: [A-Za-z0-9_.-]+, not starting with '.'.
bool IsSafeShotName(std::string_view name);

}  // namespace bumba
