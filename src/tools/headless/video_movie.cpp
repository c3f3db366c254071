// SPDX-License-Identifier: MIT
// The --video: through libvpx and libopus where the build has them, else a stand-in that says it
// has none.
#include "tools/headless/movie_option.h"

#ifdef BUMBA_WITH_VIDEO
#include <ratio>

#include "video/battle_video.h"
#endif

namespace bumba::tool {

#ifdef BUMBA_WITH_VIDEO
namespace {

/// Sound samples in one game time unit, as an exact fraction.
using SamplesPerUnit = std::ratio_multiply<TimeBase::GameUnit, std::ratio<video::kSoundRateHz>>;

std::uint64_t SampleAt(std::uint64_t units) { return units * SamplesPerUnit::num / SamplesPerUnit::den; }

/// A video's pictures, each from the millisecond the game showed it, and its tones as sound.
class VideoEncoder final : public MovieEncoder {
 public:
  explicit VideoEncoder(std::unique_ptr<video::BattleVideo> video) : video_(std::move(video)) {}

  bool AddPicture(std::span<const std::uint8_t> indices, std::uint64_t start, std::uint32_t length) override {
    return video_->AddPicture(indices, start, length);
  }
  // The sound is whole up to here.
  void ReachTime(std::uint64_t now) override { video_->SoundUntil(SampleAt(now)); }
  void AddTone(const PlayedTone& tone) override {
    video_->AddTone(tone.start_tick, {tone.frequency_hz, tone.ticks});
  }
  bool Finish(std::uint64_t now, std::string& error) override {
    return video_->Finish(now / HeadlessPlatform::kUnitsPerMillisecond, error);
  }
  [[nodiscard]] std::string error() const override { return video_->error(); }

 private:
  std::unique_ptr<video::BattleVideo> video_;
};

std::unique_ptr<MovieEncoder> CreateVideo(std::FILE* file, int width, int height, const Palette& palette,
                                          std::string& error) {
  std::unique_ptr<video::BattleVideo> video = video::BattleVideo::Create(file, width, height, palette, error);
  if (!video) return nullptr;
  return std::make_unique<VideoEncoder>(std::move(video));
}

}  // namespace

// A video only of a run that ended well: one that ended in an error is not kept.
MovieFormat VideoFormat() { return {CreateVideo, HeadlessPlatform::kUnitsPerMillisecond, false, {}}; }
#else
MovieFormat VideoFormat() {
  return {nullptr, 1, false, "this build writes no video (it was built without libvpx and libopus)"};
}
#endif

}  // namespace bumba::tool
