// SPDX-License-Identifier: MIT
#include "shell/describe.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "battle/battle.h"
#include "services/numbers.h"
#include "shell/screen_text.h"
#include "shell/texts.h"

namespace bumba {
namespace {

// The house's walls stand this many pixels right of its anchor (TargetX).
constexpr float kHouseWidth = 15;

/// The words of the descriptions that the game's own texts do not hold (code page 866).
struct DescribeWords {
  std::string_view main_menu;
  std::string_view selected;
  std::string_view battle;
  std::string_view in_flight;
  std::string_view burst;
  std::string_view away;  // before the distance
  std::string_view left_of_house;
  std::string_view right_of_house;
  std::string_view on_house;
  std::string_view pixels;
  std::string_view credits;
};

constexpr DescribeWords kRussianWords{
    kText<"Главное меню"_cp866>,
    kText<"выбрано"_cp866>,
    kText<"Бой"_cp866>,
    kText<"Снаряд летит"_cp866>,
    kText<"Снаряд разорвался"_cp866>,
    kText<" в"_cp866>,
    kText<"левее дома"_cp866>,
    kText<"правее дома"_cp866>,
    kText<"на доме"_cp866>,
    kText<"пикс."_cp866>,
    kText<"Любая клавиша - конец игры"_cp866>,
};
constexpr DescribeWords kEnglishWords{
    kText<"Main menu"_cp866>,
    kText<"selected"_cp866>,
    kText<"Battle"_cp866>,
    kText<"A shell is flying"_cp866>,
    kText<"The shell burst"_cp866>,
    {},
    kText<"left of the house"_cp866>,
    kText<"right of the house"_cp866>,
    kText<"on the house"_cp866>,
    kText<"px"_cp866>,
    kText<"Any key ends the game"_cp866>,
};

/// A line put together piece by piece.
class Line {
 public:
  /// A piece as it is.
  Line& operator<<(std::string_view piece) {
    text_.append(piece);
    return *this;
  }
  /// A game value as the whole number the game shows.
  Line& operator<<(float value) {
    std::array<char, 12> digits{};
    std::int32_t whole = RoundHalfEven(value);
    const bool negative = whole < 0;
    std::size_t at = digits.size();
    do {
      const std::int32_t digit = whole % 10;
      digits[--at] = static_cast<char>('0' + (negative ? -digit : digit));
      whole /= 10;
    } while (whole != 0);
    if (negative) digits[--at] = '-';
    text_.append(digits.data() + at, digits.size() - at);
    return *this;
  }
  /// A text of the game without the spaces that place it on the screen: none before or after it,
  /// one between its words.
  Line& Words(std::string_view text) {
    bool space = false;
    for (const char c : text) {
      if (c == ' ') {
        space = true;
        continue;
      }
      if (space && !text_.empty() && text_.back() != ' ') text_.push_back(' ');
      space = false;
      text_.push_back(c);
    }
    return *this;
  }
  /// A sentence's end, unless the line has one.
  Line& EndSentence() {
    if (!text_.empty() && std::string_view(".!?").find(text_.back()) == std::string_view::npos) {
      text_.push_back('.');
    }
    text_.push_back(' ');
    return *this;
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// A menu's name and, when the cursor stands on an item, that item.
void Menu(Line& line, std::string_view menu, const MenuItems& items, float cursor,
          const DescribeWords& words) {
  line.Words(menu);
  const float item = cursor;
  if (item < kFirstMenuItem || item > kLastMenuItem) return;
  line << ", " << words.selected << ": ";
  line.Words(items[static_cast<std::size_t>(RoundHalfEven(item) - 1)].text);
}

// The settings: the item under the cursor, with its value (the tank, shell and fence by number).
void Settings(Line& line, const GameState& state, const DescribeWords& words) {
  const SettingsTexts& texts = TextsOf(state).settings;
  const float item = state.menus.SettingsCursor;
  Menu(line, texts.title.text, texts.items, item, words);
  const GameSettings& settings = state.settings;
  const std::array values = {settings.PlayerModel, settings.ShellType, settings.FenceType};
  if (item >= 1 && item <= 3) line << " " << values[static_cast<std::size_t>(RoundHalfEven(item) - 1)];
  if (item == 4) (line << " ").Words(settings.Sound == 1 ? texts.sound_on : texts.sound_off);
}

// A page of text: its title, its page indicator and its lines, read in order.
template <typename Lines>
void TextPage(Line& line, std::string_view title, std::string_view indicator, const Lines& lines) {
  line.Words(title) << ", ";
  line.Words(indicator) << ":";
  for (const auto& piece : lines) (line << " ").Words(piece.text);
}

void ChangeLog(Line& line, const GameState& state) {
  const ChangeLogTexts& texts = TextsOf(state).change_log;
  const int page =
      std::clamp(RoundHalfEven(state.menus.ChangeLogPage), 1, static_cast<int>(texts.pages.size()));
  const NotesPage& notes = texts.pages[static_cast<std::size_t>(page - 1)];
  TextPage(line, texts.title, notes.indicator, notes.lines);
}

void Burst(Line& line, const GameState& state, float burst_x, const DescribeWords& words) {
  const float house_left = state.battle.TargetX;
  const float house_right = house_left + kHouseWidth;
  line << words.burst;
  if (burst_x < house_left) {
    line << words.away << " " << house_left - burst_x << " " << words.pixels << " " << words.left_of_house;
  } else if (burst_x > house_right) {
    line << words.away << " " << burst_x - house_right << " " << words.pixels << " " << words.right_of_house;
  } else {
    line << " " << words.on_house;
  }
  line.EndSentence();
}

// The status line's facts under its own labels: the angle, the speed and the shells left.
void Aim(Line& line, const GameState& state) {
  const StatusLabels& labels = TextsOf(state).battle.status;
  const BattleState& battle = state.battle;
  line.Words(labels.angle) << " " << battle.AngleDeg << ", ";
  line.Words(labels.speed) << " " << battle.Speed << ", ";
  line.Words(labels.shots) << " " << battle.Shots << " ";
  line.Words(labels.of_five);
}

void Credits(Line& line, const GameState& state, const DescribeWords& words) {
  for (const PlacedText& piece : TextsOf(state).credits) {
    if (piece.text.find_first_not_of('-') == std::string_view::npos) continue;  // the rule under the title
    line.Words(piece.text).EndSentence();
  }
  line << words.credits;
}

void Describe(Line& line, const GameState& state, std::optional<float> burst_x) {
  const DescribeWords& words = state.language == Language::kEnglish ? kEnglishWords : kRussianWords;
  switch (state.screen) {
    case ScreenId::kStartUp:
    case ScreenId::kMainMenu:
      Menu(line, words.main_menu, TextsOf(state).main_menu.items, state.menus.MainMenuCursor, words);
      return;
    case ScreenId::kSettings: Settings(line, state, words); return;
    case ScreenId::kChangeLog: ChangeLog(line, state); return;
    case ScreenId::kStartBattle:
    case ScreenId::kBattlefield:
    case ScreenId::kBattleFrame:
    case ScreenId::kAiming:
    case ScreenId::kExplosion:
    case ScreenId::kFlight:
      line << (state.screen == ScreenId::kFlight ? words.in_flight : words.battle) << ". ";
      if (burst_x) Burst(line, state, *burst_x, words);
      Aim(line, state);
      return;
    case ScreenId::kOutOfShells: {
      if (burst_x) Burst(line, state, *burst_x, words);
      const auto& box = TextsOf(state).battle.out_of_shells;
      line.Words(box[0].text).EndSentence().Words(box[1].text);
      return;
    }
    case ScreenId::kBattleHelp: {
      const BattleHelpTexts& help = TextsOf(state).battle_help;
      TextPage(line, help.title, help.indicator, help.lines);
      return;
    }
    case ScreenId::kCredits: Credits(line, state, words); return;
    case ScreenId::kEnded: return;
  }
}

}  // namespace

std::string DescribeScreen(const GameState& state, std::optional<float> burst_x) {
  Line line;
  Describe(line, state, burst_x);
  return line.Take();
}

std::optional<std::string> ScreenDescriber::Next(const GameState& state) {
  const float shots = state.battle.Shots;
  if (state.screen == ScreenId::kFlight || state.screen == ScreenId::kMainMenu || shots > shots_) {
    burst_x_.reset();
  } else if (shots < shots_) {
    burst_x_ = state.flight.ShellX + kLaunchX;  // where RunExplosion set the blast
  }
  shots_ = shots;
  std::string line = DescribeScreen(state, burst_x_);
  if (line == last_) return std::nullopt;
  last_ = line;
  return line;
}

SpokenDescriber::Lines SpokenDescriber::AtPoll(const GameState& state, std::int64_t now_ns) {
  Lines lines;
  lines.changed = describer_.Next(state);
  // The game's end says nothing: there is nothing left to show.
  if (lines.changed && !lines.changed->empty()) waiting_ = lines.changed;
  lines.said = SayWhenDue(now_ns);
  return lines;
}

std::optional<std::string> SpokenDescriber::SayWhenDue(std::int64_t now_ns) {
  if (!waiting_ || (said_ns_ && now_ns - *said_ns_ < kGapNs)) return std::nullopt;
  said_ns_ = now_ns;
  return TakeWaiting();
}

std::optional<std::int64_t> SpokenDescriber::due_ns() const {
  if (!waiting_) return std::nullopt;
  return said_ns_ ? *said_ns_ + kGapNs : 0;
}

std::optional<std::string> SpokenDescriber::TakeWaiting() { return std::exchange(waiting_, std::nullopt); }

}  // namespace bumba
