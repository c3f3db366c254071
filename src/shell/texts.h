// SPDX-License-Identifier: MIT
#pragma once

// Every text the game shows, one table per language. The language is chosen once, before the game
// starts (GameState::language); each screen takes its part of TextsOf(state) and draws it without
// knowing which language it is. The Russian table is the game as it always was; the English one
// keeps every text on the row of its Russian counterpart and aligned the same way.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "shell/game_state.h"
#include "shell/menu_items.h"
#include "shell/screen_text.h"

namespace bumba {

/// The main menu: version label, title and the five items.
struct MainMenuTexts {
  PlacedText version{};
  PlacedText title{};
  MenuItems items{};
};

/// The key hints at the foot of the main menu and the settings screen, in the order printed: the
/// hint lines, then the key names printed again in red over their brackets.
using MenuHintTexts = std::array<PlacedText, 11>;

/// The settings screen: title, the five items and the two words of the sound label.
struct SettingsTexts {
  PlacedText title{};
  MenuItems items{};
  std::string_view sound_on{};
  std::string_view sound_off{};
};

/// The page-turning hints of the change-log pages and the in-battle help page, in the order
/// printed; pieces with row kContinues go on from the one before.
using PageHintTexts = std::array<PlacedText, 9>;

/// One line of a change-log page, printed from the page's text column.
struct PageLine {
  float row = 0;
  float colour = 0;
  std::string_view text{};
};

/// One change-log page: its indicator and its lines.
struct NotesPage {
  std::string_view indicator{};
  std::span<const PageLine> lines{};
};

/// The change-log pages: their title and the five pages.
struct ChangeLogTexts {
  std::string_view title{};
  std::array<NotesPage, 5> pages{};
};

/// The in-battle help page: title, the indicator its first line covers, and the five lines.
struct BattleHelpTexts {
  std::string_view title{};
  std::string_view indicator{};
  std::array<PlacedText, 5> lines{};
};

/// The labels of the status line, each printed before its number, and the fixed "/ 5" after the
/// last one. Together they are as long in every language, so the line ends where the tail that
/// the aiming loop clears expects it.
struct StatusLabels {
  std::string_view angle{};
  std::string_view speed{};
  std::string_view shots{};
  std::string_view of_five{};
};

/// The battle's texts: the F1 hint (the hint, then its key again in red), the status line and the
/// out-of-shells box.
struct BattleTexts {
  std::array<PlacedText, 2> help_hint{};
  StatusLabels status{};
  std::array<PlacedText, 3> out_of_shells{};
};

/// The credits box's texts, on the text screen.
using CreditsTexts = std::array<PlacedText, 4>;

/// Every text of the game in one language.
struct GameTexts {
  MainMenuTexts main_menu{};
  MenuHintTexts menu_hints{};
  SettingsTexts settings{};
  PageHintTexts page_hints{};
  ChangeLogTexts change_log{};
  BattleHelpTexts battle_help{};
  BattleTexts battle{};
  CreditsTexts credits{};
};

/// The texts of `language`.
const GameTexts& TextsFor(Language language);
/// The texts of the language the game was started in.
inline const GameTexts& TextsOf(const GameState& state) { return TextsFor(state.language); }

/// The Russian table (texts_russian.cpp) and the English one (texts_english.cpp).
const GameTexts& RussianTexts();
const GameTexts& EnglishTexts();

/// Both languages, the default first.
inline constexpr std::array kLanguages = {Language::kRussian, Language::kEnglish};

/// The short name a player types for a language: "ru", "en".
std::string_view LanguageCode(Language language);
/// The language of a short name, "ru" or "en"; none for anything else.
std::optional<Language> ParseLanguage(std::string_view code);

}  // namespace bumba
