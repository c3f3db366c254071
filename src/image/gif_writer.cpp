// SPDX-License-Identifier: MIT
#include "image/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace bumba {

// Streams pictures of palette indices through giflib into the caller's FILE as a looping
// animation. Create writes the header, the colour table and the loop extension; AddFrame splits
// long delays and hands each part to PutFrame, which stores the rectangle that differs from
// previous_; Close ends the stream and reports failures. giflib reaches the FILE through
// WriteBytes, which finds this struct in UserData, so the struct must keep its address while gif
// is open. Frames must be added before Close, which gives up the giflib handle.
struct GifWriter::File {
  std::FILE* out = nullptr;
  GifFileType* gif = nullptr;
  bool write_failed = false;
};

namespace {

/// The rows and columns in which two pictures differ; empty (w 0) when they are the same.
struct Box {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A short count goes back to giflib and is also remembered for Close. A full count means only that
// stdio took the bytes: the caller still has to flush the FILE.
int WriteBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* file = static_cast<GifWriter::File*>(gif->UserData);
  const auto written = std::fwrite(bytes, 1, static_cast<std::size_t>(length), file->out);
  if (written != static_cast<std::size_t>(length)) file->write_failed = true;
  return static_cast<int>(written);
}

// Both pictures must hold width x height indices. At width 10, differences at (3, 2) and (7, 5)
// give left 3, right 7, top 2, bottom 5 and so the box {3, 2, 5, 4}.
Box ChangedBox(std::span<const std::uint8_t> now, std::span<const std::uint8_t> before, int width,
               int height) {
  int top = height;
  int bottom = -1;
  int left = width;
  int right = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = now.data() + static_cast<std::ptrdiff_t>(y) * width;
    const std::uint8_t* b = before.data() + static_cast<std::ptrdiff_t>(y) * width;
    // Besides saving time, this guarantees a differing pixel in the row, without which the two
    // scans below would run past its ends.
    if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    int first = 0;
    while (a[first] == b[first]) ++first;
    int last = width - 1;
    while (a[last] == b[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::unique_ptr<GifWriter> GifWriter::Create(std::FILE* out, int width, int height, const Palette& palette,
                                             std::string& error) {
  int code = 0;
  auto file = std::make_unique<File>();
  file->out = out;
  file->gif = EGifOpen(file.get(), WriteBytes, &code);
  if (file->gif == nullptr) {
    error = GifErrorString(code);
    return nullptr;
  }
  std::array<GifColorType, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {ScaleLevelTo8Bits(palette[i].red), ScaleLevelTo8Bits(palette[i].green),
                  ScaleLevelTo8Bits(palette[i].blue)};
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  // Extensions need GIF89a, and the version goes out with the screen descriptor, so it is set
  // first.
  EGifSetGifVersion(file->gif, true);
  const bool described = map != nullptr && EGifPutScreenDesc(file->gif, width, height, 8, 0, map) == GIF_OK;
  // giflib keeps its own copy of the map, so this one is freed on success and failure alike.
  GifFreeMapObject(map);
  // The application extension that makes viewers play the animation over and over.
  static constexpr std::array<GifByteType, 11> kLoopName = {'N', 'E', 'T', 'S', 'C', 'A',
                                                            'P', 'E', '2', '.', '0'};
  static constexpr std::array<GifByteType, 3> kLoopForever = {1, 0, 0};
  const bool looped = described && EGifPutExtensionLeader(file->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                      EGifPutExtensionBlock(file->gif, kLoopName.size(), kLoopName.data()) == GIF_OK &&
                      EGifPutExtensionBlock(file->gif, kLoopForever.size(), kLoopForever.data()) == GIF_OK &&
                      EGifPutExtensionTrailer(file->gif) == GIF_OK;
  if (!looped) {
    error = GifErrorString(file->gif->Error);
    EGifCloseFile(file->gif, &code);
    file->gif = nullptr;
    return nullptr;
  }
  return std::unique_ptr<GifWriter>(new GifWriter(std::move(file), width, height));
}

GifWriter::GifWriter(std::unique_ptr<File> file, int width, int height)
    : file_(std::move(file)), width_(width), height_(height) {}

// Closing still writes the GIF's last byte, so the caller's FILE must outlive a writer dropped
// without Close.
GifWriter::~GifWriter() {
  if (file_ && file_->gif != nullptr) {
    int code = 0;
    EGifCloseFile(file_->gif, &code);
  }
}

bool GifWriter::AddFrame(std::span<const std::uint8_t> indices, std::uint32_t delay_cs) {
  if (indices.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) return false;
  // The body runs once even for a delay of 0. A delay of 70000 becomes frames of 65535 and 4465,
  // both counted by frames(); the second stores a single pixel.
  do {
    const std::uint32_t part = std::min(delay_cs, kMaxDelayCs);
    if (!PutFrame(indices, part)) return false;
    delay_cs -= part;
  } while (delay_cs > 0);
  return true;
}

bool GifWriter::PutFrame(std::span<const std::uint8_t> indices, std::uint32_t delay_cs) {
  if (failed_) return false;
  Box box{0, 0, width_, height_};
  if (!previous_.empty()) {
    box = ChangedBox(indices, previous_, width_, height_);
    if (box.w == 0) box = {0, 0, 1, 1};  // the same picture again: one pixel, unchanged
  }
  GraphicsControlBlock control{};
  // The picture has to stay on the screen, because the next frame redraws only its own box.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delay_cs);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  bool ok =
      EGifPutExtension(file_->gif, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()) == GIF_OK &&
      EGifPutImageDesc(file_->gif, box.x, box.y, box.w, box.h, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<std::size_t>(box.w));
  for (int y = box.y; ok && y < box.y + box.h; ++y) {
    const std::uint8_t* row = indices.data() + static_cast<std::ptrdiff_t>(y) * width_ + box.x;
    // giflib takes a writable line and may mask it in place, so it gets a copy.
    std::copy(row, row + box.w, line.begin());
    ok = EGifPutLine(file_->gif, line.data(), box.w) == GIF_OK;
  }
  if (!ok) {
    failed_ = true;
    error_code_ = file_->gif->Error;
    return false;
  }
  // Updated only after a complete frame, so the next comparison is with what the file really
  // shows.
  previous_.assign(indices.begin(), indices.end());
  ++frames_;
  return true;
}

bool GifWriter::Close(std::string& error) {
  int code = 0;
  const bool closed = EGifCloseFile(file_->gif, &code) == GIF_OK;
  // Cleared whatever the result, so the destructor does not close the handle a second time.
  file_->gif = nullptr;
  if (failed_ || !closed) {
    // An earlier frame error is reported before the close's own, which may only follow from it.
    error = GifErrorString(failed_ ? error_code_ : code);
    return false;
  }
  if (file_->write_failed) {
    error = "the file could not be written";
    return false;
  }
  return true;
}

}  // namespace bumba
