/*
 * Turns the display's current screen into host pixels, and remembers a screen so that an unchanged
 * one can be recognised. Text is first drawn into palette indices, so both modes share one colour
 * mapping.
 */
#include "platform/sdl/logic/frame.h"

#include "platform/headless/png_writer.h"

namespace bumba::sdl {
namespace {

std::uint32_t Argb(const Rgb6& level) {
  return 0xFF000000U | (std::uint32_t{ScaleLevelTo8Bits(level.red)} << 16) |
         (std::uint32_t{ScaleLevelTo8Bits(level.green)} << 8) | ScaleLevelTo8Bits(level.blue);
}

void MapThroughPalette(const PixelBuffer& indices, const Palette& palette, ArgbFrame& frame) {
  std::array<std::uint32_t, 256> colours{};
  // Converting the palette first costs 256 conversions per frame instead of one for each of 64,000
  // pixels.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = Argb(palette[i]);
  for (std::size_t i = 0; i < indices.size(); ++i) frame[i] = colours[indices[i]];
}

}  // namespace

void RenderFrame(const Display& display, ArgbFrame& frame) {
  if (display.mode() == ScreenMode::kText) {
    MapThroughPalette(RenderTextScreen(display.cells()), display.palette(), frame);
  } else {
    MapThroughPalette(display.pixels(), display.palette(), frame);
  }
}

bool ScreenSnapshot::Matches(const Display& display) {
  if (!valid_ || display.mode() != mode_) return false;
  if (display.revision() == revision_) return true;
  // Only the buffer of the remembered mode is compared, since Take leaves the other one stale; the
  // mode check above makes that sufficient.
  const bool same = mode_ == ScreenMode::kGraphics ? display.pixels() == pixels_ : display.cells() == cells_;
  if (same) revision_ = display.revision();
  return same;
}

void ScreenSnapshot::Take(const Display& display) {
  valid_ = true;
  mode_ = display.mode();
  revision_ = display.revision();
  if (mode_ == ScreenMode::kGraphics) {
    pixels_ = display.pixels();
  } else {
    cells_ = display.cells();
  }
}

}  // namespace bumba::sdl
