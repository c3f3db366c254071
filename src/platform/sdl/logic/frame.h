#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "services/display.h"

namespace bumba::sdl {

/// One 320 x 200 frame as 0xAARRGGBB pixels, row by row.
using ArgbFrame = std::array<std::uint32_t, kScreenWidth * kScreenHeight>;

/// The screen being shown as host colours: the graphics screen through the palette, or the text
/// screen's cells drawn with the 8 x 8 font in the 16 text colours (palette entries 0-15).
void RenderFrame(const Display& display, ArgbFrame& frame);

/// A copy of what a display showed, to tell cheaply whether it shows something else now.
class ScreenSnapshot {
 public:
  /// True when `display` shows exactly what was taken (revision first, then the content; a
  /// matching content adopts the new revision, so the next test is cheap again).
  [[nodiscard]] bool Matches(const Display& display);
  /// Takes what `display` shows.
  void Take(const Display& display);
  /// Forgets the copy: the next Matches is false.
  void Invalidate() { valid_ = false; }

 private:
  bool valid_ = false;
  ScreenMode mode_ = ScreenMode::kGraphics;
  std::uint64_t revision_ = 0;
  PixelBuffer pixels_{};
  TextBuffer cells_{};
};

}  // namespace bumba::sdl
