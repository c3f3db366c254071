// SPDX-License-Identifier: MIT
// The --gif: through giflib where the build has it, else a stand-in that says it has none.
#include "tools/headless/movie_option.h"

#ifdef BUMBA_WITH_GIF
#include "image/gif_writer.h"
#endif

namespace bumba::tool {

#ifdef BUMBA_WITH_GIF
namespace {

/// A GIF's frames, each with its delay in hundredths of a second.
class GifEncoder final : public MovieEncoder {
 public:
  explicit GifEncoder(std::unique_ptr<GifWriter> gif) : gif_(std::move(gif)) {}

  bool AddPicture(std::span<const std::uint8_t> indices, std::uint64_t /*start*/,
                  std::uint32_t length) override {
    return gif_->AddFrame(indices, length);
  }
  bool Finish(std::uint64_t /*now*/, std::string& error) override { return gif_->Close(error); }

 private:
  std::unique_ptr<GifWriter> gif_;
};

std::unique_ptr<MovieEncoder> CreateGif(std::FILE* file, int width, int height, const Palette& palette,
                                        std::string& error) {
  std::unique_ptr<GifWriter> gif = GifWriter::Create(file, width, height, palette, error);
  if (!gif) return nullptr;
  return std::make_unique<GifEncoder>(std::move(gif));
}

}  // namespace

MovieFormat GifFormat() { return {CreateGif, HeadlessPlatform::kUnitsPerHundredth, true, {}}; }
#else
MovieFormat GifFormat() { return {nullptr, 1, true, "this build writes no GIF pictures"}; }
#endif

}  // namespace bumba::tool
