// SPDX-License-Identifier: MIT
#pragma once

// Helpers for the screens' constexpr tables of texts and for printing them.

#include <span>
#include <string_view>

#include "services/cp866.h"
#include "services/display.h"

namespace bumba {

/// A code page 866 text with static storage, so that constexpr tables can hold it as a view:
/// kText<"Начать"_cp866>.
template <auto Text>
inline constexpr std::string_view kText = Text.view();

/// The up-arrow and down-arrow glyphs of the key hints (codes 24 and 25).
inline constexpr std::string_view kUpArrowGlyph = "\x18";
inline constexpr std::string_view kDownArrowGlyph = "\x19";

/// One text of a screen: where it stands, its colour and whether a line break follows it.
struct PlacedText {
  float row = 0;
  float column = 0;
  float colour = 0;
  std::string_view text{};
  bool line_break = true;
};

/// The row of a piece that goes on where the previous one stopped, in the same colour.
inline constexpr float kContinues = 0;

/// Sets the text cursor and colour, then prints the text.
inline void PrintAt(Display& display, const PlacedText& piece) {
  display.SetTextCursor(piece.row, piece.column);
  display.SetTextColour(piece.colour);
  display.PrintText(piece.text, piece.line_break);
}

/// Prints pieces in order: each at its place, or on from the previous one when its row is kContinues.
inline void PrintPieces(Display& display, std::span<const PlacedText> pieces) {
  for (const PlacedText& piece : pieces) {
    if (piece.row == kContinues) {
      display.PrintText(piece.text, piece.line_break);
    } else {
      PrintAt(display, piece);
    }
  }
}

}  // namespace bumba
