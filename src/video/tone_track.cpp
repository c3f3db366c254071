// SPDX-License-Identifier: MIT
#include "video/tone_track.h"

#include <algorithm>

#include "services/time_base.h"

namespace bumba::video {
namespace {

/// Samples made at once.
constexpr std::uint64_t kChunk = 4096;

}  // namespace

ToneTrack::ToneTrack(int rate_hz)
    : wave_(rate_hz), rate_hz_(static_cast<std::uint64_t>(rate_hz)), buffer_(kChunk) {}

std::uint64_t ToneTrack::SampleAt(std::uint64_t tick) const { return SampleAtToneTick(tick, rate_hz_); }

void ToneTrack::Tone(std::uint64_t start_tick, const ToneEntry& entry) {
  waiting_.push_back({start_tick, entry});
  end_sample_ = std::max(end_sample_, SampleAt(start_tick + entry.ticks));
}

std::optional<ToneEntry> ToneTrack::Next(std::uint64_t chunk_start) {
  if (waiting_.empty()) return std::nullopt;
  const Timed& next = waiting_.front();
  // Straight after the entry before it, or due by the first sample of this chunk.
  const bool follows = wave_.busy() && next.start_tick <= run_end_tick_;
  if (!follows && SampleAt(next.start_tick) > chunk_start) return std::nullopt;
  const ToneEntry entry = next.entry;
  run_end_tick_ = next.start_tick + entry.ticks;
  waiting_.pop_front();
  return entry;
}

bool ToneTrack::RenderUntil(std::uint64_t sample, const SampleSink& sink) {
  while (wave_.samples_rendered() < sample) {
    const std::uint64_t at = wave_.samples_rendered();
    std::uint64_t end = std::min(sample, at + kChunk);
    // A tone after a gap starts a chunk of its own, at its first sample.
    if (!waiting_.empty() && !(wave_.busy() && waiting_.front().start_tick <= run_end_tick_)) {
      const std::uint64_t start = SampleAt(waiting_.front().start_tick);
      if (start > at) end = std::min(end, start);
    }
    const std::span<float> out(buffer_.data(), static_cast<std::size_t>(end - at));
    wave_.Render(out, [this, at] { return Next(at); });
    if (!sink(out)) return false;
  }
  return true;
}

}  // namespace bumba::video
