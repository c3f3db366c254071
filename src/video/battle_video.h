// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "services/palette.h"
#include "services/tone_queue.h"
#include "video/picture_coder.h"
#include "video/sound_coder.h"
#include "video/tone_track.h"
#include "video/webm_writer.h"

namespace bumba::video {

/// A battle as a WebM video: its pictures, each from the time the game showed it, coded
/// losslessly as VP9, and its tones played by the window's square wave at their own times, coded
/// as Opus. Pictures, tones and the sound's progress are told in game order, as the game goes on.
class BattleVideo {
 public:
  /// Begins a video of `width` x `height` pictures (both even) in the colours of `palette` in
  /// `out` (which stays open and the caller's); null (and `error` says why) if it cannot.
  static std::unique_ptr<BattleVideo> Create(std::FILE* out, int width, int height, const Palette& palette,
                                             std::string& error);
  ~BattleVideo();
  BattleVideo(const BattleVideo&) = delete;
  BattleVideo& operator=(const BattleVideo&) = delete;

  /// The picture `indices` (row by row) was shown from `time_ms` for `duration_ms`.
  bool AddPicture(std::span<const std::uint8_t> indices, std::uint64_t time_ms, std::uint32_t duration_ms);
  /// The tone `entry` begins at ToneTick `start_tick`.
  void AddTone(std::uint64_t start_tick, const ToneEntry& entry);
  /// The sound is complete up to sample `sample` at kSoundRateHz (every tone before it was told).
  bool SoundUntil(std::uint64_t sample);
  /// Ends the video at `end_ms` (or when its last tone ends, if later); false (and `error`) if
  /// any of it could not be coded or written.
  bool Finish(std::uint64_t end_ms, std::string& error);
  /// Why coding failed, once it has.
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  BattleVideo(std::unique_ptr<PictureCoder> pictures, std::unique_ptr<SoundCoder> sound, std::FILE* out,
              const WebmTracks& tracks);
  void Fail(const std::string& why);

  std::unique_ptr<PictureCoder> pictures_;
  std::unique_ptr<SoundCoder> sound_;
  WebmWriter file_;
  ToneTrack tones_{kSoundRateHz};
  CodedSink to_pictures_;
  CodedSink to_sound_;
  std::uint64_t end_ms_ = 0;  // where the last picture ends
  std::string error_;
};

}  // namespace bumba::video
