// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace bumba::sdl {
namespace {
constexpr int kSampleRateHz = 48000;
constexpr Uint16 kBufferFrames = 512;
constexpr auto kTimerStep = std::chrono::milliseconds(1);  // well under one ToneTick
}  // namespace

ToneOutput::ToneOutput(ToneQueue& queue, float amplitude)
    : queue_(queue), amplitude_(amplitude), pop_([this] { return queue_.Pop(); }) {}

ToneOutput::~ToneOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  {
    const std::lock_guard lock(timer_mutex_);
    timer_stop_ = true;
  }
  timer_wake_.notify_all();
  if (timer_.joinable()) timer_.join();
}

void ToneOutput::Start(bool mute) {
  if (!mute) return;
  timer_for_silence_ = true;
  StartTimer();
}

void ToneOutput::SetLevel(float amplitude) {
  if (amplitude > 0 && timer_for_silence_) {
    // Started silent: the timer gives way to the device, which the next tone opens at this level.
    {
      const std::lock_guard lock(timer_mutex_);
      timer_stop_ = true;
    }
    timer_wake_.notify_all();
    if (timer_.joinable()) timer_.join();
    timer_stop_ = false;
    timer_for_silence_ = false;
    amplitude_ = amplitude;
    wave_.reset();
  }
  gain_.store(amplitude_ > 0 ? amplitude / amplitude_ : 0.0F, std::memory_order_release);
}

bool ToneOutput::OpenDevice() {
  if (!audio_initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audio_initialised_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = wave_ != nullptr ? wave_->sample_rate_hz() : kSampleRateHz;  // the rate it had before
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = &ToneOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) return false;
  // The generator carries on where it stopped (nothing was playing); a new rate needs a new one.
  if (wave_ == nullptr || wave_->sample_rate_hz() != have.freq) {
    wave_ = std::make_unique<desktop::SquareWave>(have.freq, amplitude_);
  }
  silent_samples_.store(0, std::memory_order_relaxed);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SDLCALL ToneOutput::Callback(void* self, Uint8* stream, int length_bytes) {
  auto* output = static_cast<ToneOutput*>(self);
  const std::span<float> samples(reinterpret_cast<float*>(stream),
                                 static_cast<std::size_t>(length_bytes) / sizeof(float));
  if (output->frozen_.load(std::memory_order_acquire)) {
    std::fill(samples.begin(), samples.end(), 0.0F);
    return;
  }
  output->wave_->Render(samples, output->pop_);
  const float gain = output->gain_.load(std::memory_order_acquire);
  if (gain != 1.0F) {
    for (float& sample : samples) sample *= gain;
  }
  if (output->wave_->busy()) {
    output->silent_samples_.store(0, std::memory_order_release);
  } else {
    output->silent_samples_.fetch_add(samples.size(), std::memory_order_acq_rel);
  }
}

void ToneOutput::CloseWhenSilent() {
  if (device_ == 0 || queue_.size() > 0 || busy()) return;
  // The callback only ever pops entries, and nothing is queued but on this thread: once it has
  // rendered a second of silence with the queue empty, it has nothing left to do.
  const auto second = static_cast<std::uint64_t>(wave_->sample_rate_hz());
  if (silent_samples_.load(std::memory_order_acquire) < second) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void ToneOutput::DeviceLost(SDL_AudioDeviceID device) {
  if (device == 0 || device != device_) return;
  std::fputs("bumbarabanovka: the audio device went away; playing without sound\n", stderr);
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  StartTimer();
}

void ToneOutput::Wake() {
  if (!timer_.joinable()) {
    if (device_ != 0 || OpenDevice()) return;  // an open device's callback finds the entries
    std::fprintf(stderr, "bumbarabanovka: no audio device (%s); playing without sound\n", SDL_GetError());
    StartTimer();
  }
  {
    const std::lock_guard lock(timer_mutex_);
    timer_woken_ = true;
  }
  timer_wake_.notify_one();
}

void ToneOutput::Freeze(bool frozen) {
  {
    const std::lock_guard lock(timer_mutex_);
    frozen_.store(frozen, std::memory_order_release);
    timer_woken_ = true;
  }
  timer_wake_.notify_one();
}

void ToneOutput::StartTimer() {
  // The generator outlives a lost device's callback: CloseAudioDevice has stopped it already.
  if (wave_ == nullptr) wave_ = std::make_unique<desktop::SquareWave>(kSampleRateHz, amplitude_);
  timer_ = std::thread([this] { RunTimer(); });
}

void ToneOutput::RunTimer() {
  using Clock = std::chrono::steady_clock;
  std::array<float, 256> scratch{};
  const auto rate = static_cast<std::uint64_t>(wave_->sample_rate_hz());
  Clock::time_point origin = Clock::now();
  std::uint64_t origin_samples = wave_->samples_rendered();
  bool stood_still = true;  // the wave had nothing to play when last looked at
  std::unique_lock lock(timer_mutex_);
  while (!timer_stop_) {
    if (frozen_.load(std::memory_order_acquire)) {
      timer_wake_.wait(lock, [&] { return timer_stop_ || !frozen_.load(std::memory_order_acquire); });
      origin = Clock::now();  // unfrozen: go on from the sample it stood at
      origin_samples = wave_->samples_rendered();
      continue;
    }
    if (!wave_->busy() && queue_.size() == 0) {
      // Stopped timer: sleep until PlayTones queues something.
      timer_wake_.wait(lock, [&] { return timer_stop_ || timer_woken_; });
      timer_woken_ = false;
      stood_still = true;
      continue;
    }
    lock.unlock();
    const bool restarting = stood_still;
    if (restarting) {  // the timer starts again: play from this moment on
      origin = Clock::now();
      origin_samples = wave_->samples_rendered();
      stood_still = false;
    }
    const auto elapsed_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count();
    std::uint64_t due = origin_samples + static_cast<std::uint64_t>(elapsed_ns) * rate / 1'000'000'000U;
    if (restarting) due = std::max(due, origin_samples + 1);  // take the first entry now
    while (wave_->samples_rendered() < due) {
      const auto count =
          static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), due - wave_->samples_rendered()));
      wave_->Render(std::span<float>(scratch.data(), count), pop_);
    }
    if (!wave_->busy()) stood_still = true;
    std::this_thread::sleep_for(kTimerStep);
    lock.lock();
  }
}

}  // namespace bumba::sdl
