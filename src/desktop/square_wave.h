// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "services/tone_queue.h"

namespace bumba::desktop {

/// -14 dBFS: the peak (and, for a square wave, the RMS) level of a sounding tone.
inline constexpr float kToneAmplitude = 0.19952623F;

/// Plays tone entries as a band-limited square wave, sample by sample. Entry boundaries fall on
/// whole samples computed from the exact ToneTick count since the queue started playing, so the
/// fractions are carried on and a thousand beeps do not drift. Each sample is the average of the
/// ideal wave over the sample's own period, the phase runs on across entries, and silence is 0.
class SquareWave {
 public:
  /// Where the next entry comes from (the tone queue's Pop); empty when nothing waits.
  using EntrySource = std::function<std::optional<ToneEntry>()>;

  /// A generator at `sample_rate_hz` samples per second, tones at `amplitude` (0-1).
  explicit SquareWave(int sample_rate_hz, float amplitude = kToneAmplitude);

  /// Fills `out` with the next samples, taking entries from `next` as the ones playing run out.
  /// When nothing waits the timer stops; the next entry starts at the next call's first sample.
  void Render(std::span<float> out, const EntrySource& next);

  /// True while an entry is being played (safe to read from any thread).
  [[nodiscard]] bool busy() const { return busy_.load(std::memory_order_acquire); }
  /// Samples produced so far.
  [[nodiscard]] std::uint64_t samples_rendered() const { return position_; }
  /// The sample rate.
  [[nodiscard]] int sample_rate_hz() const { return sample_rate_hz_; }

 private:
  [[nodiscard]] std::uint64_t SampleAtTick(std::uint64_t tick) const;
  bool StartNextEntry(const EntrySource& next);
  void RenderTone(std::span<float> out);

  int sample_rate_hz_ = 48000;
  float amplitude_ = kToneAmplitude;
  std::uint64_t position_ = 0;    // samples rendered since the generator was made
  std::uint64_t run_origin_ = 0;  // sample at which the queue last started playing
  std::uint64_t run_ticks_ = 0;   // ToneTicks of the run up to the end of the current entry
  std::uint64_t entry_end_ = 0;   // sample at which the current entry ends
  ToneEntry entry_{};
  double phase_cycles_ = 0.0;  // 0-1, where the wave stands in its period
  std::atomic<bool> busy_ = false;
};

}  // namespace bumba::desktop
