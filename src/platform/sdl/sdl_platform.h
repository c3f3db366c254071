// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "desktop/described_lines.h"
#include "desktop/window_status.h"
#include "frontend/frame.h"
#include "frontend/pacing.h"
#include "frontend/replay_keys.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_video.h"
#include "services/key_queue.h"
#include "services/platform.h"
#include "services/screen_watch.h"
#include "services/services.h"
#include "services/tone_queue.h"
#include "session/replay_control.h"
#include "session/replay_viewer.h"
#include "shell/describe.h"
#include "shell/game_state.h"

namespace bumba::sdl {

using frontend::Nanoseconds;

/// When BUMBA_TRACE_FRAMES names a file, one line per key received and per frame shown, with the
/// monotonic clock in nanoseconds ("key NS", "show NS" as a frame starts, "present NS" when it is
/// up), every time of day the game reads ("clock HH:MM:SS.CC") and every explosion: what the
/// benchmark script measures, and what the end-to-end tests compare with the headless game.
class FrameTrace {
 public:
  /// Opens the file the environment names, if any.
  FrameTrace();
  ~FrameTrace();
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;
  /// Writes one line if tracing.
  void Note(const char* what, Nanoseconds at_ns);
  /// Writes the time of day the game read, if tracing.
  void NoteClock(const TimeOfDay& time);
  /// Writes an explosion of the game ("explosion X Y RADIUS"), if tracing.
  void NoteExplosion(const ExplosionRecord& blast);
  /// Writes where a replay's seek landed and where it was reckoned from ("landing POLL from POLL
  /// MS") and, beside the trace, the picture it showed there as TRACE.landing-N.png (N counting the
  /// landings from 1), if tracing; before the first, the moments of the replay's shots
  /// ("shots MS..."), which Page Up's half second counts from.
  void NoteLanding(const Display& display, const ViewerLanding& landing,
                   const std::vector<std::uint64_t>* shot_ms);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  int landings_ = 0;
};

/// The platform of the windowed game: SDL events feed the key queue, the window shows the display
/// at most once per refresh, pauses sleep against the monotonic clock, the tone output plays.
class SdlPlatform final : public Platform, public ViewerHost {
 public:
  /// What losing the focus does to the game.
  enum class WhenInactive : std::uint8_t { kPlayOn, kFreeze };

  /// A platform over an open window, a started tone output and the two queues.
  SdlPlatform(Window& window, ToneOutput& tone_output, KeyQueue& keys, ToneQueue& tones,
              WhenInactive when_inactive = WhenInactive::kPlayOn);

  // The platform calls, as services/platform.h documents them.
  void BeforePoll(const Display& display) override;
  void Pause(std::uint32_t counts, const Display& display) override;
  void TonesQueued() override;
  void WaitForToneRoom() override;
  void WaitForTonesPlayed() override;
  TimeOfDay LocalTime() override;
  void HoldGame(bool held) override;

  /// The title names the game in the language of its texts.
  void set_language(Language language);
  /// What losing the focus does from now on.
  void set_when_inactive(WhenInactive when_inactive) { when_inactive_ = when_inactive; }

  /// While `replay` is active neither the keyboard nor a gamepad reaches the game (Esc twice stops
  /// the replay; the viewer's keys and buttons work it; Pause, Alt+Enter, F11, F12 and Start work
  /// as ever; the title shows where it stands), and a poll with nothing to do waits at most a
  /// refresh, so the script's polls go on.
  void set_replay(ReplayControl* replay) { replay_ = replay; }
  /// The game's own time in ms: the monotonic clock less what the player
  /// has kept the game frozen so far, the current freeze included. The replay's waits, the viewer
  /// and the recording's marks all count it, so a replay goes on after a freeze from where it stood.
  [[nodiscard]] std::int64_t GameNowMs() const;
  /// Waits, taking events, until the game's own time reads `until_ms` or the replay is stopped or
  /// asks something.
  void WaitUntilMs(std::int64_t until_ms);

  // The viewer's calls, as session/replay_viewer.h documents them.
  std::int64_t ViewerNowMs() override { return GameNowMs(); }
  void ViewerWaitUntilMs(std::int64_t until_ms) override { WaitUntilMs(until_ms); }
  void ViewerShow(const Display& display, const ViewerLanding& landing) override;
  void ViewerStandStill(const Display& display) override;
  void ViewerHoldSound(bool hold) override;
  /// Notes an explosion of the game in the frame trace.
  void NoteExplosion(const ExplosionRecord& blast) { trace_.NoteExplosion(blast); }
  /// Shows a short notice in the window's title for a while, as a screenshot's.
  void ShowNotice(std::string text) { notice_.Show(std::move(text), Now()); }
  /// From now on, at every poll, what the game in `state` shows is said in words on `lines` when it
  /// changes, at the rate a listener follows (--describe); a null `state` says nothing more.
  void Describe(const GameState* state, desktop::DescribedLines* lines) {
    described_ = state;
    described_lines_ = lines;
  }
  /// The line still waiting to be said, said now: the game has ended.
  void FinishDescribing();

 private:
  struct PauseSteps;  // what a pause does here, for frontend::PacePause

  [[nodiscard]] bool Replaying() const { return replay_ != nullptr && replay_->active(); }
  void HandleReplayKey(const SDL_KeyboardEvent& event);
  void HandlePadEvent(const SDL_Event& event);
  static Nanoseconds Now();
  [[nodiscard]] Nanoseconds GameNow() const;
  void DrainEvents();
  void WaitForEvent(Nanoseconds until_ns);
  void SleepUntil(Nanoseconds until_ns);
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void SetFrozen(bool frozen);
  void WaitWhileFrozen();
  void UpdateStatus();
  void Show(const Display& display);
  void SaveScreenshot();
  void ThrowIfClosed() const;
  void SayWhenDue();

  Window& window_;
  ToneOutput& tone_output_;
  KeyQueue& keys_;
  ToneQueue& tones_;
  KeyboardInput keyboard_{};
  GamepadInput gamepad_{};
  FrameTrace trace_{};
  frontend::FramePacer pacer_;
  frontend::PauseClock pause_clock_;
  std::unique_ptr<ScreenSnapshot> shown_ = std::make_unique<ScreenSnapshot>();
  std::unique_ptr<SettleDetector> settle_ = std::make_unique<SettleDetector>();
  const Display* display_ = nullptr;  // the game's one display, as last handed in
  bool closed_ = false;
  bool redraw_ = false;
  bool first_frame_shown_ = false;
  WhenInactive when_inactive_ = WhenInactive::kPlayOn;
  bool frozen_ = false;  // the Pause key (or the lost focus) froze the game
  bool held_ = false;    // the port's menu is open over the game
  Language language_ = Language::kRussian;
  bool frozen_by_focus_ = false;  // ... and the focus coming back goes on
  bool sound_held_ = false;       // the replay's viewer holds the sound
  bool waiting_frozen_ = false;   // inside WaitWhileFrozen
  Nanoseconds frozen_ns_ = 0;     // time spent frozen so far: the game's own time skips it
  Nanoseconds frozen_since_ = 0;  // when the freeze being waited out began
  desktop::TitleNotice notice_{};
  desktop::PointerIdle pointer_{};
  ReplayControl* replay_ = nullptr;
  frontend::ReplayStopKeys replay_keys_;
  const GameState* described_ = nullptr;  // the game said in words, if any
  desktop::DescribedLines* described_lines_ = nullptr;
  SpokenDescriber describer_;
};

}  // namespace bumba::sdl
