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

namespace {

constexpr int kLargestIconSide = 256;  // written as 0 in an entry's byte; stored as a PNG

// Appends `value` as `bytes` little-endian bytes.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::size_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFU));
}

// An icon image as every Windows reads it: a 32-bit bitmap, rows from the bottom up, blue, green,
// red and alpha, then the 1-bit mask the old systems draw by (set where the background shows).
std::vector<std::uint8_t> IconBitmap(const TankIcon& icon) {
  constexpr std::size_t kInfoBytes = 40;
  const auto side = static_cast<std::size_t>(icon.size);
  const std::size_t mask_row_bytes = (side + 31) / 32 * 4;
  std::vector<std::uint8_t> image;
  PutLittleEndian(image, kInfoBytes, 4);
  PutLittleEndian(image, side, 4);
  PutLittleEndian(image, 2 * side, 4);  // the colours and the mask, one above the other
  PutLittleEndian(image, 1, 2);         // planes
  PutLittleEndian(image, 32, 2);        // bits a pixel
  image.resize(kInfoBytes, 0);          // no compression; sizes and colour counts left to the reader
  const std::vector<std::uint32_t> argb = IconArgb(icon);
  std::vector<std::uint8_t> mask(mask_row_bytes * side, 0);
  for (std::size_t row = side; row-- > 0;) {
    for (std::size_t x = 0; x < side; ++x) {
      const std::uint32_t pixel = argb[row * side + x];
      PutLittleEndian(image, pixel, 4);  // ARGB as a little-endian word is B, G, R, A
      std::uint8_t& mask_byte = mask[(side - 1 - row) * mask_row_bytes + x / 8];
      if ((pixel >> 24U) == 0) mask_byte = static_cast<std::uint8_t>(mask_byte | (0x80U >> (x % 8)));
    }
  }
  image.insert(image.end(), mask.begin(), mask.end());
  return image;
}

}  // namespace

std::vector<std::uint8_t> EncodeIconIco(std::span<const int> sizes) {
  constexpr std::size_t kHeaderBytes = 6;
  constexpr std::size_t kEntryBytes = 16;
  std::vector<std::uint8_t> ico;
  PutLittleEndian(ico, 0, 2);  // reserved
  PutLittleEndian(ico, 1, 2);  // an icon, not a cursor
  PutLittleEndian(ico, sizes.size(), 2);
  std::vector<std::vector<std::uint8_t>> images;
  std::size_t offset = kHeaderBytes + kEntryBytes * sizes.size();
  for (const int size : sizes) {
    const TankIcon icon = DrawTankIcon(size);
    images.push_back(size == kLargestIconSide ? EncodeIconPng(icon) : IconBitmap(icon));
    const std::size_t side = size == kLargestIconSide ? 0 : static_cast<std::size_t>(size);
    PutLittleEndian(ico, side, 1);  // width
    PutLittleEndian(ico, side, 1);  // height
    PutLittleEndian(ico, 0, 2);     // no colour table, reserved
    PutLittleEndian(ico, 1, 2);     // planes
    PutLittleEndian(ico, 32, 2);    // bits a pixel
    PutLittleEndian(ico, images.back().size(), 4);
    PutLittleEndian(ico, offset, 4);
    offset += images.back().size();
  }
  for (const std::vector<std::uint8_t>& image : images) ico.insert(ico.end(), image.begin(), image.end());
  return ico;
}

}  // namespace bumba::desktop
