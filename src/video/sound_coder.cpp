// SPDX-License-Identifier: MIT
#include "video/sound_coder.h"

#include <opus.h>

#include <algorithm>

namespace bumba::video {

// Turns a stream of float samples into 20 ms Opus packets and describes that stream for a file.
// Create sets up the libopus encoder and reads its lookahead, from which Header and delay_ns both
// derive. Add gathers samples in pending_ and codes each full 960 of them; Finish pads and codes
// the rest, so it belongs after the last Add. Both go through CodePacket, which hands the sink the
// bytes and their time.
struct SoundCoder::Codec {
  OpusEncoder* encoder = nullptr;
};

namespace {

/// The bit rate: a square wave's many harmonics stay clean at it.
constexpr int kBitsPerSecond = 64000;
/// The largest packet libopus writes (its own recommendation).
constexpr std::size_t kLargestPacket = 4000;

}  // namespace

std::unique_ptr<SoundCoder> SoundCoder::Create(std::string& error) {
  int status = OPUS_OK;
  auto codec = std::make_unique<Codec>();
  codec->encoder = opus_encoder_create(kSoundRateHz, 1, OPUS_APPLICATION_AUDIO, &status);
  opus_int32 lookahead = 0;
  if (status == OPUS_OK) status = opus_encoder_ctl(codec->encoder, OPUS_SET_BITRATE(kBitsPerSecond));
  if (status == OPUS_OK) status = opus_encoder_ctl(codec->encoder, OPUS_SET_COMPLEXITY(10));
  if (status == OPUS_OK) status = opus_encoder_ctl(codec->encoder, OPUS_GET_LOOKAHEAD(&lookahead));
  // Each step above runs only while status is still OPUS_OK, so this one check covers them all. An
  // encoder made before a later step failed is destroyed here, as no SoundCoder exists yet to do
  // it.
  if (status != OPUS_OK) {
    error = std::string("libopus: ") + opus_strerror(status);
    if (codec->encoder != nullptr) opus_encoder_destroy(codec->encoder);
    return nullptr;
  }
  return std::unique_ptr<SoundCoder>(new SoundCoder(std::move(codec), lookahead));
}

SoundCoder::SoundCoder(std::unique_ptr<Codec> codec, int lookahead)
    : codec_(std::move(codec)), lookahead_(lookahead), packet_(kLargestPacket) {}

SoundCoder::~SoundCoder() { opus_encoder_destroy(codec_->encoder); }

bool SoundCoder::Add(std::span<const float> samples, const CodedSink& sink) {
  pending_.insert(pending_.end(), samples.begin(), samples.end());
  bool ok = true;
  while (ok && pending_.size() >= kPacketSamples) {
    ok = CodePacket(sink);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(kPacketSamples));
  }
  return ok;
}

bool SoundCoder::Finish(const CodedSink& sink) {
  if (pending_.empty()) return true;
  // Opus codes only fixed frame lengths, so 100 samples left over become 960, the last 860 of them
  // silent.
  pending_.resize(kPacketSamples, 0.0F);
  const bool ok = CodePacket(sink);
  pending_.clear();
  return ok;
}

bool SoundCoder::CodePacket(const CodedSink& sink) {
  const opus_int32 bytes =
      opus_encode_float(codec_->encoder, pending_.data(), static_cast<int>(kPacketSamples), packet_.data(),
                        static_cast<opus_int32>(packet_.size()));
  if (bytes < 0) {
    error_ = std::string("libopus: ") + opus_strerror(bytes);
    return false;
  }
  // Time comes from the packets coded so far: the one with packets_ at 3 starts at 3 * 1000 * 960
  // / 48000 = 60 ms. The bytes lie in packet_, which the next packet overwrites, so a sink must
  // copy what it keeps.
  sink(packets_ * 1000 * kPacketSamples / kSoundRateHz, true,
       std::span<const std::uint8_t>(packet_.data(), static_cast<std::size_t>(bytes)));
  ++packets_;
  return true;
}

std::vector<std::uint8_t> SoundCoder::Header() const {
  // OpusHead: version 1, one channel, the samples to drop, the input's rate, no gain, mono/stereo.
  std::vector<std::uint8_t> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1};
  const auto skip = static_cast<std::uint16_t>(lookahead_);
  // OpusHead is little-endian, unlike the EBML around it: the rate 48000 (0xBB80) below goes out
  // as 80 BB 00 00.
  head.push_back(static_cast<std::uint8_t>(skip & 0xFFU));
  head.push_back(static_cast<std::uint8_t>(skip >> 8U));
  for (int shift = 0; shift < 32; shift += 8) {
    head.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(kSoundRateHz) >> shift) & 0xFFU));
  }
  head.insert(head.end(), {0, 0, 0});
  return head;
}

std::uint64_t SoundCoder::delay_ns() const {
  return static_cast<std::uint64_t>(lookahead_) * 1000000000ULL / kSoundRateHz;
}

}  // namespace bumba::video
