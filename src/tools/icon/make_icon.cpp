// SPDX-License-Identifier: MIT
// Draws the desktop icon from the game's own tank figure: the tank of model 1 as the battle draws
// it, cropped, scaled to 64 x 64 at the game's 4:3 pixel shape, with a transparent background.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/figures.h"
#include "image/png_writer.h"
#include "services/display.h"

namespace {

constexpr int kIconSize = 64;
constexpr std::uint8_t kTransparent = 255;  // one of the palette's eight blacks, unused by the tank

struct Box {
  int left = bumba::kScreenWidth;
  int top = bumba::kScreenHeight;
  int right = -1;
  int bottom = -1;
};

Box FigureBounds(const bumba::Display& display) {
  Box box;
  for (int y = 0; y < bumba::kScreenHeight; ++y) {
    for (int x = 0; x < bumba::kScreenWidth; ++x) {
      if (display.pixel(x, y) == kTransparent) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bumbarabanovka-icon OUT.png\n", stderr);
    return 2;
  }
  bumba::Display display;
  display.EnterGraphicsScreen();
  display.FillBox(0, 0, 319, 199, kTransparent);
  bumba::figures::DrawTank(display, 1, 150, 120);
  const Box box = FigureBounds(display);
  if (box.right < 0) return 1;
  const int width = box.right - box.left + 1;
  const int height = box.bottom - box.top + 1;
  // Whole pixels across, 1.2 times as tall down, as the game's screen shows them.
  const double scale = std::min(static_cast<double>(kIconSize) / width, kIconSize / (height * 1.2));
  const double shown_w = width * scale;
  const double shown_h = height * 1.2 * scale;
  const double x0 = (kIconSize - shown_w) / 2;
  const double y0 = (kIconSize - shown_h) / 2;
  std::vector<std::uint8_t> icon(std::size_t{kIconSize} * kIconSize, kTransparent);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const double fx = (x + 0.5 - x0) / scale;
      const double fy = (y + 0.5 - y0) / (1.2 * scale);
      if (fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
      icon[static_cast<std::size_t>(y) * kIconSize + static_cast<std::size_t>(x)] =
          display.pixel(box.left + static_cast<int>(fx), box.top + static_cast<int>(fy));
    }
  }
  bumba::PngOptions options;
  options.transparent_index = kTransparent;
  const auto png = bumba::EncodeIndexedPng(kIconSize, kIconSize, icon, display.palette(), options);
  return bumba::WriteFileBytes(argv[1], png) ? 0 : 1;
}
