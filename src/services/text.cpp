// SPDX-License-Identifier: MIT
// Text on both screens: cursor, colours, printing, line breaks and scrolling.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/display.h"
#include "services/errors.h"
#include "services/font.h"
#include "services/numbers.h"

namespace bumba {
namespace {

constexpr int kCellPixels = 8;
constexpr int kScrollRows = 24;  // rows 1-24 scroll; row 25 stays put
constexpr int kGraphicsColours = 256;
constexpr int kTextForegrounds = 16;
constexpr int kTextBackgrounds = 8;

/// For each row of a glyph's bits, its eight pixels as masks: 0xFF where the bit is set (the
/// leftmost pixel is the highest bit). A cell is painted a whole row at a time through them.
constexpr std::array<std::array<std::uint8_t, kCellPixels>, 256> kGlyphRowMasks = [] {
  std::array<std::array<std::uint8_t, kCellPixels>, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (int dx = 0; dx < kCellPixels; ++dx) masks[bits][dx] = (bits & (0x80U >> dx)) != 0 ? 0xFF : 0x00;
  }
  return masks;
}();

/// A whole number in [low, high], or the game's one error.
int WholeInRange(float value, int low, int high) {
  // Rounding comes before the range test, so a row of 25.4 counts as 25 and is accepted.
  const std::int32_t whole = RoundHalfEven(value);
  if (whole < low || whole > high) throw IllegalFunctionCall();
  return whole;
}

/// The number layout: sign or blank, the digits of |n|, one blank.
std::string NumberLayout(float value) {
  // The sign comes from the rounded value, so -0.4 gives " 0 " and -5 gives "-5 ". 64 bits leave
  // room for the magnitude of the lowest 32-bit integer.
  const std::int64_t whole = RoundHalfEven(value);
  std::string layout(1, whole < 0 ? '-' : ' ');
  layout += std::to_string(std::llabs(whole));
  layout += ' ';
  return layout;
}

}  // namespace

void Display::SetTextCursor(float row, float column) {
  // Both values are checked before either is stored, so a bad column leaves the cursor where it
  // was.
  const int new_row = WholeInRange(row, 1, kTextRows);
  const int new_column = WholeInRange(column, 1, kTextColumns);
  text_row_ = new_row;
  text_column_ = new_column;
}

void Display::SetTextColour(float foreground) {
  if (mode_ == ScreenMode::kGraphics) {
    const auto colour = static_cast<std::uint8_t>(WholeInRange(foreground, 0, kGraphicsColours - 1));
    text_colour_ = colour;
    default_drawing_colour_ = colour;  // the current drawing colour stays as the last drawing left it
    return;
  }
  text_colour_ = static_cast<std::uint8_t>(WholeInRange(foreground, 0, kTextForegrounds - 1));
}

void Display::SetTextColour(float foreground, float background) {
  if (mode_ != ScreenMode::kText) throw IllegalFunctionCall();  // the graphics screen has no text background
  // Both colours are checked first, so a refused background does not leave a new foreground
  // behind.
  const int new_foreground = WholeInRange(foreground, 0, kTextForegrounds - 1);
  const int new_background = WholeInRange(background, 0, kTextBackgrounds - 1);
  text_colour_ = static_cast<std::uint8_t>(new_foreground);
  text_background_ = static_cast<std::uint8_t>(new_background);
}

void Display::PrintText(std::string_view cp866, bool line_break) {
  Touch();
  PrintPiece(cp866);
  if (line_break) BreakLine();
}

void Display::PrintNumber(float value) {
  const std::string layout = NumberLayout(value);
  Touch();
  PrintPiece(layout);
}

void Display::PrintPiece(std::string_view cp866) {
  // The cursor may stand one past the last column after a full row, which makes this 0. At column
  // kTextColumns - 2 it is 3.
  const auto columns_left = static_cast<std::size_t>(kTextColumns + 1 - text_column_);
  // A piece too long for the rest of the row starts on a fresh one. At column 1 a break would gain
  // no room and only leave an empty row.
  if (cp866.size() > columns_left && text_column_ != 1) BreakLine();
  for (const char character : cp866) {
    // The wrap waits for the next character, so text that ends exactly in the last column does not
    // break the line or scroll by itself.
    if (text_column_ > kTextColumns) BreakLine();
    PrintCharacter(static_cast<std::uint8_t>(character));
    ++text_column_;
  }
}

void Display::PrintCharacter(std::uint8_t code) {
  if (mode_ == ScreenMode::kText) {
    cells_[(text_row_ - 1) * kTextColumns + (text_column_ - 1)] =
        TextCell{code, text_colour_, text_background_};
    return;
  }
  // The whole cell is repainted: glyph pixels in the text colour, all others black.
  const Glyph& glyph = Font8x8()[code];
  const int left = (text_column_ - 1) * kCellPixels;
  const int top = (text_row_ - 1) * kCellPixels;
  const std::uint8_t colour = text_colour_;  // held apart: the pixels' stores may not alias it
  for (int dy = 0; dy < kCellPixels; ++dy) {
    const std::array<std::uint8_t, kCellPixels>& mask = kGlyphRowMasks[glyph[dy]];
    std::array<std::uint8_t, kCellPixels> row{};
    for (int dx = 0; dx < kCellPixels; ++dx) row[dx] = mask[dx] & colour;
    std::memcpy(&pixels_[(top + dy) * kScreenWidth + left], row.data(), row.size());
  }
  RowsWritten(top, top + kCellPixels - 1);
}

// Text mode keeps only cells, so the picture is drawn from them into the caller's buffer at each
// call, and pixels_ is neither read nor changed.
void Display::ShownIndices(PixelBuffer& indices) const {
  if (mode_ == ScreenMode::kGraphics) {
    indices = pixels_;
    return;
  }
  const auto& font = Font8x8();
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell& cell = cells_[row * kTextColumns + column];
      const Glyph& glyph = font[cell.character];
      for (int dy = 0; dy < kCellPixels; ++dy) {
        // For row 1, column 2 and dy 3 this is pixel row 11, x 16.
        std::uint8_t* out = &indices[(row * kCellPixels + dy) * kScreenWidth + column * kCellPixels];
        for (int dx = 0; dx < kCellPixels; ++dx) {
          out[dx] = (glyph[dy] & (0x80U >> dx)) != 0 ? cell.foreground : cell.background;
        }
      }
    }
  }
}

void Display::BreakLine() {
  text_column_ = 1;
  // The test also catches row 25, where SetTextCursor may put the cursor: a break there scrolls
  // rows 1-24 and moves the cursor up to row 24.
  if (text_row_ >= kScrollRows) {
    ScrollUp();
    text_row_ = kScrollRows;
  } else {
    ++text_row_;
  }
}

void Display::ScrollUp() {
  if (mode_ == ScreenMode::kText) {
    constexpr std::ptrdiff_t kRowCells = kTextColumns;
    // Source and target overlap; a front-to-back copy is correct because the target starts before
    // the source.
    std::copy(cells_.begin() + kRowCells, cells_.begin() + kScrollRows * kRowCells, cells_.begin());
    // The emptied row 24 takes the colours set now, not those of the text that stood there.
    std::fill(cells_.begin() + (kScrollRows - 1) * kRowCells, cells_.begin() + kScrollRows * kRowCells,
              TextCell{' ', text_colour_, text_background_});
    return;
  }
  constexpr std::ptrdiff_t kRowPixels = std::ptrdiff_t{kCellPixels} * kScreenWidth;
  std::copy(pixels_.begin() + kRowPixels, pixels_.begin() + kScrollRows * kRowPixels, pixels_.begin());
  std::fill(pixels_.begin() + (kScrollRows - 1) * kRowPixels, pixels_.begin() + kScrollRows * kRowPixels,
            std::uint8_t{0});
  // Every scrolled pixel row, 0 to 191, now holds other content or black, so all are reported.
  RowsWritten(0, kScrollRows * kCellPixels - 1);
}

}  // namespace bumba
