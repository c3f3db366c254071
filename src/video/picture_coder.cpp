// SPDX-License-Identifier: MIT
#include "video/picture_coder.h"

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>

namespace bumba::video {

// Turns pictures of palette indices into VP9 frames with libvpx. Create sets up the encoder, and
// the constructor works out the luma and the two colour differences of each palette entry once.
// For each picture, Add fills `planes_` from those tables, decides whether a key frame is due,
// encodes, and lets Drain pass the coded frames to the caller's sink; Flush ends the stream the
// same way, without a picture. Pictures must come in time order, since the key frame test
// subtracts the last key's time from the new picture's.
struct PictureCoder::Codec {
  vpx_codec_ctx_t context{};
  // Set once libvpx has initialised `context`; the destructor releases the context only then.
  bool open = false;
  vpx_image_t image{};
  std::uint64_t last_key_ms = 0;
  bool keyed = false;
};

namespace {

/// A key frame at least this often, so that a player can seek.
constexpr std::uint64_t kKeyEveryMs = 10000;

std::uint8_t Clamped(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The detail may be null, and a string cannot be built from null, so it is tested first.
std::string CodecError(vpx_codec_ctx_t& context) {
  const char* detail = vpx_codec_error_detail(&context);
  return std::string(vpx_codec_error(&context)) + (detail != nullptr ? std::string(": ") + detail : "");
}

}  // namespace

std::unique_ptr<PictureCoder> PictureCoder::Create(int width, int height, const Palette& palette,
                                                   std::string& error) {
  vpx_codec_iface_t* const vp9 = vpx_codec_vp9_cx();
  vpx_codec_enc_cfg_t config{};
  // Each 2 x 2 block of pixels shares one sample of each colour difference, so both sides must be
  // even.
  if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0 ||
      vpx_codec_enc_config_default(vp9, &config, 0) != VPX_CODEC_OK) {
    error = "no VP9 coder for " + std::to_string(width) + " x " + std::to_string(height);
    return nullptr;
  }
  config.g_w = static_cast<unsigned>(width);
  config.g_h = static_cast<unsigned>(height);
  config.g_timebase = {1, 1000};  // times in milliseconds
  config.g_lag_in_frames = 0;     // each frame out as it goes in: memory stays flat
  config.g_threads = 4;
  config.g_pass = VPX_RC_ONE_PASS;
  config.kf_mode = VPX_KF_DISABLED;  // key frames every kKeyEveryMs of game time, not of frames
  config.g_error_resilient = 0;
  auto codec = std::make_unique<Codec>();
  if (vpx_codec_enc_init(&codec->context, vp9, &config, 0) != VPX_CODEC_OK) {
    error = CodecError(codec->context);
    return nullptr;
  }
  codec->open = true;
  // The chain stops at the first refused setting, so the error read below is about that one. The
  // colour space and range only describe the data to a player: they must match the formulas in the
  // constructor, or the colours come out shifted.
  const bool set =
      vpx_codec_control(&codec->context, VP9E_SET_LOSSLESS, 1) == VPX_CODEC_OK &&
      vpx_codec_control(&codec->context, VP8E_SET_CPUUSED, 8) == VPX_CODEC_OK &&
      vpx_codec_control(&codec->context, VP9E_SET_TUNE_CONTENT, VP9E_CONTENT_SCREEN) == VPX_CODEC_OK &&
      vpx_codec_control(&codec->context, VP9E_SET_ROW_MT, 1) == VPX_CODEC_OK &&
      vpx_codec_control(&codec->context, VP9E_SET_COLOR_SPACE, VPX_CS_BT_601) == VPX_CODEC_OK &&
      vpx_codec_control(&codec->context, VP9E_SET_COLOR_RANGE, VPX_CR_STUDIO_RANGE) == VPX_CODEC_OK;
  if (!set) {
    // The message is read before the context goes. No PictureCoder owns the codec yet, and Codec
    // has no destructor of its own, so the context is released by hand here.
    error = CodecError(codec->context);
    vpx_codec_destroy(&codec->context);
    return nullptr;
  }
  return std::unique_ptr<PictureCoder>(new PictureCoder(std::move(codec), width, height, palette));
}

PictureCoder::PictureCoder(std::unique_ptr<Codec> codec, int width, int height, const Palette& palette)
    : codec_(std::move(codec)),
      width_(width),
      height_(height),
      planes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 / 2) {
  // BT.601 in studio range, as players assume a picture without other colour data to be.
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const double r = ScaleLevelTo8Bits(palette[i].red);
    const double g = ScaleLevelTo8Bits(palette[i].green);
    const double b = ScaleLevelTo8Bits(palette[i].blue);
    // White (255, 255, 255) gives luma 16 + 219 = 235 and 128 for both differences; pure red gives
    // 81, 90 and 240.
    luma_[i] = Clamped(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
    blue_[i] = Clamped(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
    red_[i] = Clamped(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
  }
  // The image points into `planes_` without copying, so the vector must not be resized. Alignment
  // 1 leaves no padding between rows, which is the layout Add writes: at 640 x 400, luma starts at
  // 0, blue at 256000 and red at 320000.
  vpx_img_wrap(&codec_->image, VPX_IMG_FMT_I420, static_cast<unsigned>(width), static_cast<unsigned>(height),
               1, planes_.data());
}

PictureCoder::~PictureCoder() {
  if (codec_->open) vpx_codec_destroy(&codec_->context);
}

bool PictureCoder::Add(std::span<const std::uint8_t> indices, std::uint64_t time_ms,
                       std::uint32_t duration_ms, const CodedSink& sink) {
  const auto width = static_cast<std::size_t>(width_);
  const auto height = static_cast<std::size_t>(height_);
  if (indices.size() != width * height) return false;
  std::uint8_t* const luma = planes_.data();
  std::uint8_t* const blue = luma + width * height;
  std::uint8_t* const red = blue + width * height / 4;
  for (std::size_t i = 0; i < width * height; ++i) luma[i] = luma_[indices[i]];
  // Each colour difference is the mean of its four pixels': one colour's own where they agree.
  for (std::size_t y = 0; y < height / 2; ++y) {
    for (std::size_t x = 0; x < width / 2; ++x) {
      const std::size_t at = 2 * y * width + 2 * x;
      const std::uint8_t four[4] = {indices[at], indices[at + 1], indices[at + width],
                                    indices[at + width + 1]};
      // Adding 2 before the division rounds to the nearest: four values of 90 give 362 / 4 = 90,
      // and three of 90 with one of 92 give 364 / 4 = 91.
      const auto mean = [&four](const std::array<std::uint8_t, 256>& table) {
        return static_cast<std::uint8_t>(
            (table[four[0]] + table[four[1]] + table[four[2]] + table[four[3]] + 2) / 4);
      };
      blue[y * width / 2 + x] = mean(blue_);
      red[y * width / 2 + x] = mean(red_);
    }
  }
  vpx_enc_frame_flags_t flags = 0;
  // The first picture is a key frame. After that the time is checked only when a picture arrives:
  // with a key at 0 and pictures at 9000 and 12000, the next key is at 12000, and another is due
  // from 22000.
  if (!codec_->keyed || time_ms - codec_->last_key_ms >= kKeyEveryMs) {
    flags = VPX_EFLAG_FORCE_KF;
    codec_->keyed = true;
    codec_->last_key_ms = time_ms;
  }
  // libvpx refuses a picture that lasts no time, so the duration is at least 1 ms.
  if (vpx_codec_encode(&codec_->context, &codec_->image, static_cast<vpx_codec_pts_t>(time_ms),
                       std::max<std::uint32_t>(duration_ms, 1), flags, VPX_DL_REALTIME) != VPX_CODEC_OK) {
    error_ = CodecError(codec_->context);
    return false;
  }
  return Drain(sink);
}

bool PictureCoder::Flush(const CodedSink& sink) {
  // A null picture tells the encoder that no more will follow.
  if (vpx_codec_encode(&codec_->context, nullptr, 0, 1, 0, VPX_DL_REALTIME) != VPX_CODEC_OK) {
    error_ = CodecError(codec_->context);
    return false;
  }
  return Drain(sink);
}

// The bytes belong to libvpx and may be gone after the next encode, so the sink must use or copy
// them before it returns.
bool PictureCoder::Drain(const CodedSink& sink) {
  vpx_codec_iter_t iterator = nullptr;
  while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&codec_->context, &iterator)) {
    if (packet->kind != VPX_CODEC_CX_FRAME_PKT) continue;
    sink(static_cast<std::uint64_t>(packet->data.frame.pts),
         (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0,
         std::span(static_cast<const std::uint8_t*>(packet->data.frame.buf), packet->data.frame.sz));
  }
  return true;
}

}  // namespace bumba::video
