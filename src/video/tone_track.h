// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "desktop/square_wave.h"
#include "services/tone_queue.h"

namespace bumba::video {

/// The game's tones as the window plays them (its band-limited square wave), each starting at the
/// sample of its own game time: a tone that follows another without a gap goes on in the same run
/// of the wave, one after a gap starts the wave again at its own first tick.
class ToneTrack {
 public:
  /// Takes samples as they are made.
  using SampleSink = std::function<bool(std::span<const float> samples)>;

  /// A track at `rate_hz` samples a second.
  explicit ToneTrack(int rate_hz);

  /// The tone `entry` begins at ToneTick `start_tick` of game time (never before one told earlier).
  void Tone(std::uint64_t start_tick, const ToneEntry& entry);
  /// Makes the samples up to (not including) `sample` into `sink`; false if the sink failed.
  bool RenderUntil(std::uint64_t sample, const SampleSink& sink);
  /// The first sample after the last tone told, or 0.
  [[nodiscard]] std::uint64_t end_sample() const { return end_sample_; }
  /// Samples made so far.
  [[nodiscard]] std::uint64_t samples() const { return wave_.samples_rendered(); }

 private:
  struct Timed {
    std::uint64_t start_tick = 0;
    ToneEntry entry;
  };

  [[nodiscard]] std::uint64_t SampleAt(std::uint64_t tick) const;
  std::optional<ToneEntry> Next(std::uint64_t chunk_start);

  desktop::SquareWave wave_;
  std::uint64_t rate_hz_;
  std::deque<Timed> waiting_;
  std::uint64_t run_end_tick_ = 0;  // where the last entry given to the wave ends
  std::uint64_t end_sample_ = 0;
  std::vector<float> buffer_;
};

}  // namespace bumba::video
