// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/palette.h"

namespace bumba {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 40;

/// Which of the two screens is shown.
enum class ScreenMode : std::uint8_t { kGraphics, kText };

/// One cell of the 40 x 25 colour text screen.
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;  // 0-15
  std::uint8_t background = 0;  // 0-7
  friend constexpr bool operator==(const TextCell&, const TextCell&) = default;
};

/// The graphics cursor: signed 16-bit whole numbers, never clipped.
struct Pen {
  std::int16_t x = 160;
  std::int16_t y = 100;
  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

using PixelBuffer = std::array<std::uint8_t, std::size_t{kScreenWidth} * kScreenHeight>;
using TextBuffer = std::array<TextCell, std::size_t{kTextRows} * kTextColumns>;

/// The display the game draws on: the 320 x 200 graphics screen of palette indices with its
/// 40 x 25 text grid, and the 40 x 25 colour text screen. Pure memory: a platform shows it.
/// Every call out of its ranges throws IllegalFunctionCall; off-screen pixels are skipped.
class Display {
 public:
  // --- screens and text (display.cpp, text.cpp) ---

  /// Shows the graphics screen: all pixels 0, palette loaded, cursor (1, 1), colours 15, Pen centred.
  void EnterGraphicsScreen();
  /// Shows the text screen: all cells blank, light grey on black, cursor (1, 1).
  void EnterTextScreen();
  /// Clears the screen in use (pixels or cells), homes the text cursor; on graphics also the Pen
  /// and the current drawing colour.
  void ClearScreen();
  /// Moves the text cursor; rows 1-25, columns 1-40.
  void SetTextCursor(float row, float column);
  /// Graphics: text colour and default drawing colour, 0-255. Text screen: foreground 0-15.
  void SetTextColour(float foreground);
  /// Text screen only: foreground 0-15 and background 0-7.
  void SetTextColour(float foreground, float background);
  /// Prints code page 866 text at the cursor, then breaks the line if asked.
  void PrintText(std::string_view cp866, bool line_break);
  /// Prints a whole number as sign-or-blank, digits, blank; never breaks the line after it.
  void PrintNumber(float value);
  /// Outline of a rectangle: bottom, top, right, left edges. Pen to (x2, y2).
  void DrawBox(float x1, float y1, float x2, float y2, float colour);
  /// Filled rectangle, outline included. Pen to (x2, y2).
  void FillBox(float x1, float y1, float x2, float y2, float colour);

  // --- drawing primitives (primitives.cpp, flood_fill.cpp) ---

  /// Horizontal, vertical or 45-degree line, both ends included. Pen to (x2, y2).
  void DrawLine(float x1, float y1, float x2, float y2, float colour);
  /// One pixel. Pen to (x, y).
  void PlotPoint(float x, float y, float colour);
  /// One pixel in the background colour 0; the drawing colour becomes 0. Pen to (x, y).
  void PlotBackground(float x, float y);
  /// Vertically flattened midpoint circle. Pen to the centre.
  void DrawCircle(float x, float y, float radius, float colour);
  /// The part of that circle from `start_rad` counter-clockwise to `end_rad`. Pen to the centre.
  void DrawArc(float x, float y, float radius, float colour, float start_rad, float end_rad);
  /// Four-way run fill of the region around the seed bounded by the fill colour. Pen to the seed.
  void FloodFill(float x, float y, float fill_colour);
  /// Four-way run fill of the region around the seed bounded by `border_colour`. Pen to the seed.
  void FloodFill(float x, float y, float fill_colour, float border_colour);

  // --- shape macro language (shape.cpp) ---

  /// Interprets a shape string from the Pen in the current drawing colour.
  void DrawShape(std::string_view shape);

  // --- read-out, for platforms, tools and tests ---

  /// The screen being shown.
  [[nodiscard]] ScreenMode mode() const { return mode_; }
  /// The graphics screen's palette indices, row by row.
  [[nodiscard]] const PixelBuffer& pixels() const { return pixels_; }
  /// The text screen's cells, row by row.
  [[nodiscard]] const TextBuffer& cells() const { return cells_; }
  /// The palette in use.
  [[nodiscard]] const Palette& palette() const { return DefaultPalette(); }
  /// The screen being shown as palette indices, row by row: the graphics screen's pixels, or the
  /// text screen's cells drawn with the 8 x 8 font, glyph pixels in each cell's foreground and the
  /// rest in its background (text colours 0-15). What every platform shows and every picture holds.
  void ShownIndices(PixelBuffer& indices) const;
  /// Pixel (x, y) of the graphics screen; (x, y) must be on the screen.
  [[nodiscard]] std::uint8_t pixel(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  /// Cell (row, column), both from 1.
  [[nodiscard]] const TextCell& cell(int row, int column) const {
    return cells_[(row - 1) * kTextColumns + (column - 1)];
  }
  /// The graphics cursor.
  [[nodiscard]] Pen pen() const { return pen_; }
  /// The current drawing colour.
  [[nodiscard]] std::uint8_t drawing_colour() const { return drawing_colour_; }
  /// The colour strings and fills start from after a clear: the last graphics text colour.
  [[nodiscard]] std::uint8_t default_drawing_colour() const { return default_drawing_colour_; }
  /// Text cursor row, from 1.
  [[nodiscard]] int text_row() const { return text_row_; }
  /// Text cursor column, from 1; 41 after a character in column 40.
  [[nodiscard]] int text_column() const { return text_column_; }
  /// Text colour of the graphics screen, or foreground of the text screen.
  [[nodiscard]] std::uint8_t text_colour() const { return text_colour_; }
  /// Background colour of the text screen.
  [[nodiscard]] std::uint8_t text_background() const { return text_background_; }
  /// Grows with every call that may have changed what is shown; a cheap "maybe changed" test.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  /// The revision at which pixel row `y` (0-199) of the graphics screen was last written: a row
  /// whose stamp is not above a revision seen earlier still holds what it held then.
  [[nodiscard]] std::uint64_t row_revision(int y) const { return row_revisions_[y]; }

  /// Sets one pixel if it lies on the screen (the clipping every service shares); stamps its row.
  void SetPixel(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
      pixels_[y * kScreenWidth + x] = colour;
      row_revisions_[y] = ++revision_;
    }
  }
  /// Moves the Pen (used by the primitives and the shape interpreter).
  void set_pen(Pen pen) { pen_ = pen; }
  /// Sets the current drawing colour.
  void set_drawing_colour(std::uint8_t colour) { drawing_colour_ = colour; }
  /// Takes everything `saved` holds (picture, cursors, colours, Pen) as newly drawn, so that whoever
  /// watches the revisions sees the change: how a screen covered for a while is put back.
  void Restore(const Display& saved);
  /// Takes the picture of `other` (its pixels and text cells) as newly drawn, keeping this
  /// display's screen, cursors, colours and Pen.
  void TakePicture(const Display& other);
  /// Throws IllegalFunctionCall unless the graphics screen is shown.
  void RequireGraphics() const;

 private:
  /// Marks the picture as possibly changed.
  void Touch() { ++revision_; }
  /// Stamps pixel rows `first` to `last` (both included) as written now.
  void RowsWritten(int first, int last);
  void PrintCharacter(std::uint8_t code);
  void BreakLine();
  void ScrollUp();
  void PrintPiece(std::string_view cp866);

  ScreenMode mode_ = ScreenMode::kGraphics;
  PixelBuffer pixels_{};
  TextBuffer cells_{};
  Pen pen_{};
  std::uint8_t drawing_colour_ = 15;
  std::uint8_t default_drawing_colour_ = 15;
  std::uint8_t text_colour_ = 15;
  std::uint8_t text_background_ = 0;
  int text_row_ = 1;
  int text_column_ = 1;
  std::uint64_t revision_ = 0;
  std::array<std::uint64_t, kScreenHeight> row_revisions_{};
};

}  // namespace bumba
