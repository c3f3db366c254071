// SPDX-License-Identifier: MIT
#include "portmenu/redraw_texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "battle/battle.h"
#include "help/page_chrome.h"
#include "services/font.h"
#include "settings/settings_screen.h"
#include "shell/screen_text.h"
#include "shell/texts.h"

namespace bumba {
namespace {

constexpr int kCellPixels = 8;
constexpr int kCells = kTextRows * kTextColumns;
constexpr float kItemColour = 140;  // an item's colour when the screen does not say

/// Texts a screen prints together, in order; later pieces may land on earlier ones.
using TextGroup = std::vector<PlacedText>;

/// The screen a group is looked for on, where two screens print the same text in one place and
/// only the screen tells which of their other texts it stands for; none for every screen.
struct OwnedGroup {
  TextGroup group;
  std::optional<ScreenId> screen;
};

void AddMenuItems(std::vector<OwnedGroup>& groups, const MenuItems& items) {
  for (const MenuItem& item : items) {
    groups.push_back({{{item.row, item.column, kItemColour, item.text}}, {}});
  }
}

/// Every text of `texts` as the screens print it, in the same groups and order for each language.
std::vector<OwnedGroup> TextGroups(const GameTexts& texts) {
  std::vector<OwnedGroup> groups;
  const auto add = [&groups](TextGroup group, std::optional<ScreenId> screen = {}) {
    groups.push_back({std::move(group), screen});
  };
  add({texts.main_menu.version});
  add({texts.main_menu.title});
  AddMenuItems(groups, texts.main_menu.items);
  add({texts.menu_hints.begin(), texts.menu_hints.end()});
  add({texts.settings.title});
  AddMenuItems(groups, texts.settings.items);
  add({SoundLabelText(texts.settings.sound_on)});
  add({SoundLabelText(texts.settings.sound_off)});
  add({texts.page_hints.begin(), texts.page_hints.end()});
  add({PageTitleText(texts.change_log.title)}, ScreenId::kChangeLog);
  for (const NotesPage& page : texts.change_log.pages) {
    add({PageIndicatorText(page.indicator)});
    for (const PageLine& line : page.lines) add({{line.row, kChangeLogColumn, line.colour, line.text}});
  }
  add({PageTitleText(texts.battle_help.title)}, ScreenId::kBattleHelp);
  add({PageIndicatorText(texts.battle_help.indicator)});
  for (const PlacedText& line : texts.battle_help.lines) add({line});
  add({texts.battle.help_hint.begin(), texts.battle.help_hint.end()});
  add({texts.battle.out_of_shells.begin(), texts.battle.out_of_shells.end()});
  return groups;
}

/// What one text cell shows of a group: the character, and the piece that printed it last.
struct PlannedCell {
  bool used = false;
  std::uint8_t code = 0;
  std::size_t piece = 0;
};
using CellPlan = std::array<PlannedCell, kCells>;

/// The cells a group lands in, laid out by the display's own printing on a scratch screen.
CellPlan PlanGroup(const TextGroup& group, Display& scratch) {
  CellPlan plan{};
  for (std::size_t piece = 0; piece < group.size(); ++piece) {
    const PlacedText& text = group[piece];
    if (text.row != kContinues) scratch.SetTextCursor(text.row, text.column);
    scratch.PrintText(text.text, false);
    const int end = (scratch.text_row() - 1) * kTextColumns + scratch.text_column() - 1;
    const int start = end - static_cast<int>(text.text.size());
    for (int i = 0; i < static_cast<int>(text.text.size()); ++i) {
      if (start + i < 0 || start + i >= kCells) continue;
      plan[start + i] = {true, static_cast<std::uint8_t>(text.text[i]), piece};
    }
    if (text.line_break) scratch.PrintText({}, true);
  }
  return plan;
}

/// The colour cell `cell` shows glyph `code` in, if it shows that glyph and nothing else; 0 for a
/// glyph without pixels, whose cell is all black.
std::optional<std::uint8_t> GlyphColour(const Display& display, int cell, std::uint8_t code) {
  const Glyph& glyph = Font8x8()[code];
  const int left = cell % kTextColumns * kCellPixels;
  const int top = cell / kTextColumns * kCellPixels;
  std::optional<std::uint8_t> colour;
  for (int dy = 0; dy < kCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) {
      const std::uint8_t pixel = display.pixel(left + dx, top + dy);
      if ((glyph[dy] & (0x80U >> dx)) == 0) {
        if (pixel != 0) return std::nullopt;
      } else if (pixel == 0 || (colour && *colour != pixel)) {
        return std::nullopt;
      } else {
        colour = pixel;
      }
    }
  }
  return colour.value_or(0);
}

/// The colour of each piece of a group that stands whole on the display (0 for a piece that
/// shows no glyph); none when it does not stand there, or shows nothing but blanks.
std::optional<std::vector<std::uint8_t>> ShownColours(const Display& display, const CellPlan& plan,
                                                      std::size_t pieces) {
  std::vector<std::uint8_t> colours(pieces, 0);
  bool seen = false;
  for (int cell = 0; cell < kCells; ++cell) {
    if (!plan[cell].used) continue;
    const std::optional<std::uint8_t> colour = GlyphColour(display, cell, plan[cell].code);
    if (!colour) return std::nullopt;
    if (*colour == 0) continue;
    std::uint8_t& piece_colour = colours[plan[cell].piece];
    if (piece_colour != 0 && piece_colour != *colour) return std::nullopt;
    piece_colour = *colour;
    seen = true;
  }
  if (!seen) return std::nullopt;
  return colours;
}

/// Prints a group as the screens do, each piece in the colour it was shown in (its own where it
/// showed none).
void PrintGroup(Display& display, const TextGroup& group, const std::vector<std::uint8_t>& colours) {
  float colour = 0;
  for (std::size_t piece = 0; piece < group.size(); ++piece) {
    const PlacedText& text = group[piece];
    if (text.row != kContinues) {
      display.SetTextCursor(text.row, text.column);
      colour = text.colour;
    }
    if (colours[piece] != 0) colour = colours[piece];
    display.SetTextColour(colour);
    display.PrintText(text.text, text.line_break);
  }
}

/// Blackens the cells of a plan.
void WipeCells(Display& display, const CellPlan& plan) {
  for (int cell = 0; cell < kCells; ++cell) {
    if (!plan[cell].used) continue;
    const int column = cell % kTextColumns;
    const int row = cell / kTextColumns;
    const auto left = static_cast<float>(column * kCellPixels);
    const auto top = static_cast<float>(row * kCellPixels);
    display.FillBox(left, top, left + kCellPixels - 1, top + kCellPixels - 1, 0);
  }
}

/// True when the battle's status line, in `from`, stands at its place.
bool ShowsStatusLine(const Display& display, const GameTexts& from, Display& scratch) {
  const TextGroup label = {{2, 2, 2, from.battle.status.angle, false}};
  return ShownColours(display, PlanGroup(label, scratch), 1).has_value();
}

}  // namespace

void RedrawTexts(Display& display, const GameState& state, Language from) {
  if (display.mode() != ScreenMode::kGraphics || from == state.language) return;
  const GameTexts& old_texts = TextsFor(from);
  const std::vector<OwnedGroup> old_groups = TextGroups(old_texts);
  const std::vector<OwnedGroup> new_groups = TextGroups(TextsOf(state));
  auto scratch = std::make_unique<Display>();
  auto work = std::make_unique<Display>(display);
  const bool status_line = ShowsStatusLine(display, old_texts, *scratch);
  // Everything shown is looked at before anything is wiped, then wiped before anything is printed,
  // so that a new text is never taken for an old one or wiped by one.
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> shown;
  for (std::size_t i = 0; i < old_groups.size(); ++i) {
    const TextGroup& group = old_groups[i].group;
    if (old_groups[i].screen && old_groups[i].screen != state.screen) continue;
    const CellPlan plan = PlanGroup(group, *scratch);
    if (auto colours = ShownColours(display, plan, group.size())) {
      WipeCells(*work, plan);
      shown.emplace_back(i, std::move(*colours));
    }
  }
  for (const auto& [group, colours] : shown) PrintGroup(*work, new_groups[group].group, colours);
  if (status_line) PrintStatusLine(*work, state);
  display.TakePicture(*work);
}

}  // namespace bumba
