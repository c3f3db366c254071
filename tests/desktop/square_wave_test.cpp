// SPDX-License-Identifier: MIT
#include "desktop/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

namespace bumba::desktop {
namespace {

constexpr int kRate = 48000;
constexpr float kA = kToneAmplitude;

// A stand-in for the tone queue: entries handed out in order.
struct Entries {
  std::deque<ToneEntry> waiting;
  SquareWave::EntrySource source() {
    return [this]() -> std::optional<ToneEntry> {
      if (waiting.empty()) return std::nullopt;
      const ToneEntry entry = waiting.front();
      waiting.pop_front();
      return entry;
    };
  }
};

std::vector<float> RenderAll(SquareWave& wave, Entries& entries, std::size_t total, std::size_t chunk) {
  std::vector<float> out(total);
  const auto source = entries.source();
  for (std::size_t at = 0; at < total; at += chunk) {
    wave.Render(std::span<float>(out).subspan(at, std::min(chunk, total - at)), source);
  }
  return out;
}

// Lengths of the runs of sounding (non-zero) and silent samples, in order.
std::vector<std::size_t> Runs(const std::vector<float>& samples) {
  std::vector<std::size_t> runs;
  bool sounding = samples.empty() || samples[0] != 0.0F;
  std::size_t length = 0;
  for (const float s : samples) {
    if ((s != 0.0F) != sounding) {
      runs.push_back(length);
      sounding = !sounding;
      length = 0;
    }
    ++length;
  }
  runs.push_back(length);
  return runs;
}

TEST(SquareWave, EntriesEndOnTheWholeSampleOfTheirTickSoFractionsCarryOn) {
  // SelectBeep twice: 196 Hz for 52 ticks, 7 silent ticks. 52 ticks are 4284.18 samples at 48 kHz,
  // 59 are 4860.81: the gap ends on sample 4860 (576 samples), and the second beep, ending at tick
  // 111 (9145.35), takes 4285 samples: the fractions are carried on, not dropped per entry.
  SquareWave wave(kRate);
  Entries entries{{{196, 52}, {0, 7}, {196, 52}}};
  const auto runs = Runs(RenderAll(wave, entries, 12000, 512));
  ASSERT_EQ(runs.size(), 4U);
  EXPECT_EQ(runs[0], 4284U);
  EXPECT_EQ(runs[1], 576U);
  EXPECT_EQ(runs[2], 4285U);
  EXPECT_EQ(runs[3], 12000U - 9145U);
}

TEST(SquareWave, AThousandBeepsDoNotDrift) {
  // 1000 x 59 ticks = 4860898.002 samples; rounding each entry on its own would lose 898 of them.
  SquareWave wave(kRate);
  Entries entries;
  for (int i = 0; i < 1000; ++i) {
    entries.waiting.push_back({349, 52});
    entries.waiting.push_back({0, 7});
  }
  entries.waiting.push_back({349, 1});  // a marker: sounds from the end of the thousandth beep
  const auto samples = RenderAll(wave, entries, 4860898 + 100, 512);
  EXPECT_EQ(samples[4860897], 0.0F);
  EXPECT_NE(samples[4860898], 0.0F);
}

TEST(SquareWave, OutputDoesNotDependOnTheBufferSize) {
  // Phase and entry boundaries are the stream's, not the callback's: any buffer size, same samples.
  const std::vector<ToneEntry> tones = {{699, 21}, {0, 3}, {220, 52}, {220, 7}, {0, 7}, {196, 52}};
  std::vector<std::vector<float>> outputs;
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{512}, std::size_t{4096}}) {
    SquareWave wave(kRate);
    Entries entries{{tones.begin(), tones.end()}};
    outputs.push_back(RenderAll(wave, entries, 16000, chunk));
  }
  for (std::size_t i = 1; i < outputs.size(); ++i) EXPECT_EQ(outputs[i], outputs[0]) << "chunking " << i;
}

TEST(SquareWave, PhaseRunsOnAcrossEntries) {
  // Two back-to-back entries of one frequency are one unbroken wave.
  SquareWave split(kRate);
  Entries two{{{220, 30}, {220, 29}}};
  SquareWave whole(kRate);
  Entries one{{{220, 59}}};
  EXPECT_EQ(RenderAll(split, two, 6000, 512), RenderAll(whole, one, 6000, 512));
}

TEST(SquareWave, EachSampleIsTheAverageOfTheIdealWaveOverItsPeriod) {
  // 18 kHz at 48 kHz: 3/8 of a cycle per sample. Sample 0 covers [0, 3/8] (all high), sample 1
  // [3/8, 6/8] (1/8 high, 2/8 low), sample 2 [6/8, 9/8] (2/8 low, 1/8 high), sample 3 [1/8, 4/8].
  SquareWave wave(kRate);
  Entries entries{{{18000, 10}}};
  const auto s = RenderAll(wave, entries, 4, 4);
  EXPECT_FLOAT_EQ(s[0], kA);
  EXPECT_FLOAT_EQ(s[1], -kA / 3);
  EXPECT_FLOAT_EQ(s[2], -kA / 3);
  EXPECT_FLOAT_EQ(s[3], kA);
}

TEST(SquareWave, ToneSoundsAtItsFrequencyAndLevelAndSilenceIsZero) {
  SquareWave wave(kRate);
  Entries entries{{{196, 582}, {0, 100}}};  // about one second of 196 Hz, then silence
  const auto samples = RenderAll(wave, entries, 60000, 512);
  const std::size_t tone_end = 582ULL * 2048 * kRate / 1193182;
  int sign_changes = 0;
  double energy = 0;
  float peak = 0;
  for (std::size_t i = 0; i < tone_end; ++i) {
    energy += double{samples[i]} * samples[i];
    peak = std::max(peak, std::fabs(samples[i]));
    if (i > 0 && (samples[i] >= 0) != (samples[i - 1] >= 0)) ++sign_changes;
  }
  const double seconds = static_cast<double>(tone_end) / kRate;
  EXPECT_NEAR(sign_changes / (2 * seconds), 196.0, 1.0);
  EXPECT_NEAR(10 * std::log10(energy / static_cast<double>(tone_end)), -14.0, 0.2);  // dBFS
  EXPECT_LE(peak, kA);
  for (std::size_t i = tone_end; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0.0F) << i;
}

TEST(SquareWave, StoppedTimerStartsTheNextEntryAtTheNextBuffer) {
  SquareWave wave(kRate);
  Entries entries{{{196, 2}}};
  const auto source = entries.source();
  std::vector<float> buffer(512);
  wave.Render(buffer, source);
  EXPECT_FALSE(wave.busy());  // two ticks (164 samples) played out within the buffer
  wave.Render(buffer, source);
  EXPECT_EQ(buffer, std::vector<float>(512, 0.0F));

  entries.waiting.push_back({196, 2});
  wave.Render(buffer, source);
  EXPECT_FLOAT_EQ(std::fabs(buffer[0]), kA);  // sounds from the buffer's first sample
  EXPECT_EQ(Runs(buffer)[0], 164U);
}

TEST(SquareWave, BusyUntilTheLastEntryHasPlayedOut) {
  SquareWave wave(kRate);
  Entries entries{{{349, 52}, {0, 7}}};
  const auto source = entries.source();
  std::vector<float> buffer(4000);
  wave.Render(buffer, source);
  EXPECT_TRUE(wave.busy());
  EXPECT_TRUE(entries.waiting.size() == 1);  // the gap still waits: the beep is not over yet
  wave.Render(buffer, source);
  EXPECT_FALSE(wave.busy());
  EXPECT_EQ(wave.samples_rendered(), 8000U);
}

}  // namespace
}  // namespace bumba::desktop
