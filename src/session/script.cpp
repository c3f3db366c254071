// SPDX-License-Identifier: MIT
#include "session/script.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "cli/whole_number.h"
#include "services/digits.h"
#include "services/escape.h"
#include "shell/texts.h"

namespace bumba {
namespace {

// Turns the text of a run script into tokens packed in one byte vector, and turns keys, times,
// settings and languages back into token text. ReadScript walks the text and hands each token to
// AppendToken, which parses it, checks its place and only then packs it with Script::Append; a
// line's time mark is written ahead of its tokens. Script::Iterator::Decode unpacks the bytes in
// order, so Append and Decode must agree on the layout byte for byte. Parse failures travel as
// ScriptError, to which AppendToken adds the line number.
struct NamedKey {
  std::string_view name;
  KeyCode key;
};
// Read in both directions: ReadKey looks a key up by name, KeyToken a name by key. Names must be
// in lower case, because they are compared with a lowered token. The array size must match the
// list: a spare entry would have an empty name, which a lone "+" would then match.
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

// Changes ASCII letters only and keeps the length, so an offset into the lowered text is also
// valid in the original; ReadToken relies on this for shot names.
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
  // A token that is just the prefix does not match either, so "polls:" with nothing after it ends
  // up in ReadKey and is reported as an unknown token.
  if (token.size() <= prefix.size() || token.substr(0, prefix.size()) != prefix) return std::nullopt;
  return token.substr(prefix.size());
}

/// Why a token cannot be read: `what`, the token quoted (escaped), then `more`.
ScriptError TokenError(std::string_view what, std::string_view token, std::string_view more = {}) {
  return ScriptError(std::string(what).append(" '").append(Escaped(token)).append("'").append(more));
}

// `digits` is the part to parse, while `token` is the whole token as written and serves only the
// message. The range is added to that message, for example " (1-255)".
std::uint64_t NumberOrThrow(std::string_view token, std::string_view digits, std::uint64_t min,
                            std::uint64_t max) {
  const auto value = ParseWhole(digits, max);
  if (!value || *value < min) {
    const std::string range =
        std::string(" (").append(std::to_string(min)).append("-").append(std::to_string(max)).append(")");
    throw TokenError("bad number in script token", token, range);
  }
  return *value;
}

/// The four settings of a `settings:` token: tank 1-3, shell 1-4, fence 1-3, sound 1-2.
GameSettings SettingsOrThrow(std::string_view token, std::string_view values) {
  constexpr std::array<std::uint64_t, 4> kLargest = {3, 4, 3, 2};
  std::array<float, 4> read{};
  for (std::size_t i = 0; i < read.size(); ++i) {
    const std::size_t comma = values.find(',');
    // The first three values must be followed by a comma and the fourth must not. "1,2,3" fails at
    // i = 2, where no comma is left, and "1,2,3,1,1" fails at i = 3, where one still is.
    if ((comma == std::string_view::npos) != (i + 1 == read.size())) {
      throw TokenError("settings token", token, " needs four values");
    }
    read.at(i) = static_cast<float>(NumberOrThrow(token, values.substr(0, comma), 1, kLargest.at(i)));
    // Drops the value and its comma; after the last value there is no comma, so all that remains
    // is dropped.
    values.remove_prefix(comma == std::string_view::npos ? values.size() : comma + 1);
  }
  return {read[0], read[1], read[2], read[3]};
}

// Matching uses the lowered text, while errors quote the original. A leading '+' is taken off
// first, so it works with names, char: and scan: alike: "+scan:72" is scan code 72 with at_once
// set.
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
    // Character 0 is refused, whereas scan code 0 is accepted below. The upper limit of 255 is
    // what lets the value fit the one-byte cast.
    token.key = KeyCode::Char(static_cast<std::uint8_t>(NumberOrThrow(original, *digits, 1, 255)));
    return token;
  }
  if (const auto digits = AfterPrefix(lowered, "scan:")) {
    token.key = KeyCode::Scan(static_cast<std::uint8_t>(NumberOrThrow(original, *digits, 0, 255)));
    return token;
  }
  throw TokenError("unknown script token", original);
}

// Tries each prefix in turn and leaves whatever matches none to ReadKey, whose result replaces the
// whole token. The views that AfterPrefix returns point into `lowered`, so they must not outlive
// this call.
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
      throw TokenError("bad time of day in script token", original);
    }
    token.time = *parsed;
  } else if (const auto code = AfterPrefix(lowered, "lang:")) {
    token.action = ScriptAction::kLanguage;
    const auto language = ParseLanguage(*code);
    if (!language) {
      throw TokenError("unknown language in script token", original, " (en or ru)");
    }
    token.language = *language;
  } else if (const auto values = AfterPrefix(lowered, "settings:")) {
    token.action = ScriptAction::kSettings;
    token.settings = SettingsOrThrow(original, *values);
  } else if (AfterPrefix(lowered, "shot:")) {
    token.action = ScriptAction::kShot;
    // Five is the length of "shot:". The name is cut from the original text because the lowered
    // copy has lost its case.
    token.name = std::string(original.substr(5));  // the name keeps its case
    if (!IsSafeShotName(token.name)) {
      throw TokenError("bad shot name in script token", original);
    }
  } else {
    token = ReadKey(original, lowered);
  }
  return token;
}

/// The time of a TimeMark comment (the text after '#'), if it is one.
std::optional<std::uint64_t> ReadTimeMark(std::string_view comment) {
  while (!comment.empty() && (comment.front() == ' ' || comment.front() == '\t')) comment.remove_prefix(1);
  // The '\r' is trimmed as well, so a mark is still recognised in text whose lines end with
  // "\r\n".
  while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\t' || comment.back() == '\r')) {
    comment.remove_suffix(1);
  }
  if (!comment.starts_with("at ") || !comment.ends_with(" s")) return std::nullopt;
  // Cuts off "at " and " s": "at 187.250 s" has 12 characters, and the 7 from offset 3 are
  // "187.250". In "at s" the one blank satisfies both tests and the length wraps round, which
  // leaves "s"; the search for a point then rejects it.
  comment = comment.substr(3, comment.size() - 5);
  const std::size_t point = comment.find('.');
  // The first point must have exactly three characters after it, so "187.25" and "1.2.345" are not
  // marks.
  if (point == std::string_view::npos || comment.size() - point != 4) return std::nullopt;
  const auto seconds = ParseWhole(comment.substr(0, point), UINT32_MAX);
  const auto thousandths = ParseWhole(comment.substr(point + 1), 999);
  if (!seconds || !thousandths) return std::nullopt;
  // "187.250" gives 187250 ms. With the seconds limited to 32 bits, the product fits easily in 64.
  return *seconds * 1000 + *thousandths;
}

// A newline is a blank too, so it ends a token; ReadScript tests for it separately beforehand to
// count lines.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/// The time mark of the line that `text` starts with: its comment (from its first '#', which no
/// token holds), if that is a TimeMark.
std::optional<std::uint64_t> LineMark(std::string_view text) {
  // Without a newline, find gives npos, and the minimum turns that into the end of the text, so
  // the last line needs no special case.
  const std::size_t end = std::min(text.find('\n'), text.size());
  const std::size_t hash = text.substr(0, end).find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  return ReadTimeMark(text.substr(hash + 1, end - hash - 1));
}

/// The language and the settings are read before the game starts: only the first tokens say them.
void CheckTokenPlace(const Script& script, const ScriptToken& token, std::string_view written) {
  // `script` must hold only the tokens before this one, so the check has to run before Append. A
  // second language token is refused by the same test.
  if (!script.empty() && token.action == ScriptAction::kLanguage) {
    throw ScriptError("the language token '" + std::string(written) + "' must come before every other token");
  }
  // The size is tested first, because front() needs a script that has a token. Settings are
  // therefore accepted as the first token, or as the second when the first is the language.
  const bool after_language = script.size() == 1 && script.front().action == ScriptAction::kLanguage;
  if (!script.empty() && !after_language && token.action == ScriptAction::kSettings) {
    throw ScriptError("the settings token '" + std::string(written) +
                      "' must come first, or right after the language");
  }
}

/// Reads one token of line `line` onto the script; a ScriptError names the line.
void AppendToken(std::string_view text, std::size_t line, Script& script) {
  try {
    const ScriptToken token = ReadToken(text);
    CheckTokenPlace(script, token, text);
    script.Append(token);
  } catch (const ScriptError& error) {
    throw ScriptError("line " + std::to_string(line) + ": " + error.what());
  }
}

// How a token is packed: its first byte holds the action and these flags, then what it needs.
constexpr std::uint8_t kActionBits = 0x07;
// The flags lie above the three action bits, so masking with kActionBits recovers the action
// whatever flags are set.
constexpr std::uint8_t kAtOnce = 0x08;
constexpr std::uint8_t kExtendedKey = 0x10;  // a key without a character: its scan code follows
// Bytes that are no token (no action is 7): a marked line starts (its time follows) or ends.
constexpr std::uint8_t kLineMark = 0x07;
// Shares the action bits 7 with kLineMark, and Decode tells the two apart by comparing the whole
// byte. An action with the value 7 would be mistaken for these markers.
constexpr std::uint8_t kLineEnd = 0x0F;
constexpr unsigned kVarintBits = 7;
constexpr std::uint8_t kVarintMore = 0x80;

}  // namespace

// Writes seven bits a byte, lowest first, with the high bit set on every byte but the last. 300
// becomes 0xAC 0x02: its low seven bits, 44, with the high bit added, then 300 >> 7 = 2. Zero
// still takes one byte.
void Script::Put(std::uint64_t number) {
  while (number >= kVarintMore) {
    bytes_.push_back(static_cast<std::uint8_t>(number | kVarintMore));
    number >>= kVarintBits;
  }
  bytes_.push_back(static_cast<std::uint8_t>(number));
}

// Packs the action and flags into one byte, then only the fields that action uses. A key token
// must hold a key of one or two bytes, since its last byte is the one stored. "+char:65" becomes
// 0x08 0x41.
void Script::Append(const ScriptToken& token) {
  auto first = static_cast<std::uint8_t>(token.action);
  if (token.at_once) first |= kAtOnce;
  if (token.action == ScriptAction::kKey && token.key.length() == 2) first |= kExtendedKey;
  bytes_.push_back(first);
  switch (token.action) {
    case ScriptAction::kKey: bytes_.push_back(token.key[token.key.length() - 1]); break;
    case ScriptAction::kPolls:
    case ScriptAction::kWait: Put(token.amount); break;
    case ScriptAction::kClock:
      // The largest field value that ParseTimeOfDay accepts is 99, so each field fits in one byte.
      // Decode reads them in this same order.
      for (const int field :
           {token.time.hours, token.time.minutes, token.time.seconds, token.time.hundredths}) {
        bytes_.push_back(static_cast<std::uint8_t>(field));
      }
      break;
    case ScriptAction::kShot:
      // The length goes first because the name has no terminator; Decode needs it to find where
      // the next token starts.
      Put(token.name.size());
      bytes_.insert(bytes_.end(), token.name.begin(), token.name.end());
      break;
    case ScriptAction::kLanguage: bytes_.push_back(static_cast<std::uint8_t>(token.language)); break;
    case ScriptAction::kSettings:
      for (const float value : {token.settings.PlayerModel, token.settings.ShellType,
                                token.settings.FenceType, token.settings.Sound}) {
        bytes_.push_back(static_cast<std::uint8_t>(value));  // whole numbers of 1 to 4
      }
      break;
  }
  // Counts tokens only. The line markers leave it alone, so a script with marks but no tokens is
  // still empty.
  ++count_;
}

// The time is stored once and applies to each token decoded after it until the end marker, which
// is why it must be written before the line's tokens.
void Script::StartMarkedLine(std::uint64_t ms) {
  bytes_.push_back(kLineMark);
  Put(ms);
}

// Without this byte, tokens on later unmarked lines would carry the time of this one.
void Script::EndMarkedLine() { bytes_.push_back(kLineEnd); }

std::vector<ScriptToken> Script::Unpacked() const {
  std::vector<ScriptToken> tokens;
  tokens.reserve(count_);
  for (const ScriptToken& token : *this) tokens.push_back(token);
  return tokens;
}

// Moves to the next token, taking in any line markers on the way, and leaves at_ just after it.
// Reading trusts the layout that Append and the marker methods write. The position is an index
// rather than a pointer, so it stays valid if the vector reallocates.
void Script::Iterator::Decode() {
  const std::vector<std::uint8_t>& bytes = script_->bytes_;
  const auto take = [&] { return bytes[at_++]; };
  const auto number = [&] {
    std::uint64_t value = 0;
    // Undoes Put: each byte adds its low seven bits above those already read, so 0xAC 0x02 gives
    // 44 + (2 << 7) = 300.
    for (unsigned shift = 0;; shift += kVarintBits) {
      const std::uint8_t byte = take();
      value |= static_cast<std::uint64_t>(byte & ~kVarintMore) << shift;
      if ((byte & kVarintMore) == 0) return value;
    }
  };
  for (;;) {
    // Tested again after each marker, because the end marker of the last line may be the final
    // byte. At the end token_ keeps its old value, so done_ must be checked before it is used.
    done_ = at_ == bytes.size();
    if (done_) return;
    const std::uint8_t first = take();
    if (first == kLineMark) {
      mark_ = number();
    } else if (first == kLineEnd) {
      mark_.reset();
    } else {
      // Starts from a fresh token, so fields the new action does not use hold their defaults and
      // not values of the token before.
      token_ = ScriptToken{};
      token_.action = static_cast<ScriptAction>(first & kActionBits);
      token_.at_once = (first & kAtOnce) != 0;
      token_.at_ms = mark_;
      break;
    }
  }
  switch (token_.action) {
    case ScriptAction::kKey: {
      const std::uint8_t code = take();
      // `first` is out of scope here. After the code byte is taken, at_ - 1 is that byte and at_ -
      // 2 is the token's first byte with its flags.
      token_.key = (bytes[at_ - 2] & kExtendedKey) != 0 ? KeyCode::Scan(code) : KeyCode::Char(code);
      break;
    }
    case ScriptAction::kPolls:
    case ScriptAction::kWait: token_.amount = number(); break;
    case ScriptAction::kClock:
      token_.time.hours = take();
      token_.time.minutes = take();
      token_.time.seconds = take();
      token_.time.hundredths = take();
      break;
    case ScriptAction::kShot: {
      const auto length = static_cast<std::size_t>(number());
      token_.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at_),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at_ + length));
      at_ += length;
      break;
    }
    case ScriptAction::kLanguage: token_.language = static_cast<Language>(take()); break;
    case ScriptAction::kSettings:
      // Must list the settings in the order in which Append writes them, as the bytes do not say
      // which is which.
      for (float* value : {&token_.settings.PlayerModel, &token_.settings.ShellType,
                           &token_.settings.FenceType, &token_.settings.Sound}) {
        *value = static_cast<float>(take());
      }
      break;
  }
}

Script ReadScript(std::string_view text) {
  // Text of exactly kMaxScriptBytes is still read. The shift by 20 turns bytes into MiB for the
  // message, here 16.
  if (text.size() > kMaxScriptBytes) {
    throw ScriptError("script of more than " + std::to_string(kMaxScriptBytes >> 20U) + " MiB");
  }
  Script script;
  script.Reserve(text.size());
  std::size_t at = 0;
  std::size_t line = 1;
  bool marked = false;  // the current line ends with a time mark
  while (at < text.size()) {
    // True once for each line, as every pass below moves `at` forward. The mark stands at the end
    // of the line but must be packed before its tokens, so LineMark looks ahead for it.
    if (at == 0 || text[at - 1] == '\n') {
      if (marked) script.EndMarkedLine();
      const std::optional<std::uint64_t> mark = LineMark(text.substr(at));
      if (mark) script.StartMarkedLine(*mark);
      marked = mark.has_value();
    }
    if (text[at] == '\n') {
      ++line;
      ++at;
    } else if (IsBlank(text[at])) {
      ++at;
    } else if (text[at] == '#') {
      // Stops on the newline, not after it, so the next pass counts the line.
      at = std::min(text.find('\n', at), text.size());
    } else {
      // A '#' ends a token even without a blank before it: "up#x" is the key "up" and a comment.
      // The token is never empty, because the tests above have ruled out a blank or '#' at `at`.
      std::size_t end = at;
      while (end < text.size() && !IsBlank(text[end]) && text[end] != '#') ++end;
      AppendToken(text.substr(at, end - at), line, script);
      at = end;
    }
  }
  // The last line is never closed in the loop, even when the text ends with a newline, because no
  // further line starts after it.
  if (marked) script.EndMarkedLine();
  return script;
}

std::optional<Language> ScriptLanguage(const Script& script) {
  if (script.empty() || script.front().action != ScriptAction::kLanguage) return std::nullopt;
  return script.front().language;
}

namespace {

/// The units a recording's length is said in, in one language.
struct LengthUnits {
  // The blanks and commas around the words are part of these strings, so RecordingLength can join
  // numbers and units directly.
  std::string_view hours, minutes, seconds;
  /// The word after a count of keys, then after a count of polls.
  std::string_view (*keys)(std::uint64_t count);
  std::string_view (*polls)(std::uint64_t count);
};

/// Which of a Russian noun's three forms follows `count`: 1, 21, 101 take the first ("клавиша");
/// 2-4, 22-24 the second ("клавиши"); 5-20, 25-30 and every 11-14 the third ("клавиш").
std::string_view RussianForm(std::uint64_t count, std::string_view one, std::string_view few,
                             std::string_view many) {
  constexpr std::uint64_t kTen = 10;
  constexpr std::uint64_t kHundred = 100;
  const std::uint64_t last = count % kTen;
  const std::uint64_t teens = count % kHundred / kTen;
  // Must come before the tests of the last digit: 111 ends in 1 and 112 in 2, yet both take the
  // third form.
  if (teens == 1) return many;
  if (last == 1) return one;
  if (last >= 2 && last <= 4) return few;
  return many;
}

// The lambdas spell out their return type because the choice between two literals would otherwise
// yield const char*, and such a lambda does not convert to these function pointers.
constexpr LengthUnits kEnglishUnits{
    " h ", " min ", " s",
    [](std::uint64_t count) -> std::string_view { return count == 1 ? " key, " : " keys, "; },
    [](std::uint64_t count) -> std::string_view { return count == 1 ? " poll" : " polls"; }};

constexpr LengthUnits kRussianUnits{
    " ч ", " мин ", " с",
    [](std::uint64_t count) { return RussianForm(count, " клавиша, ", " клавиши, ", " клавиш, "); },
    [](std::uint64_t count) { return RussianForm(count, " опрос", " опроса", " опросов"); }};

}  // namespace

std::string RecordingLength(const Script& script, Language language) {
  const LengthUnits& units = language == Language::kEnglish ? kEnglishUnits : kRussianUnits;
  std::optional<std::uint64_t> last_ms;
  std::uint64_t keys = 0;
  std::uint64_t polls = 0;
  for (const ScriptToken& token : script) {
    // Takes the largest mark, so marks out of order do not shorten the length. One mark anywhere
    // is enough to choose the time over the counts.
    if (token.at_ms) last_ms = std::max(last_ms.value_or(0), *token.at_ms);
    if (token.action == ScriptAction::kKey) ++keys;
    if (token.action == ScriptAction::kPolls) polls += token.amount;
  }
  ShortText text;
  if (!last_ms) return text.Number(keys).Add(units.keys(keys)).Number(polls).Add(units.polls(polls)).str();
  constexpr std::uint64_t kMsPerSecond = 1000;
  constexpr std::uint64_t kSecondsPerMinute = 60;
  constexpr std::uint64_t kSecondsPerHour = 3600;
  // Rounds to the nearest second before splitting, so that 59600 ms becomes 60 s and reads as one
  // minute, not as 60 seconds. 187250 ms gives 187 s, which is 3 min 07 s.
  const std::uint64_t seconds = (*last_ms + kMsPerSecond / 2) / kMsPerSecond;
  const std::uint64_t hours = seconds / kSecondsPerHour;
  const std::uint64_t minutes = seconds % kSecondsPerHour / kSecondsPerMinute;
  // Minutes are shown after hours even when they are zero: 3607 s reads "1 h 00 min 07 s".
  if (hours > 0) text.Number(hours).Add(units.hours).Number(minutes, 2).Add(units.minutes);
  if (hours == 0 && minutes > 0) text.Number(minutes).Add(units.minutes);
  return text.Number(seconds % kSecondsPerMinute, hours > 0 || minutes > 0 ? 2 : 1).Add(units.seconds).str();
}

std::string LanguageToken(Language language) { return std::string("lang:").append(LanguageCode(language)); }

// Looks at two tokens at most, since CheckTokenPlace lets settings stand only first or right after
// the language.
std::optional<GameSettings> ScriptSettings(const Script& script) {
  Script::Iterator token = script.begin();
  for (int i = 0; i < 2 && token != Script::end(); ++i, ++token) {
    if (token->action == ScriptAction::kSettings) return token->settings;
  }
  return std::nullopt;
}

std::string SettingsToken(const GameSettings& settings) {
  std::string token = "settings:";
  for (const float value : {settings.PlayerModel, settings.ShellType, settings.FenceType, settings.Sound}) {
    // Once the token is longer than its prefix, a value has been written and the next one needs a
    // comma.
    if (token.size() > std::string_view("settings:").size()) token.push_back(',');
    // The cast to int matters: to_string of a float would write "3.000000", which is not a number
    // of digits only.
    token.append(std::to_string(static_cast<int>(value)));
  }
  return token;
}

// Reads digits, then the separator, field by field; '\0' marks the last field, which has none.
// Hundredths are a plain number and not a decimal fraction, so "7:5:0.5" means 5 hundredths.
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
  // Anything left after the fourth field makes the whole time invalid.
  if (!text.empty()) return std::nullopt;
  return TimeOfDay{values[0], values[1], values[2], values[3]};
}

// Only the first call reads `amount`. For 2, the calls return false with `left` at 2, 1 and 0, and
// the fourth returns true; for 0, the first does. It goes on returning true until the caller
// clears `started`, which must be done before the next polls token.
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

// The thousandths are padded to three digits because ReadTimeMark accepts no other length: 7 ms is
// written as "# at 0.007 s".
std::string TimeMark(std::uint64_t ms) {
  return ShortText().Add("# at ").Number(ms / 1000).Add(".").Number(ms % 1000, 3).Add(" s").str();
}

std::string FormatTimeOfDay(const TimeOfDay& time) {
  const auto field = [](int value) { return static_cast<std::uint64_t>(value); };
  return ShortText()
      .Number(field(time.hours), 2)
      .Add(":")
      .Number(field(time.minutes), 2)
      .Add(":")
      .Number(field(time.seconds), 2)
      .Add(".")
      .Number(field(time.hundredths), 2)
      .str();
}

// Names are tried first, so a key in kNamedKeys is never written as a number. The '+' of an
// at-once key is not added here; that is left to the caller.
std::string KeyToken(KeyCode key) {
  for (const NamedKey& named : kNamedKeys) {
    if (key == named.key) return std::string(named.name);
  }
  if (key.length() == 1) return "char:" + std::to_string(key[0]);
  if (key.length() == 2) return "scan:" + std::to_string(key[1]);
  return {};
}

// Path separators are not among the allowed characters, and refusing a leading '.' also rules out
// "." and "..", so a name cannot point to another directory.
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
