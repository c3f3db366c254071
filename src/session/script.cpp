// SPDX-License-Identifier: MIT
#include "session/script.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "cli/whole_number.h"
#include "files/escape.h"
#include "shell/texts.h"

namespace bumba {
namespace {

struct NamedKey {
  std::string_view name;
  KeyCode key;
};
constexpr std::array<NamedKey, 8> kNamedKeys = {{
    {"up", keys::kUp},
    {"down", keys::kDown},
    {"left", keys::kLeft},
    {"right", keys::kRight},
    {"enter", keys::kEnter},
    {"esc", keys::kEsc},
    {"f1", keys::kF1},
    {"f10", keys::kF10},
}};

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

/// A whole decimal number of digits only (no sign, no blanks) up to `max`.
std::optional<std::uint64_t> ParseWhole(std::string_view digits, std::uint64_t max) {
  return cli::ParseWholeNumber<std::uint64_t>(digits, 0, max);
}

/// The value after "prefix:" in a lowered token, if the token starts with that prefix.
std::optional<std::string_view> AfterPrefix(std::string_view token, std::string_view prefix) {
  if (token.size() <= prefix.size() || token.substr(0, prefix.size()) != prefix) return std::nullopt;
  return token.substr(prefix.size());
}

std::uint64_t NumberOrThrow(std::string_view token, std::string_view digits, std::uint64_t min,
                            std::uint64_t max) {
  const auto value = ParseWhole(digits, max);
  if (!value || *value < min) {
    std::string message = "bad number in script token '";
    message.append(Escaped(token)).append("' (").append(std::to_string(min)).append("-");
    throw ScriptError(message.append(std::to_string(max)).append(")"));
  }
  return *value;
}

/// The four settings of a `settings:` token: tank 1-3, shell 1-4, fence 1-3, sound 1-2.
GameSettings SettingsOrThrow(std::string_view token, std::string_view values) {
  constexpr std::array<std::uint64_t, 4> kLargest = {3, 4, 3, 2};
  std::array<float, 4> read{};
  for (std::size_t i = 0; i < read.size(); ++i) {
    const std::size_t comma = values.find(',');
    if ((comma == std::string_view::npos) != (i + 1 == read.size())) {
      throw ScriptError(std::string("settings token '").append(Escaped(token)).append("' needs four values"));
    }
    read.at(i) = static_cast<float>(NumberOrThrow(token, values.substr(0, comma), 1, kLargest.at(i)));
    values.remove_prefix(comma == std::string_view::npos ? values.size() : comma + 1);
  }
  return {read[0], read[1], read[2], read[3]};
}

ScriptToken ReadKey(std::string_view original, std::string_view lowered) {
  ScriptToken token;
  token.action = ScriptAction::kKey;
  if (!lowered.empty() && lowered.front() == '+') {
    token.at_once = true;
    lowered.remove_prefix(1);
  }
  for (const NamedKey& named : kNamedKeys) {
    if (lowered == named.name) {
      token.key = named.key;
      return token;
    }
  }
  if (const auto digits = AfterPrefix(lowered, "char:")) {
    token.key = KeyCode::Char(static_cast<std::uint8_t>(NumberOrThrow(original, *digits, 1, 255)));
    return token;
  }
  if (const auto digits = AfterPrefix(lowered, "scan:")) {
    token.key = KeyCode::Scan(static_cast<std::uint8_t>(NumberOrThrow(original, *digits, 0, 255)));
    return token;
  }
  throw ScriptError(std::string("unknown script token '").append(Escaped(original)).append("'"));
}

ScriptToken ReadToken(std::string_view original) {
  const std::string lowered = Lowered(original);
  ScriptToken token;
  if (const auto digits = AfterPrefix(lowered, "polls:")) {
    token.action = ScriptAction::kPolls;
    token.amount = NumberOrThrow(original, *digits, 0, kMaxScriptPolls);
  } else if (const auto ms = AfterPrefix(lowered, "wait:")) {
    token.action = ScriptAction::kWait;
    token.amount = NumberOrThrow(original, *ms, 0, UINT32_MAX);
  } else if (const auto time = AfterPrefix(lowered, "clock:")) {
    token.action = ScriptAction::kClock;
    const auto parsed = ParseTimeOfDay(*time);
    if (!parsed) {
      throw ScriptError(
          std::string("bad time of day in script token '").append(Escaped(original)).append("'"));
    }
    token.time = *parsed;
  } else if (const auto code = AfterPrefix(lowered, "lang:")) {
    token.action = ScriptAction::kLanguage;
    const auto language = ParseLanguage(*code);
    if (!language) {
      throw ScriptError(
          std::string("unknown language in script token '").append(Escaped(original)).append("' (en or ru)"));
    }
    token.language = *language;
  } else if (const auto values = AfterPrefix(lowered, "settings:")) {
    token.action = ScriptAction::kSettings;
    token.settings = SettingsOrThrow(original, *values);
  } else if (AfterPrefix(lowered, "shot:")) {
    token.action = ScriptAction::kShot;
    token.name = std::string(original.substr(5));  // the name keeps its case
    if (!IsSafeShotName(token.name)) {
      throw ScriptError(std::string("bad shot name in script token '").append(Escaped(original)).append("'"));
    }
  } else {
    token = ReadKey(original, lowered);
  }
  return token;
}

/// The time of a TimeMark comment (the text after '#'), if it is one.
std::optional<std::uint64_t> ReadTimeMark(std::string_view comment) {
  while (!comment.empty() && (comment.front() == ' ' || comment.front() == '\t')) comment.remove_prefix(1);
  while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\t' || comment.back() == '\r')) {
    comment.remove_suffix(1);
  }
  if (!comment.starts_with("at ") || !comment.ends_with(" s")) return std::nullopt;
  comment = comment.substr(3, comment.size() - 5);
  const std::size_t point = comment.find('.');
  if (point == std::string_view::npos || comment.size() - point != 4) return std::nullopt;
  const auto seconds = ParseWhole(comment.substr(0, point), UINT32_MAX);
  const auto thousandths = ParseWhole(comment.substr(point + 1), 999);
  if (!seconds || !thousandths) return std::nullopt;
  return *seconds * 1000 + *thousandths;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/// The language and the settings are read before the game starts: only the first tokens say them.
void CheckTokenPlace(const std::vector<ScriptToken>& tokens, std::string_view written) {
  if (tokens.size() > 1 && tokens.back().action == ScriptAction::kLanguage) {
    throw ScriptError("the language token '" + std::string(written) + "' must come before every other token");
  }
  const bool after_language = tokens.size() == 2 && tokens.front().action == ScriptAction::kLanguage;
  if (tokens.size() > 1 && !after_language && tokens.back().action == ScriptAction::kSettings) {
    throw ScriptError("the settings token '" + std::string(written) +
                      "' must come first, or right after the language");
  }
}

}  // namespace

std::vector<ScriptToken> ReadScript(std::string_view text) {
  if (text.size() > kMaxScriptBytes) {
    throw ScriptError("script of more than " + std::to_string(kMaxScriptBytes >> 20U) + " MiB");
  }
  std::vector<ScriptToken> tokens;
  std::size_t line_first = 0;  // the first token of the current line
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {
      line_first = tokens.size();
      ++at;
    } else if (IsBlank(text[at])) {
      ++at;
    } else if (text[at] == '#') {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      if (const auto mark = ReadTimeMark(text.substr(at + 1, end - at - 1))) {
        for (std::size_t i = line_first; i < tokens.size(); ++i) tokens[i].at_ms = mark;
      }
      at = end;
    } else {
      std::size_t end = at;
      while (end < text.size() && !IsBlank(text[end]) && text[end] != '#') ++end;
      try {
        tokens.push_back(ReadToken(text.substr(at, end - at)));
        CheckTokenPlace(tokens, text.substr(at, end - at));
      } catch (const ScriptError& error) {
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
        throw ScriptError("line " + std::to_string(line) + ": " + error.what());
      }
      at = end;
    }
  }
  return tokens;
}

std::optional<Language> ScriptLanguage(const std::vector<ScriptToken>& script) {
  if (script.empty() || script.front().action != ScriptAction::kLanguage) return std::nullopt;
  return script.front().language;
}

std::string LanguageToken(Language language) { return std::string("lang:").append(LanguageCode(language)); }

std::optional<GameSettings> ScriptSettings(const std::vector<ScriptToken>& script) {
  for (std::size_t i = 0; i < std::min<std::size_t>(script.size(), 2); ++i) {
    if (script[i].action == ScriptAction::kSettings) return script[i].settings;
  }
  return std::nullopt;
}

std::string SettingsToken(const GameSettings& settings) {
  std::string token = "settings:";
  for (const float value : {settings.PlayerModel, settings.ShellType, settings.FenceType, settings.Sound}) {
    if (token.size() > std::string_view("settings:").size()) token.push_back(',');
    token.append(std::to_string(static_cast<int>(value)));
  }
  return token;
}

std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text) {
  // Four fields and the separator that ends each of the first three.
  constexpr std::array<std::pair<char, int>, 4> kFields = {{{':', 23}, {':', 59}, {'.', 59}, {'\0', 99}}};
  std::array<int, 4> values{};
  for (std::size_t field = 0; field < kFields.size(); ++field) {
    const auto [separator, max] = kFields[field];
    std::size_t length = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') ++length;
    if (length < 1 || length > 2) return std::nullopt;
    const auto value = ParseWhole(text.substr(0, length), static_cast<std::uint64_t>(max));
    if (!value) return std::nullopt;
    values[field] = static_cast<int>(*value);
    text.remove_prefix(length);
    if (separator != '\0') {
      if (text.empty() || text.front() != separator) return std::nullopt;
      text.remove_prefix(1);
    }
  }
  if (!text.empty()) return std::nullopt;
  return TimeOfDay{values[0], values[1], values[2], values[3]};
}

bool PollsDone(std::uint64_t amount, bool& started, std::uint64_t& left) {
  if (!started) {
    started = true;
    left = amount;
    return left == 0;
  }
  if (left == 0) return true;
  --left;
  return false;
}

std::string TimeMark(std::uint64_t ms) {
  char text[40];
  std::snprintf(text, sizeof text, "# at %llu.%03llu s", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

std::string FormatTimeOfDay(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hours, time.minutes, time.seconds,
                time.hundredths);
  return text;
}

std::string KeyToken(KeyCode key) {
  for (const NamedKey& named : kNamedKeys) {
    if (key == named.key) return std::string(named.name);
  }
  if (key.length() == 1) return "char:" + std::to_string(key[0]);
  if (key.length() == 2) return "scan:" + std::to_string(key[1]);
  return {};
}

bool IsSafeShotName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '.' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace bumba
