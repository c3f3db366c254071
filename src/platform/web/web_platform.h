// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/frame.h"
#include "frontend/gamepad_keys.h"
#include "frontend/pacing.h"
#include "frontend/replay_keys.h"
#include "frontend/sharp_scaler.h"
#include "page/tone_schedule.h"
#include "services/display.h"
#include "services/key_queue.h"
#include "services/platform.h"
#include "services/screen_watch.h"
#include "services/tone_queue.h"
#include "session/replay_control.h"
#include "session/replay_viewer.h"
#include "shell/describe.h"
#include "shell/game_state.h"

namespace bumba::web {

using frontend::Nanoseconds;

/// The platform in a web page. The game runs on the page's only thread and blocks by sleeping
/// (the one asynchronous import: the page runs on meanwhile); a key press cuts a sleep short. Keys
/// come from the page's queue of key events, the picture goes to the canvas through the sharp
/// scaler, tone entries go to the page's audio clock through a tone schedule of our own.
class WebPlatform final : public Platform, public ViewerHost {
 public:
  /// A platform over the two queues the services share with it.
  WebPlatform(KeyQueue& keys, ToneQueue& tones);

  // The platform calls, as services/platform.h documents them.
  void BeforePoll(const Display& display) override;
  void Pause(std::uint32_t counts, const Display& display) override;
  void TonesQueued() override;
  void WaitForToneRoom() override;
  void WaitForTonesPlayed() override;
  TimeOfDay LocalTime() override;
  void HoldGame(bool held) override;

  /// How the picture fills the canvas from the next frame on.
  void set_fit(const frontend::PictureFit& fit) {
    scaler_.set_fit(fit);
    redraw_ = true;
  }

  /// While `replay` is active the player's keys do not reach the game (Esc twice stops the replay;
  /// the viewer's keys, buttons and the page's timeline work it; full screen and the screenshot
  /// work as ever), a poll with nothing to do waits only a refresh, and the page is told when it
  /// begins and ends and where it stands.
  void set_replay(ReplayControl* replay) { replay_ = replay; }
  /// Waits, taking the page's events, until the game's own time (the page's clock less what the
  /// player kept the game frozen) reads `until_ms`, or less long if the replay is stopped or asks
  /// something.
  void WaitUntilMs(std::int64_t until_ms);
  /// At every poll the page is told in words what the game in `state` shows, when that changed.
  void set_described(const GameState* state) { described_ = state; }

  // The viewer's calls, as session/replay_viewer.h documents them.
  std::int64_t ViewerNowMs() override;
  void ViewerWaitUntilMs(std::int64_t until_ms) override { WaitUntilMs(until_ms); }
  void ViewerShow(const Display& display, const ViewerLanding& landing) override;
  void ViewerStandStill(const Display& display) override;
  void ViewerHoldSound(bool hold) override { sound_held_ = hold; }

 private:
  struct PauseSteps;  // what a pause does here, for frontend::PacePause

  [[nodiscard]] bool Replaying() const { return replay_ != nullptr && replay_->active(); }
  void TellReplaying();
  void TellViewer();
  void TakeEvents();
  void TakeKey(const int* event);
  void TakePad(const int* event);
  void PumpPadRepeat();
  void PumpTones();
  void SleepUntil(Nanoseconds until_ns);
  void Nap(Nanoseconds until_ns);
  void Speak(const std::string& line);
  void SpeakWhenDue();
  void Show(const Display& display);
  void SaveScreenshot();

  KeyQueue& keys_;
  ToneQueue& tones_;
  const Display* display_ = nullptr;
  frontend::FramePacer pacer_;
  frontend::PauseClock pause_clock_;
  page::ToneSchedule tone_schedule_;
  frontend::SharpScaler scaler_;
  frontend::GamepadKeys pad_;
  std::unique_ptr<ScreenSnapshot> shown_;
  std::unique_ptr<SettleDetector> settle_;
  std::unique_ptr<PixelBuffer> indices_;
  // The canvas's pixels: the scaler writes every one of a new size before it is shown, so they are
  // never filled first (in the page a fill of the whole canvas delays the first frame).
  std::unique_ptr<std::uint32_t[]> canvas_;
  int canvas_w_ = 0;
  int canvas_h_ = 0;
  bool redraw_ = true;
  ReplayControl* replay_ = nullptr;
  frontend::ReplayStopKeys replay_keys_;
  bool told_replaying_ = false;  // what the page was last told: a replay plays
  const GameState* described_ = nullptr;
  SpokenDescriber describer_;
  bool sound_held_ = false;     // the replay's viewer holds the tones back
  ViewerStatus told_status_{};  // ... and where it stands
  bool told_shots_ = false;
};

}  // namespace bumba::web
