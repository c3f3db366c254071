// SPDX-License-Identifier: MIT
#include "support/png_reader.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

namespace bumba::testing {
namespace {

// What one decoding shares with libpng's callbacks, as plain data: libpng longjmps out of the frames
// that use it. The picture lives in the caller's frame.
struct ReadJob {
  // Borrowed from the caller of ReadPng, not copied, so the bytes must outlive the decoding.
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  // Next byte to hand out. It never passes `size`, which the subtraction in OnRead relies on.
  std::size_t at = 0;
  PngPicture* picture = nullptr;
  // Tells a failed allocation apart from a bad PNG, since both leave DecodePng as false.
  bool out_of_memory = false;
};

// An error handler must not return to libpng. The 1 is what setjmp in DecodePng then returns,
// which selects its cleanup branch.
void OnReadError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

// Replaces libpng's default handler, which would print to standard error; decoding goes on after a
// warning.
void OnReadWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void OnRead(png_structp png, png_bytep data, std::size_t length) {
  auto* job = static_cast<ReadJob*>(png_get_io_ptr(png));
  // Compares with what is left instead of adding to `at`, so a huge length cannot wrap. With size
  // 100 and at 96, a request for 8 exceeds the 4 left, and png_error jumps away before the copy.
  if (length > job->size - job->at) png_error(png, "file ends early");
  std::memcpy(data, job->bytes + job->at, length);
  job->at += length;
}

// Grows the caller's vectors; false when memory runs out (no exception may cross libpng).
bool Resize(std::vector<std::uint8_t>& bytes, std::size_t size, ReadJob* job) noexcept {
  try {
    bytes.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    // Only noted here. The caller raises png_error after this handler has ended, so the jump does
    // not cut through a live exception.
    job->out_of_memory = true;
    return false;
  }
}

bool AddPaletteEntry(PngPicture& picture, const png_color& colour, ReadJob* job) noexcept {
  try {
    picture.palette.push_back({colour.red, colour.green, colour.blue});
    return true;
  } catch (const std::bad_alloc&) {
    job->out_of_memory = true;
    return false;
  }
}

// Every libpng call of the reader; the setjmp here is the only place its errors jump to, and no
// object with a destructor lives in this frame.
bool DecodePng(ReadJob* job) noexcept {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnReadError, OnReadWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Must come before the calls below that can fail. `png` and `info` are set earlier and not
  // changed afterwards, so both still hold their values after a jump.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, job, OnRead);
  // A bad checksum on any chunk is an error, not only on the critical ones.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  // Reads up to the first image data, so the getters below have the header, palette and ancillary
  // values.
  png_read_info(png, info);
  // The row loop makes a single pass, while an interlaced picture would need several.
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_error(png, "interlaced");
  PngPicture& picture = *job->picture;
  picture.width = png_get_image_width(png, info);
  picture.height = png_get_image_height(png, info);
  picture.bit_depth = png_get_bit_depth(png, info);
  picture.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int colour_count = 0;
  // `colours` points into libpng's own memory, so the entries are copied before the structs are
  // destroyed.
  if (png_get_PLTE(png, info, &colours, &colour_count) != 0) {
    for (int i = 0; i < colour_count; ++i) {
      if (!AddPaletteEntry(picture, colours[i], job)) png_error(png, "out of memory");
    }
  }
  png_bytep alpha = nullptr;
  int alpha_count = 0;
  // Only palette pictures give an alpha list, which may be shorter than the palette; for other
  // colour types the pointer stays null.
  if (png_get_tRNS(png, info, &alpha, &alpha_count, nullptr) != 0 && alpha != nullptr) {
    if (!Resize(picture.alpha, static_cast<std::size_t>(alpha_count), job)) png_error(png, "out of memory");
    std::memcpy(picture.alpha.data(), alpha, static_cast<std::size_t>(alpha_count));
  }
  png_uint_32 x_per_unit = 0;
  png_uint_32 y_per_unit = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x_per_unit, &y_per_unit, &unit) != 0) {
    picture.pixels_per_unit = std::array<std::uint32_t, 2>{x_per_unit, y_per_unit};
  }
  // No transformation is requested, so this is the stored row size: 320 pixels take 320 bytes at
  // 8-bit indexed, 160 at 4-bit.
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  if (!Resize(picture.pixels, row_bytes * picture.height, job)) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < picture.height; ++y) {
    png_read_row(png, picture.pixels.data() + y * row_bytes, nullptr);
  }
  png_read_end(png, nullptr);  // on to IEND, checking every chunk's CRC on the way
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<PngPicture> ReadPng(std::span<const std::uint8_t> bytes) {
  // The length test comes first so that the comparison never reads past a short buffer. Decoding
  // still starts at byte 0, as libpng reads the signature again itself.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
  PngPicture picture;
  ReadJob job;
  job.bytes = bytes.data();
  job.size = bytes.size();
  job.picture = &picture;
  if (!DecodePng(&job)) {
    // Thrown only here, once libpng's frames are gone. A partly filled picture is dropped on
    // either failure.
    if (job.out_of_memory) throw std::bad_alloc();
    return std::nullopt;
  }
  return picture;
}

std::optional<PngPicture> ReadPngFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // Stream buffer iterators take raw bytes without skipping whitespace; an empty file gives an
  // empty vector, which ReadPng turns down.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  return ReadPng(bytes);
}

std::string PictureDifference(const PngPicture& made, const PngPicture& expected) {
  std::ostringstream out;
  if (made.width != expected.width || made.height != expected.height) {
    out << "size " << made.width << " x " << made.height << ", expected " << expected.width << " x "
        << expected.height;
    return out.str();
  }
  if (made.bit_depth != expected.bit_depth || made.colour_type != expected.colour_type) {
    out << "bit depth / colour type " << made.bit_depth << " / " << made.colour_type << ", expected "
        << expected.bit_depth << " / " << expected.colour_type;
    return out.str();
  }
  for (std::size_t i = 0; i < std::max(made.palette.size(), expected.palette.size()); ++i) {
    // The bounds tests come first, so a palette that is merely longer differs at the shorter one's
    // size without being read past its end.
    if (i >= made.palette.size() || i >= expected.palette.size() || made.palette[i] != expected.palette[i]) {
      out << "palette entry " << i << " differs (" << made.palette.size() << " entries, expected "
          << expected.palette.size() << ")";
      return out.str();
    }
  }
  // Transparency and aspect do not end the comparison; their texts can precede a pixel difference.
  if (made.alpha != expected.alpha) out << "transparency differs; ";
  if (made.pixels_per_unit != expected.pixels_per_unit) out << "pixel aspect differs; ";
  if (made.pixels.size() != expected.pixels.size()) {
    out << made.pixels.size() << " bytes of rows, expected " << expected.pixels.size();
    return out.str();
  }
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < made.pixels.size(); ++i) {
    if (made.pixels[i] == expected.pixels[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing > 0) {
    // The position assumes one byte per pixel: at width 320, byte 645 is (5, 2). `int{}` prints
    // the values as numbers, not characters.
    out << differing << " pixels differ, the first at (" << first % made.width << ", " << first / made.width
        << "): " << int{made.pixels[first]} << ", expected " << int{expected.pixels[first]};
  }
  return out.str();
}

}  // namespace bumba::testing
