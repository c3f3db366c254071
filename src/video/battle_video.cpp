// SPDX-License-Identifier: MIT
#include "video/battle_video.h"

#include <algorithm>

namespace bumba::video {
namespace {

/// How far before a point the sound decoder starts again after a seek (Opus asks 80 ms).
constexpr std::uint64_t kSoundPrerollNs = 80000000;

}  // namespace

// Makes both coders before the writer, because the track description needs the sound coder's
// header and delay. If either coder cannot be made, the call ends before `out` is handed on.
std::unique_ptr<BattleVideo> BattleVideo::Create(std::FILE* out, int width, int height,
                                                 const Palette& palette, std::string& error) {
  auto pictures = PictureCoder::Create(width, height, palette, error);
  if (!pictures) return nullptr;
  auto sound = SoundCoder::Create(error);
  if (!sound) return nullptr;
  WebmTracks tracks;
  tracks.width = width;
  tracks.height = height;
  tracks.audio_rate_hz = kSoundRateHz;
  tracks.audio_private = sound->Header();
  tracks.audio_delay_ns = sound->delay_ns();
  tracks.audio_preroll_ns = kSoundPrerollNs;
  return std::unique_ptr<BattleVideo>(new BattleVideo(std::move(pictures), std::move(sound), out, tracks));
}

// Both sinks hold `this`, so the object must stay at one address: it is made on the heap and
// cannot be copied. Through them the frames of both coders meet in `file_`, in the order they come
// out.
BattleVideo::BattleVideo(std::unique_ptr<PictureCoder> pictures, std::unique_ptr<SoundCoder> sound,
                         std::FILE* out, const WebmTracks& tracks)
    : pictures_(std::move(pictures)),
      sound_(std::move(sound)),
      file_(out, tracks),
      to_pictures_([this](std::uint64_t time_ms, bool key, std::span<const std::uint8_t> bytes) {
        file_.Add(WebmWriter::kPictureTrack, time_ms, key, bytes);
      }),
      to_sound_([this](std::uint64_t time_ms, bool key, std::span<const std::uint8_t> bytes) {
        file_.Add(WebmWriter::kSoundTrack, time_ms, key, bytes);
      }) {}

BattleVideo::~BattleVideo() = default;

// Keeps only the first reason. Once `error_` is set, later pictures and sound are no longer coded.
void BattleVideo::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
}

bool BattleVideo::AddPicture(std::span<const std::uint8_t> indices, std::uint64_t time_ms,
                             std::uint32_t duration_ms) {
  if (!error_.empty()) return false;
  if (!pictures_->Add(indices, time_ms, duration_ms, to_pictures_)) Fail(pictures_->error());
  end_ms_ = std::max(end_ms_, time_ms + duration_ms);
  return error_.empty();
}

void BattleVideo::AddTone(std::uint64_t start_tick, const ToneEntry& entry) {
  tones_.Tone(start_tick, entry);
}

bool BattleVideo::SoundUntil(std::uint64_t sample) {
  if (!error_.empty()) return false;
  const bool coded = tones_.RenderUntil(
      sample, [this](std::span<const float> samples) { return sound_->Add(samples, to_sound_); });
  if (!coded) Fail(sound_->error());
  return error_.empty();
}

bool BattleVideo::Finish(std::uint64_t end_ms, std::string& error) {
  // The tones' end is rounded up to a whole millisecond, so that the last tone is not cut short:
  // at 48000 Hz, end sample 48001 gives 1001 ms, which is sample 48048.
  end_ms = std::max({end_ms, end_ms_, (tones_.end_sample() * 1000 + kSoundRateHz - 1) / kSoundRateHz});
  SoundUntil(end_ms * kSoundRateHz / 1000);
  // Both coders are emptied before `file_` is finished, since either may still send it frames.
  // SoundUntil's result can be ignored above because a failure there stays in `error_` and skips
  // these steps.
  if (error_.empty() && !sound_->Finish(to_sound_)) Fail(sound_->error());
  if (error_.empty() && !pictures_->Flush(to_pictures_)) Fail(pictures_->error());
  std::string why;
  if (error_.empty() && !file_.Finish(end_ms, why)) Fail(why);
  error = error_;
  return error_.empty();
}

}  // namespace bumba::video
