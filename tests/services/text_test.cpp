// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/cp866.h"
#include "services/display.h"
#include "services/screen_probe.h"

namespace bumba {
namespace {

using probe::ExpectCell;
using probe::GraphicsDisplay;

/// A display on the text screen, where printed characters can be read back from the cells.
Display TextDisplay() {
  // The text screen starts with the cursor at row 1, column 1 and blank cells in colour 7 on 0,
  // which tests below rely on.
  Display display = GraphicsDisplay();
  display.EnterTextScreen();
  return display;
}

/// The characters of one text-screen row from `first` to `last` column.
std::string RowText(const Display& display, int row, int first, int last) {
  std::string text;
  // Both ends are included and columns count from 1; the result holds raw cp866 bytes, one for
  // each cell.
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(display.cell(row, column).character);
  }
  return text;
}

// The layout is the whole text printed: a blank or a minus in the sign place, the digits and one
// closing blank. Negative zero gets no minus.
struct NumberCase {
  float value;
  std::string layout;
};

TEST(PrintNumber, LaysOutSignDigitsAndOneBlank) {
  const std::vector<NumberCase> cases = {
      {45, " 45 "}, {0, " 0 "}, {-1, "-1 "}, {-10, "-10 "}, {600, " 600 "}, {610, " 610 "}, {-0.0F, " 0 "},
  };
  for (const NumberCase& c : cases) {
    Display display = TextDisplay();
    display.SetTextCursor(4, 3);
    display.PrintNumber(c.value);
    const int length = static_cast<int>(c.layout.size());
    // For 45 the layout has 4 characters, so it fills columns 3 to 6 and the cursor stands at 7.
    EXPECT_EQ(RowText(display, 4, 3, 2 + length), c.layout) << c.value;
    EXPECT_EQ(display.cell(4, 3 + length).character, ' ') << c.value;
    EXPECT_EQ(display.text_row(), 4) << "no line break after a number";
    EXPECT_EQ(display.text_column(), 3 + length) << c.value;
  }
}

// Each piece is printed from row 5 without a line break. An end column of 41 means the row is full
// and the move to the next one is still to come.
struct FitCase {
  int start_column;
  std::string piece;
  int end_row;
  int end_column;  // cursor afterwards
};

// Pieces that would run past column 40 move to the next line first, unless they start in column 1.
TEST(PrintText, FitTestMovesAPieceThatDoesNotFitToTheNextLine) {
  // A piece fits if start + length - 1 is at most 40: 36 + 5 - 1 = 40 stays, 37 + 5 - 1 = 41 moves
  // to row 6. The 45 letters from column 1 put 40 on row 5 and 5 on row 6.
  const std::vector<FitCase> cases = {
      {36, "abcde", 5, 41},             // ends exactly in column 40: fits
      {37, "abcde", 6, 6},              // one too long: broken first
      {41 - 1, "a", 5, 41},             // last column
      {1, std::string(45, 'z'), 6, 6},  // longer than a line from column 1: wraps in place
      {20, "", 5, 20},                  // nothing to print, nothing moves
  };
  for (const FitCase& c : cases) {
    Display display = TextDisplay();
    display.SetTextCursor(5, static_cast<float>(c.start_column));
    display.PrintText(c.piece, false);
    EXPECT_EQ(display.text_row(), c.end_row) << c.start_column << " " << c.piece;
    EXPECT_EQ(display.text_column(), c.end_column) << c.start_column << " " << c.piece;
  }
}

TEST(PrintText, WrappedTextContinuesOnTheNextRow) {
  Display display = TextDisplay();
  display.SetTextCursor(5, 1);
  display.PrintText(std::string(40, 'a') + "bc", false);
  EXPECT_EQ(RowText(display, 5, 1, 40), std::string(40, 'a'));
  EXPECT_EQ(RowText(display, 6, 1, 3), "bc ");
}

TEST(PrintNumber, SixHundredFromColumn36FitsAndTheNextPieceStartsOnTheNextRow) {
  Display display = TextDisplay();
  display.SetTextCursor(3, 36);
  display.PrintNumber(600);
  EXPECT_EQ(RowText(display, 3, 36, 40), " 600 ");
  EXPECT_EQ(display.text_column(), 41);
  // Another character at column 41 does not fit, so x opens row 4.
  display.PrintText("x", false);
  EXPECT_EQ(display.cell(4, 1).character, 'x');
}

TEST(PrintText, StatusLineIsThirtyEightCharactersEndingInColumn39) {
  Display display = TextDisplay();
  display.SetTextCursor(2, 2);
  // The pieces take 5 + 4 + 9 + 5 + 9 + 3 + 3 = 38 columns, from 2 to 39. The blanks around the
  // numbers come from PrintNumber, not from the texts.
  display.PrintText("Угол:"_cp866, false);
  display.PrintNumber(45);
  display.PrintText("Скорость:"_cp866, false);
  display.PrintNumber(600);
  display.PrintText("Выстрелы:"_cp866, false);
  display.PrintNumber(5);
  display.PrintText("/ 5"_cp866, false);
  EXPECT_EQ(display.text_row(), 2);
  EXPECT_EQ(display.text_column(), 40);
  constexpr auto kLine = "Угол: 45 Скорость: 600 Выстрелы: 5 / 5"_cp866;  // named: clang-tidy 14 crashes on
                                                                          // .view() of the literal
  const std::string expected(kLine.view());
  // In cp866 a Cyrillic letter is one byte, so the byte count equals the number of cells.
  ASSERT_EQ(expected.size(), 38u);
  EXPECT_EQ(RowText(display, 2, 2, 39), expected);
}

TEST(PrintText, LineBreakAfterAFullLineMovesDownOnlyOneRow) {
  Display display = TextDisplay();
  display.SetTextCursor(7, 2);
  // The letters fill columns 2 to 40 and leave the cursor at 41. The requested break takes the
  // place of the pending one; carrying out both would end on row 9.
  display.PrintText(std::string(39, 'q'), true);
  EXPECT_EQ(display.text_row(), 8);
  EXPECT_EQ(display.text_column(), 1);
  display.PrintText("abc", true);
  EXPECT_EQ(display.text_row(), 9);
  EXPECT_EQ(display.text_column(), 1);
}

TEST(PrintText, TextScreenCellsTakeTheCurrentColours) {
  Display display = TextDisplay();
  display.SetTextColour(12, 1);
  display.PrintText("Hi", false);
  display.SetTextColour(3);  // background stays
  display.PrintText("!", false);
  EXPECT_EQ(display.cell(1, 1), (TextCell{'H', 12, 1}));
  EXPECT_EQ(display.cell(1, 2), (TextCell{'i', 12, 1}));
  EXPECT_EQ(display.cell(1, 3), (TextCell{'!', 3, 1}));
  // Nothing was printed here, so the cell keeps the colours it had when the screen was entered.
  EXPECT_EQ(display.cell(1, 4), (TextCell{' ', 7, 0}));
}

TEST(PrintText, GraphicsCellsShowTheGlyphInTheTextColourOnBlack) {
  Display display = GraphicsDisplay();
  // Colour 9 sets the cells' black background apart from the rest. The box also leaves the Pen at
  // (319, 199) and the drawing colour at 9, the values checked at the end.
  display.FillBox(0, 0, 319, 199, 9);
  display.SetTextCursor(10, 20);
  display.SetTextColour(140);
  const auto text = "Aж↑↓ "_cp866;
  display.PrintText(text, false);
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    ExpectCell(display, 10, 20 + i, static_cast<std::uint8_t>(text.view()[i]), 140);
  }
  // Around the five cells the filled area is untouched; the blank left a black box.
  EXPECT_EQ(display.pixel(20 * 8 - 9, 76), 9);
  EXPECT_EQ(display.pixel(19 * 8 + 5 * 8, 76), 9);
  EXPECT_EQ(display.pixel(19 * 8, 71), 9);
  EXPECT_EQ(display.pixel(19 * 8, 80), 9);
  EXPECT_EQ(probe::CountColour(display, 140) + probe::CountColour(display, 0), 5 * 64);
  // ExpectCell would also pass if every glyph were blank; this rules that out.
  EXPECT_GT(probe::CountColour(display, 140), 0);
  // Printing leaves the Pen and the drawing colour alone.
  EXPECT_EQ(display.pen(), (Pen{319, 199}));
  EXPECT_EQ(display.drawing_colour(), 9);
}

TEST(PrintText, OverprintingF1RecoloursExactlyItsTwoCells) {
  Display display = GraphicsDisplay();
  const auto hint = "Жми [F1] для помощи"_cp866;
  display.SetTextCursor(23, 12);
  display.SetTextColour(7);
  display.PrintText(hint, false);
  display.SetTextCursor(23, 17);
  display.SetTextColour(4);
  display.PrintText("F1", false);
  for (int i = 0; i < static_cast<int>(hint.size()); ++i) {
    const int column = 12 + i;
    // The hint starts in column 12, which puts its bracket in 16, F in 17 and 1 in 18.
    const std::uint8_t colour = column == 17 || column == 18 ? 4 : 7;
    ExpectCell(display, 23, column, static_cast<std::uint8_t>(hint.view()[i]), colour);
  }
  EXPECT_EQ(probe::CountColour(display, 4) + probe::CountColour(display, 7) + probe::CountColour(display, 0),
            kScreenWidth * kScreenHeight);
}

TEST(LineBreak, GraphicsScreenScrollsRowsOneTo24AndLeavesRow25) {
  Display display = GraphicsDisplay();
  display.FillBox(0, 8, 319, 15, 2);     // text row 2
  display.FillBox(0, 184, 319, 191, 3);  // text row 24
  display.FillBox(0, 192, 319, 199, 5);  // text row 25
  display.SetTextCursor(24, 10);
  display.PrintText("", true);
  EXPECT_EQ(display.text_row(), 24);
  EXPECT_EQ(display.text_column(), 1);
  for (int y = 0; y < kScreenHeight; ++y) {
    // Text row n covers y from 8 * (n - 1) to 8 * n - 1. The scroll takes the box of row 2 to y 0
    // to 7 and that of row 24 to y 176 to 183, and leaves row 24 black.
    const std::uint8_t expected = y < 8 ? 2 : (y >= 176 && y < 184) ? 3 : y >= 192 ? 5 : 0;
    ASSERT_EQ(display.pixel(17, y), expected) << "row " << y;
  }
}

TEST(LineBreak, FromRow25ScrollsAndLandsOnRow24) {
  Display display = TextDisplay();
  display.SetTextCursor(2, 1);
  display.PrintText("two", false);
  display.SetTextCursor(25, 1);
  display.PrintText("last", false);
  // The colours change before the break so that the new blank row can be told from the rows moved
  // up.
  display.SetTextColour(2, 4);
  display.SetTextCursor(25, 40);
  display.PrintText("xy", false);  // fit test breaks the line on row 25
  EXPECT_EQ(RowText(display, 1, 1, 3), "two");
  EXPECT_EQ(RowText(display, 25, 1, 4), "last");  // row 25 never moves
  EXPECT_EQ(display.cell(24, 1), (TextCell{'x', 2, 4}));
  EXPECT_EQ(display.cell(24, 3), (TextCell{' ', 2, 4}));  // the new row is blank in the current colours
  // This was row 24 before the scroll and brought its old colours along.
  EXPECT_EQ(display.cell(23, 40), (TextCell{' ', 7, 0}));
  EXPECT_EQ(display.text_row(), 24);
  EXPECT_EQ(display.text_column(), 3);
}

TEST(LineBreak, CharacterAfterColumn40BreaksTheLineFirst) {
  Display display = TextDisplay();
  display.SetTextCursor(3, 40);
  display.PrintText("a", false);
  EXPECT_EQ(display.text_column(), 41);
  // Two breaks happen here, one before b because row 3 is full and the requested one after it, so
  // the cursor ends on row 5.
  display.PrintText("b", true);
  EXPECT_EQ(display.cell(3, 40).character, 'a');
  EXPECT_EQ(display.cell(4, 1).character, 'b');
  EXPECT_EQ(display.text_row(), 5);
}

}  // namespace
}  // namespace bumba
