// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop/square_wave.h"
#include "services/tone_queue.h"

namespace bumba::sdl {

/// The tone output: the tone queue played as a square wave by the audio device's callback, or,
/// with no device (or muted), drained against the wall clock by a timer thread, so the game's
/// timing holds either way. The device is open only while there is something to play: it opens
/// when a tone is queued and closes after a second of silence, which ends the audio thread that
/// would otherwise wake a hundred times a second to render nothing.
class ToneOutput {
 public:
  /// An output for `queue` at `amplitude` (0-1); nothing plays until Start.
  explicit ToneOutput(ToneQueue& queue, float amplitude = desktop::kToneAmplitude);
  ~ToneOutput();
  ToneOutput(const ToneOutput&) = delete;
  ToneOutput& operator=(const ToneOutput&) = delete;

  /// Muted: starts the timer. Otherwise the device opens with the first tone queued.
  void Start(bool mute);
  /// Entries were queued: opens the device (or, with none to be had: said once on stderr, starts
  /// the timer), or wakes the timer thread.
  void Wake();
  /// Closes the device once its callback has rendered a second of silence after the last entry
  /// (so the last tone has long left the device's buffers). Called on the game thread, the only
  /// one that queues tones, while the game waits for a key.
  void CloseWhenSilent();
  /// True while an entry is being played.
  [[nodiscard]] bool busy() const { return wave_ != nullptr && wave_->busy(); }
  /// True while the audio device is open.
  [[nodiscard]] bool device_open() const { return device_ != 0; }
  /// The device went away: carry on with the timer thread.
  void DeviceLost(SDL_AudioDeviceID device);
  /// Frozen, the tone being played stands still where it is (silence comes out) and nothing
  /// more is taken from the queue; unfrozen, it goes on from the very sample it stopped at.
  void Freeze(bool frozen);
  /// Plays at `amplitude` (0-1, 0 for silence) from now on, as the port's menu sets it. An output
  /// started muted, or at level 0, opens the device with the next tone once it is to be heard.
  void SetLevel(float amplitude);

 private:
  static void SDLCALL Callback(void* self, Uint8* stream, int length_bytes);
  bool OpenDevice();
  void StartTimer();
  void RunTimer();

  ToneQueue& queue_;
  float amplitude_ = desktop::kToneAmplitude;
  std::atomic<bool> frozen_ = false;
  std::atomic<float> gain_ = 1.0F;  // the level set since, against amplitude_
  bool timer_for_silence_ = false;  // the timer plays because the output started muted
  desktop::SquareWave::EntrySource pop_;
  std::unique_ptr<desktop::SquareWave> wave_;
  SDL_AudioDeviceID device_ = 0;
  bool audio_initialised_ = false;
  std::atomic<std::uint64_t> silent_samples_ = 0;  // rendered by the callback since the last entry ended
  std::thread timer_;
  std::mutex timer_mutex_;
  std::condition_variable timer_wake_;
  bool timer_stop_ = false;
  bool timer_woken_ = false;
};

}  // namespace bumba::sdl
