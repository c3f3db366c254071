// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "video/picture_coder.h"

namespace bumba::video {

/// The sound's sample rate: Opus codes at 48 kHz.
inline constexpr int kSoundRateHz = 48000;

/// Codes one channel of 48 kHz samples as Opus through libopus, 20 ms a packet.
class SoundCoder {
 public:
  /// A coder; null (and `error` says why) if libopus cannot make one.
  static std::unique_ptr<SoundCoder> Create(std::string& error);
  ~SoundCoder();
  SoundCoder(const SoundCoder&) = delete;
  SoundCoder& operator=(const SoundCoder&) = delete;

  /// Samples in one packet.
  static constexpr std::size_t kPacketSamples = kSoundRateHz / 50;

  /// Takes the next samples; each whole packet's worth goes to `sink` coded, timed from the first
  /// sample. False (and error()) if libopus failed.
  bool Add(std::span<const float> samples, const CodedSink& sink);
  /// Codes what is left, padded with silence to a whole packet; false (and error()) on failure.
  bool Finish(const CodedSink& sink);
  /// The stream's header for the file (OpusHead).
  [[nodiscard]] std::vector<std::uint8_t> Header() const;
  /// The samples a decoder drops at the start, in nanoseconds.
  [[nodiscard]] std::uint64_t delay_ns() const;
  /// What libopus said when it failed.
  [[nodiscard]] const std::string& error() const { return error_; }

  /// The coder's state in libopus.
  struct Codec;

 private:
  SoundCoder(std::unique_ptr<Codec> codec, int lookahead);
  bool CodePacket(const CodedSink& sink);

  std::unique_ptr<Codec> codec_;
  int lookahead_ = 0;  // samples the decoder's output lags its input
  std::vector<float> pending_;
  std::uint64_t packets_ = 0;
  std::vector<std::uint8_t> packet_;
  std::string error_;
};

}  // namespace bumba::video
