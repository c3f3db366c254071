// SPDX-License-Identifier: MIT
// The layout of both text sets, screen by screen: every text inside the 40 x 25 grid and off the
// frame, no text on another's cells or on a figure, every key name printed again exactly over its
// letters, and each English text on its Russian counterpart's row, from the same column or centred
// about the same column by the same rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle.h"
#include "battle/figures.h"
#include "shell/feedback.h"
#include "shell/texts.h"

namespace bumba {
namespace {

/// How a text is placed: from its column, or centred about `centre` (column = centre - length / 2,
/// halves to even), as the game centres its titles and menu items.
struct Alignment {
  bool centred = false;
  float centre = 0;
};
constexpr Alignment kLeft{};
constexpr Alignment kMenuCentre{true, 20};       // the main menu's column
constexpr Alignment kScreenCentre{true, 20.5F};  // the middle of the screen and of the out-of-shells box

/// One text as a screen shows it: pieces printed one after another make one text.
struct ShownText {
  std::string what;
  int row = 0;
  int column = 0;
  std::string text;
  Alignment alignment{};
  bool over = false;  // printed wholly over an earlier text: a key name again, in red
  [[nodiscard]] int last_column() const { return column + static_cast<int>(text.size()) - 1; }
};

/// A grid cell (row, column).
using Cell = std::pair<int, int>;

/// What one screen shows: its texts in the order printed, the figures drawn beside them and the
/// rows and columns the texts must keep to.
struct Screen {
  std::string name;
  std::vector<ShownText> texts;
  std::function<void(Display&)> figures;
  int first_row = 1;
  int last_row = 25;
  int first_column = 1;
  int last_column = 40;
};

int Whole(float value) { return static_cast<int>(std::lround(value)); }

void Add(Screen& screen, const std::string& what, const PlacedText& text, Alignment alignment = kLeft) {
  screen.texts.push_back({what, Whole(text.row), Whole(text.column), std::string(text.text), alignment});
}

/// Pieces of a hint: one that goes on from the previous one joins its text.
void AddPieces(Screen& screen, const std::string& what, std::span<const PlacedText> pieces,
               Alignment first = kLeft) {
  for (const PlacedText& piece : pieces) {
    if (piece.row == kContinues) {
      screen.texts.back().text.append(piece.text);
    } else {
      Add(screen, what + " " + std::to_string(screen.texts.size()), piece,
          screen.texts.empty() ? first : kLeft);
    }
  }
}

void AddMenuItems(Screen& screen, const MenuItems& items, Alignment alignment) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    Add(screen, "item " + std::to_string(i + 1), {items[i].row, items[i].column, 0, items[i].text},
        alignment);
  }
}

void AddMenuHints(Screen& screen, const GameTexts& texts) {
  // The first piece is the esc line, centred on the menu's column.
  Add(screen, "hint esc line", texts.menu_hints.front(), kMenuCentre);
  AddPieces(screen, "hint", std::span(texts.menu_hints).subspan(1));
}

void DrawSeparator(Display& display) {
  display.DrawLine(0, 22, 319, 22, kFrameOuterColour);
  display.DrawLine(1, 21, 318, 21, kFrameMiddleColour);
  display.DrawLine(2, 20, 317, 20, kFrameInnerColour);
}

/// The status line with its widest values: angle 70 (or 71 for a pass), speed 600, 5 shells.
std::string WidestStatusLine(const StatusLabels& labels) {
  return std::string(labels.angle) + " 70 " + std::string(labels.speed) + " 600 " +
         std::string(labels.shots) + " 5 " + std::string(labels.of_five);
}

Screen MainMenu(const GameTexts& texts) {
  Screen screen{"main menu", {}, DrawScreenFrame};
  Add(screen, "version", texts.main_menu.version);
  Add(screen, "title", texts.main_menu.title, kMenuCentre);
  AddMenuItems(screen, texts.main_menu.items, kMenuCentre);
  AddMenuHints(screen, texts);
  return screen;
}

/// The settings screen with the label `sound`; its figures are every preview of every setting.
Screen Settings(const GameTexts& texts, std::string_view sound) {
  Screen screen{"settings", {}, [](Display& display) {
                  DrawScreenFrame(display);
                  for (float model = 1; model <= 3; ++model) {
                    figures::DrawTankPreview(display, model, 184, 79);
                  }
                  for (float shell = 1; shell <= 4; ++shell) {
                    figures::DrawShellPreview(display, shell, 190, 85);
                  }
                  for (float fence = 1; fence <= 3; ++fence) {
                    figures::DrawFence(display, fence, fence == 3 ? 218 : 220, 95);
                  }
                }};
  Add(screen, "title", texts.settings.title, kScreenCentre);
  AddMenuItems(screen, texts.settings.items, kLeft);
  Add(screen, "sound label", {13, 23, 0, sound});
  AddMenuHints(screen, texts);
  return screen;
}

/// The frame, title and indicator of a page; the hints come last.
Screen Page(const std::string& name, std::string_view title, std::string_view indicator) {
  Screen screen{name, {}, DrawScreenFrame};
  Add(screen, "indicator", {4, 23, 0, indicator});
  Add(screen, "title", {2, 17, 0, title});
  return screen;
}

Screen NotesPage(const GameTexts& texts, std::size_t page) {
  const auto& notes = texts.change_log.pages.at(page);
  Screen screen = Page("notes page " + std::to_string(page + 1), texts.change_log.title, notes.indicator);
  AddPieces(screen, "page hint", texts.page_hints);
  for (const PageLine& line : notes.lines) {
    Add(screen, "row " + std::to_string(Whole(line.row)), {line.row, 2, 0, line.text});
  }
  return screen;
}

Screen BattleHelp(const GameTexts& texts) {
  Screen screen = Page("battle help", texts.battle_help.title, texts.battle_help.indicator);
  AddPieces(screen, "page hint", texts.page_hints);
  for (const PlacedText& line : texts.battle_help.lines) {
    Add(screen, "row " + std::to_string(Whole(line.row)), line);
  }
  return screen;
}

Screen Battle(const GameTexts& texts, bool out_of_shells) {
  Screen screen{out_of_shells ? "out of shells" : "battle", {}, [out_of_shells](Display& display) {
                  GameState state;
                  state.battle = {.TankX = 20, .TargetX = 80, .MineX = 70, .BystanderX = 70, .GroundY = 149};
                  for (float fence = 1; fence <= 3; ++fence) {
                    state.settings.FenceType = fence;
                    DrawBattleScene(display, state);
                  }
                  DrawScreenFrame(display);
                  DrawSeparator(display);
                  for (float model = 1; model <= 3; ++model) figures::DrawTank(display, model, 20, 149);
                  if (!out_of_shells) return;
                  display.DrawBox(86, 70, 224, 88, kFrameInnerColour);
                  display.DrawBox(85, 69, 225, 89, kFrameMiddleColour);
                  display.DrawBox(84, 68, 226, 90, kFrameOuterColour);
                }};
  screen.texts.push_back({"status line", 2, 2, WidestStatusLine(texts.battle.status), kLeft});
  for (const PlacedText& piece : texts.battle.help_hint) Add(screen, "F1 hint", piece);
  if (out_of_shells) {
    for (const PlacedText& piece : texts.battle.out_of_shells) Add(screen, "box", piece, kScreenCentre);
  }
  return screen;
}

Screen Credits(const GameTexts& texts) {
  Screen screen{"credits", {}, [](Display&) {}, 8, 16, 3, 38};  // on the red box of the text screen
  for (const PlacedText& text : texts.credits) {
    Add(screen, "credits row " + std::to_string(Whole(text.row)), text);
  }
  return screen;
}

/// Marks the texts printed wholly inside an earlier one on the same row.
void MarkOverprints(Screen& screen) {
  for (std::size_t i = 0; i < screen.texts.size(); ++i) {
    ShownText& text = screen.texts[i];
    for (std::size_t j = 0; j < i; ++j) {
      const ShownText& line = screen.texts[j];
      text.over = text.over || (!line.over && line.row == text.row && text.column >= line.column &&
                                text.last_column() <= line.last_column());
    }
  }
}

/// Every screen that shows text, in one language.
std::vector<Screen> Screens(const GameTexts& texts) {
  std::vector<Screen> screens{MainMenu(texts), Settings(texts, texts.settings.sound_on),
                              Settings(texts, texts.settings.sound_off)};
  for (std::size_t page = 0; page < texts.change_log.pages.size(); ++page) {
    screens.push_back(NotesPage(texts, page));
  }
  screens.push_back(BattleHelp(texts));
  screens.push_back(Battle(texts, false));
  screens.push_back(Battle(texts, true));
  screens.push_back(Credits(texts));
  for (Screen& screen : screens) MarkOverprints(screen);
  return screens;
}

/// The cells on which the screen's figures set a pixel.
std::set<Cell> FigureCells(const Screen& screen) {
  Display display;
  display.EnterGraphicsScreen();
  display.ClearScreen();
  screen.figures(display);
  std::set<Cell> cells;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (display.pixel(x, y) != 0) cells.emplace(y / 8 + 1, x / 8 + 1);
    }
  }
  return cells;
}

/// The one text that the game prints only to cover it: the in-battle help page's indicator, which
/// its first line hides as it always has.
bool IsCoveredOnPurpose(const Screen& screen, const ShownText& text) {
  return screen.name == "battle help" && text.what == "indicator";
}

/// Checks one screen: the texts keep to their rows and columns, miss the figures and each other;
/// a text printed wholly inside an earlier one repeats its letters (a key name in red).
void CheckScreen(const std::string& language, const Screen& screen) {
  SCOPED_TRACE(language + " " + screen.name);
  const std::set<Cell> figures = FigureCells(screen);
  std::vector<const ShownText*> lines;  // the texts that are not printed over another
  for (const ShownText& text : screen.texts) {
    SCOPED_TRACE(text.what + " \"" + text.text + "\"");
    EXPECT_FALSE(text.text.empty());
    EXPECT_TRUE(text.row >= screen.first_row && text.row <= screen.last_row) << "row " << text.row;
    EXPECT_GE(text.column, screen.first_column);
    EXPECT_LE(text.last_column(), screen.last_column);
    for (int column = text.column; column <= text.last_column(); ++column) {
      EXPECT_FALSE(figures.contains({text.row, column})) << "on a figure in column " << column;
    }
    for (const ShownText* line : lines) {
      const bool inside = text.column >= line->column && text.last_column() <= line->last_column();
      if (line->row != text.row) continue;
      if (text.over && inside) {
        EXPECT_EQ(line->text.substr(static_cast<std::size_t>(text.column - line->column), text.text.size()),
                  text.text)
            << "printed over other letters of \"" << line->text << "\"";
      } else if (IsCoveredOnPurpose(screen, *line)) {
        EXPECT_TRUE(inside || (line->column >= text.column && line->last_column() <= text.last_column()))
            << "shows part of \"" << line->text << "\"";
      } else {
        EXPECT_TRUE(text.last_column() < line->column || text.column > line->last_column())
            << "overlaps \"" << line->text << "\"";
      }
    }
    if (!text.over) lines.push_back(&text);
  }
}

TEST(TextsLayout, EveryScreenKeepsItsTextsApartAndInsideTheFrame) {
  for (const Language language : kLanguages) {
    for (const Screen& screen : Screens(TextsFor(language))) {
      CheckScreen(std::string(LanguageCode(language)), screen);
    }
  }
}

/// The length a centred text is centred by: a trailing note in brackets, added later, is left out.
float CentredLength(const std::string& text) {
  const std::size_t note = text.ends_with(")") ? text.rfind(" (") : std::string::npos;
  return static_cast<float>(note == std::string::npos ? text.size() : note);
}

TEST(TextsLayout, EnglishStandsWhereTheRussianDoesAlignedAlike) {
  const std::vector<Screen> russian = Screens(RussianTexts());
  const std::vector<Screen> english = Screens(EnglishTexts());
  ASSERT_EQ(russian.size(), english.size());
  for (std::size_t s = 0; s < russian.size(); ++s) {
    ASSERT_EQ(russian[s].texts.size(), english[s].texts.size()) << russian[s].name;
    for (std::size_t t = 0; t < russian[s].texts.size(); ++t) {
      const ShownText& ru = russian[s].texts[t];
      const ShownText& en = english[s].texts[t];
      SCOPED_TRACE(russian[s].name + " " + ru.what + " \"" + en.text + "\"");
      EXPECT_EQ(en.row, ru.row);
      EXPECT_EQ(en.over, ru.over);
      if (ru.over) continue;  // a key name stands over its letters, wherever they are
      if (ru.alignment.centred) {
        for (const ShownText* text : {&ru, &en}) {
          const float column = text->alignment.centre - CentredLength(text->text) / 2;
          EXPECT_EQ(text->column, static_cast<int>(std::nearbyint(column))) << "\"" << text->text << "\"";
        }
      } else {
        EXPECT_EQ(en.column, ru.column);
      }
    }
  }
}

TEST(TextsLayout, StatusLineEndsWhereTheAimingLoopClearsItsTail) {
  // The aiming loop blacks out columns 37-39 while the angle has one digit: a line that ended
  // elsewhere would leave its last letter behind when the angle drops below 10.
  for (const Language language : kLanguages) {
    const std::string line = WidestStatusLine(TextsFor(language).battle.status);
    EXPECT_EQ(1 + line.size(), 39U) << LanguageCode(language) << " \"" << line << "\"";
  }
}

TEST(TextsLayout, LanguagesHaveShortNames) {
  for (const Language language : kLanguages) EXPECT_EQ(ParseLanguage(LanguageCode(language)), language);
  EXPECT_EQ(LanguageCode(Language::kEnglish), "en");
  EXPECT_EQ(LanguageCode(Language::kRussian), "ru");
  // In any case, as a script's lang: is read, and nothing else.
  EXPECT_EQ(ParseLanguage("EN"), Language::kEnglish);
  EXPECT_EQ(ParseLanguage("Ru"), Language::kRussian);
  for (const char* bad : {"", "english", "de", "e", "enx", "E"}) EXPECT_FALSE(ParseLanguage(bad)) << bad;
}

}  // namespace
}  // namespace bumba
