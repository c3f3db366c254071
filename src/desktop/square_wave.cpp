// SPDX-License-Identifier: MIT
#include "desktop/square_wave.h"

#include <algorithm>
#include <cmath>

#include "services/time_base.h"

namespace bumba::desktop {
namespace {

/// The integral over [0, p] cycles of the unit square wave (+1 for the first half of each cycle,
/// -1 for the second): a triangle that is 0 at every whole cycle.
double SquareIntegral(double cycles) {
  const double fraction = cycles - std::floor(cycles);
  return fraction < 0.5 ? fraction : 1.0 - fraction;
}

}  // namespace

SquareWave::SquareWave(int sample_rate_hz, float amplitude)
    : sample_rate_hz_(sample_rate_hz), amplitude_(amplitude) {}

std::uint64_t SquareWave::SampleAtTick(std::uint64_t tick) const {
  return run_origin_ + SampleAtToneTick(tick, static_cast<std::uint64_t>(sample_rate_hz_));
}

bool SquareWave::StartNextEntry(const EntrySource& next) {
  const std::optional<ToneEntry> entry = next ? next() : std::nullopt;
  if (!entry) {
    busy_.store(false, std::memory_order_release);
    return false;
  }
  if (!busy()) {  // the timer starts again: a new run from this sample
    run_origin_ = position_;
    run_ticks_ = 0;
  }
  entry_ = *entry;
  run_ticks_ += entry_.ticks;
  entry_end_ = SampleAtTick(run_ticks_);
  busy_.store(true, std::memory_order_release);
  return true;
}

void SquareWave::Render(std::span<float> out, const EntrySource& next) {
  std::size_t done = 0;
  while (done < out.size()) {
    if ((!busy() || position_ >= entry_end_) && !StartNextEntry(next)) {
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), 0.0F);
      position_ += out.size() - done;
      return;
    }
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(entry_end_ - position_, out.size() - done));
    RenderTone(out.subspan(done, count));
    done += count;
    position_ += count;
  }
}

void SquareWave::RenderTone(std::span<float> out) {
  if (entry_.frequency_hz == 0) {
    std::fill(out.begin(), out.end(), 0.0F);
    return;
  }
  const double step_cycles = static_cast<double>(entry_.frequency_hz) / sample_rate_hz_;
  double integral_before = SquareIntegral(phase_cycles_);
  for (float& sample : out) {
    const double end_cycles = phase_cycles_ + step_cycles;
    const double integral_after = SquareIntegral(end_cycles);
    // The average of the wave over this sample: the integral's change over the sample's length.
    sample = static_cast<float>(amplitude_ * (integral_after - integral_before) / step_cycles);
    phase_cycles_ = end_cycles - std::floor(end_cycles);
    integral_before = integral_after;
  }
}

}  // namespace bumba::desktop
