// SPDX-License-Identifier: MIT
// Indexed PNG files compressed by libpng (every native build).
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <tuple>

#include "image/png_writer.h"

namespace bumba {
namespace {

constexpr int kPaletteEntries = 256;

// Everything one encoding hands to libpng, as plain data: nothing here has a destructor, so libpng
// may longjmp out of the frames that use it.
struct PngJob {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  const png_byte* const* rows = nullptr;
  png_color palette[kPaletteEntries] = {};
  int palette_entries = 0;
  png_byte alpha[kPaletteEntries] = {};
  int alpha_entries = 0;  // 0: no tRNS chunk
  bool has_aspect = false;
  png_uint_32 x_pixels_per_unit = 0;
  png_uint_32 y_pixels_per_unit = 0;
  std::vector<std::uint8_t>* out = nullptr;
  bool out_of_memory = false;
  char error[160] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->error, sizeof job->error, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void OnPngWrite(png_structp png, png_bytep data, std::size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  try {
    job->out->insert(job->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    job->out_of_memory = true;
  }
  // Outside the handler: png_error does not return.
  if (job->out_of_memory) png_error(png, "out of memory");
}

void OnPngFlush(png_structp /*png*/) {}

// Every libpng call of the encoder. The setjmp here is the only place libpng's errors jump to, and no
// object with a destructor lives in this frame or in the callbacks it jumps out of.
bool WritePng(PngJob* job) noexcept {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, job, OnPngWrite, OnPngFlush);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);  // filters do not help palette indices
  png_set_IHDR(png, info, job->width, job->height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_PLTE(png, info, job->palette, job->palette_entries);
  if (job->alpha_entries > 0) png_set_tRNS(png, info, job->alpha, job->alpha_entries, nullptr);
  if (job->has_aspect) {
    png_set_pHYs(png, info, job->x_pixels_per_unit, job->y_pixels_per_unit, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(job->rows));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const Palette& palette, const PngOptions& options) {
  CheckIndexedPicture(width, height, indices);
  static_assert(std::tuple_size_v<Palette> <= kPaletteEntries);
  std::vector<const png_byte*> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = indices.data() + y * static_cast<std::size_t>(width);
  }
  std::vector<std::uint8_t> out;
  out.reserve(indices.size() / 8);

  PngJob job;
  job.width = static_cast<png_uint_32>(width);
  job.height = static_cast<png_uint_32>(height);
  job.rows = rows.data();
  for (const Rgb6& entry : palette) {
    job.palette[job.palette_entries++] = {ScaleLevelTo8Bits(entry.red), ScaleLevelTo8Bits(entry.green),
                                          ScaleLevelTo8Bits(entry.blue)};
  }
  if (options.transparent_index) {
    // Entries past the tRNS chunk are opaque: it ends at the transparent one.
    job.alpha_entries = *options.transparent_index + 1;
    std::fill_n(job.alpha, job.alpha_entries, png_byte{255});
    job.alpha[*options.transparent_index] = 0;
  }
  if (options.pixel_aspect) {
    // pHYs counts pixels per unit: a pixel twice as wide fits half as many across.
    job.has_aspect = true;
    job.x_pixels_per_unit = options.pixel_aspect->height;
    job.y_pixels_per_unit = options.pixel_aspect->width;
  }
  job.out = &out;
  if (!WritePng(&job)) {
    if (job.out_of_memory) throw std::bad_alloc();
    throw std::runtime_error(std::string("PNG encoding failed: ") + job.error);
  }
  return out;
}

}  // namespace bumba
