// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "frontend/square_wave.h"
#include "services/tone_queue.h"

namespace bumba::sdl {

// The platform-free half of the front-end (frames, pacing, keys, scaling, sound, options).
using namespace frontend;  // NOLINT(google-build-using-namespace)

/// The tone output: the tone queue played as a square wave by the audio device's callback, or,
/// with no device (or muted), drained against the wall clock by a timer thread, so the game's
/// timing holds either way.
class ToneOutput {
 public:
  /// An output for `queue`; nothing plays until Start.
  explicit ToneOutput(ToneQueue& queue);
  ~ToneOutput();
  ToneOutput(const ToneOutput&) = delete;
  ToneOutput& operator=(const ToneOutput&) = delete;

  /// Opens the audio device, or (muted, or none to be had: said once on stderr) starts the timer.
  void Start(bool mute);
  /// Entries were queued: the timer thread wakes up (the device's callback finds them by itself).
  void Wake();
  /// True while an entry is being played.
  [[nodiscard]] bool busy() const { return wave_ != nullptr && wave_->busy(); }
  /// The device went away: carry on with the timer thread.
  void DeviceLost(SDL_AudioDeviceID device);

 private:
  static void SDLCALL Callback(void* self, Uint8* stream, int length_bytes);
  bool OpenDevice();
  void StartTimer();
  void RunTimer();

  ToneQueue& queue_;
  SquareWave::EntrySource pop_;
  std::unique_ptr<SquareWave> wave_;
  SDL_AudioDeviceID device_ = 0;
  std::thread timer_;
  std::mutex timer_mutex_;
  std::condition_variable timer_wake_;
  bool timer_stop_ = false;
  bool timer_woken_ = false;
};

}  // namespace bumba::sdl
