// SPDX-License-Identifier: MIT
#include "desktop/tank_icon.h"

#include <algorithm>

#include "battle/figures.h"
#include "image/png_writer.h"
#include "services/display.h"

namespace bumba::desktop {
namespace {

constexpr std::uint8_t kTransparent = 255;  // one of the palette's eight blacks, unused by the tank
constexpr double kPixelAspect = 1.2;        // a screen pixel is 1.2 times as tall as wide

struct Box {
  int left = kScreenWidth;
  int top = kScreenHeight;
  int right = -1;
  int bottom = -1;
};

Box FigureBounds(const Display& display) {
  Box box;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (display.pixel(x, y) == kTransparent) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

}  // namespace

TankIcon DrawTankIcon(int size, const IconFrame& frame) {
  Display display;
  display.EnterGraphicsScreen();
  display.FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kTransparent);
  figures::DrawTank(display, 1, 150, 120);
  const Box box = FigureBounds(display);
  TankIcon icon;
  icon.size = size;
  icon.palette = display.palette();
  icon.transparent = kTransparent;
  icon.opaque = frame.opaque;
  icon.indices.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), kTransparent);
  if (box.right < 0) return icon;
  const int width = box.right - box.left + 1;
  const int height = box.bottom - box.top + 1;
  // Whole screen pixels across, 1.2 times as tall down, as the game's screen shows them, inside
  // the margin.
  const double room = size * (100.0 - 2.0 * frame.margin_percent) / 100.0;
  const double scale = std::min(room / width, room / (height * kPixelAspect));
  const double x0 = (size - width * scale) / 2;
  const double y0 = (size - height * kPixelAspect * scale) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double fx = (x + 0.5 - x0) / scale;
      const double fy = (y + 0.5 - y0) / (kPixelAspect * scale);
      if (fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
      icon.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                   static_cast<std::size_t>(x)] =
          display.pixel(box.left + static_cast<int>(fx), box.top + static_cast<int>(fy));
    }
  }
  return icon;
}

std::vector<std::uint32_t> IconArgb(const TankIcon& icon) {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(icon.indices.size());
  for (const std::uint8_t index : icon.indices) {
    const Rgb6 colour = icon.palette[index];
    const std::uint32_t alpha = index == icon.transparent && !icon.opaque ? 0 : 0xFFU;
    pixels.push_back(alpha << 24 | std::uint32_t{ScaleLevelTo8Bits(colour.red)} << 16 |
                     std::uint32_t{ScaleLevelTo8Bits(colour.green)} << 8 | ScaleLevelTo8Bits(colour.blue));
  }
  return pixels;
}

std::vector<std::uint8_t> EncodeIconPng(const TankIcon& icon) {
  PngOptions options;
  if (!icon.opaque) options.transparent_index = icon.transparent;
  return EncodeIndexedPng(icon.size, icon.size, icon.indices, icon.palette, options);
}

}  // namespace bumba::desktop
