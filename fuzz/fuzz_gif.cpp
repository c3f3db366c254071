// SPDX-License-Identifier: MIT
// Any byte string as a run's pictures: the first bytes choose the movie's size (scale, 4:3 rows,
// least delay), the rest paint boxes on the screen and let game time pass. The movie's frames go
// through the GIF writer into memory; giflib reads the GIF back, and each picture it shows, for
// as long as it shows it, is the frame the movie made. Each frame is a screen the run showed,
// enlarged: every row one of its rows (in order) with each pixel repeated `scale` times.
#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "harness/screen_movie.h"
#include "image/gif_writer.h"
#include "services/display.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

struct Frame {
  std::vector<std::uint8_t> indices;
  std::uint64_t delay_cs = 0;
};

/// The frames as a viewer shows them: each picture with the time it stays, equal neighbours one.
std::vector<Frame> Shown(const std::vector<Frame>& frames) {
  std::vector<Frame> shown;
  for (const Frame& frame : frames) {
    if (!shown.empty() && shown.back().indices == frame.indices) {
      shown.back().delay_cs += frame.delay_cs;
    } else {
      shown.push_back(frame);
    }
  }
  return shown;
}

/// Reads a GIF from memory.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  static int Read(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    const std::size_t take =
        std::min<std::size_t>(static_cast<std::size_t>(length), reader->bytes.size() - reader->at);
    std::memcpy(out, reader->bytes.data() + reader->at, take);
    reader->at += take;
    return static_cast<int>(take);
  }
};

/// The pictures of a GIF, each drawn over the one before, with their delays.
std::vector<Frame> Decode(std::span<const std::uint8_t> bytes, int width, int height) {
  Reader reader{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, Reader::Read, &error);
  Check(gif != nullptr && DGifSlurp(gif) == GIF_OK);
  Check(gif->SWidth == width && gif->SHeight == height);
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  std::vector<Frame> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& box = image.ImageDesc;
    Check(box.Left >= 0 && box.Top >= 0 && box.Left + box.Width <= width && box.Top + box.Height <= height);
    for (int y = 0; y < box.Height; ++y) {
      std::memcpy(&canvas[static_cast<std::size_t>(box.Top + y) * width + box.Left],
                  image.RasterBits + y * box.Width, static_cast<std::size_t>(box.Width));
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    frames.push_back({canvas, static_cast<std::uint64_t>(control.DelayTime)});
  }
  DGifCloseFile(gif, &error);
  return frames;
}

/// True when every row of `frame` is a row of `screen` with each pixel `scale` times, the rows
/// following the screen's in order.
bool Enlarges(std::span<const std::uint8_t> frame, const bumba::PixelBuffer& screen, int scale, int height) {
  const int width = bumba::kScreenWidth * scale;
  int source = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = frame.data() + static_cast<std::ptrdiff_t>(y) * width;
    const auto matches = [&](int screen_row) {
      for (int x = 0; x < width; ++x) {
        if (row[x] != screen[static_cast<std::size_t>(screen_row) * bumba::kScreenWidth + x / scale])
          return false;
      }
      return true;
    };
    while (!matches(source)) {
      if (++source == bumba::kScreenHeight) return false;
    }
  }
  return true;
}

/// The screens a run showed, in order, and which of them the movie has reached: each frame it
/// makes is one of them enlarged, never an earlier one than the frame before.
struct Screens {
  std::vector<bumba::PixelBuffer> shown;
  std::size_t reached = 0;

  void Look(const bumba::Display& display) {
    bumba::PixelBuffer now{};
    display.ShownIndices(now);
    if (shown.empty() || shown.back() != now) shown.push_back(now);
  }
  void CheckFrame(std::span<const std::uint8_t> frame, int scale, int height) {
    while (reached < shown.size() && !Enlarges(frame, shown[reached], scale, height)) ++reached;
    Check(reached < shown.size());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 600) return -1;  // a hundred pictures: more only repeat the same work
  bumba::MovieSize movie_size;
  movie_size.scale = 1 + data[0] % 3;  // larger scales only repeat the same work, slower
  movie_size.aspect = (data[1] & 1) != 0;
  movie_size.min_delay_cs = 1 + (data[1] >> 1) % 4;
  const int width = bumba::ScreenMovie::Width(movie_size);
  const int height = bumba::ScreenMovie::Height(movie_size);

  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* out = open_memstream(&buffer, &length);
  std::string error;
  auto gif = bumba::GifWriter::Create(out, width, height, bumba::DefaultPalette(), error);
  Check(gif != nullptr);
  auto display = std::make_unique<bumba::Display>();
  display->EnterGraphicsScreen();
  std::vector<Frame> made;
  Screens screens;
  bumba::ScreenMovie movie(1, movie_size, [&](std::span<const std::uint8_t> indices, std::uint32_t delay_cs) {
    screens.CheckFrame(indices, movie_size.scale, height);
    made.push_back({{indices.begin(), indices.end()}, delay_cs});
    return gif->AddFrame(indices, delay_cs);
  });
  for (std::size_t at = 2; at + 6 <= size; at += 6) {  // a box, then some time
    const std::uint8_t* step = data + at;
    display->FillBox(step[0] * 320 / 256, step[1] * 200 / 256, step[2] * 320 / 256, step[3] * 200 / 256,
                     step[4]);
    screens.Look(*display);
    movie.Show(*display, step[5] * 7U);
  }
  screens.Look(*display);
  Check(movie.Finish(*display));
  Check(gif->Close(error));
  std::fclose(out);
  const std::vector<std::uint8_t> bytes(buffer, buffer + length);
  std::free(buffer);

  const std::vector<Frame> decoded = Shown(Decode(bytes, width, height));
  const std::vector<Frame> expected = Shown(made);
  Check(decoded.size() == expected.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    Check(decoded[i].indices == expected[i].indices);
    Check(decoded[i].delay_cs == expected[i].delay_cs);
  }
  return 0;
}
