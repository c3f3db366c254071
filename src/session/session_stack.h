// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "services/key_queue.h"
#include "services/platform.h"
#include "session/replay_viewer.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "session/sessions.h"

namespace bumba {

/// The clock a replay keeps its script's waits and time marks by: a monotonic clock in
/// milliseconds, and a way to wait for a moment of it (none: time marks are not kept).
struct ReplayClock {
  ReplaySession::Milliseconds now_ms;
  ReplaySession::WaitUntil wait_until;
};

/// What a front-end with a replay viewer gives it: the viewer's side of the front-end, the tone
/// queue, and the start of the game (its language and settings), which each run begins from.
struct ViewerSetup {
  ViewerHost& host;
  ToneQueue& tones;
  const GameState& start;
};

/// What a front-end's game plays over: its backend, a replay of a script over it when there is
/// one, and a recording of what the game received over that when there is a recorder. A replay
/// that is not recorded plays in the viewer when the front-end has one, which may start the game
/// afresh for a seek back (what was recorded cannot be taken back). The one assembly of the
/// window, the page and the tests.
class SessionStack {
 public:
  /// Stacks the sessions over `backend`, whose key queue is `keys`; `recorder` (which outlives
  /// this) may be null for no recording, `viewer` null for a front-end without a viewer.
  SessionStack(Platform& backend, KeyQueue& keys, std::optional<Script> replay, ReplayClock clock,
               ScriptRecorder* recorder, const ViewerSetup* viewer = nullptr);

  /// The platform the game plays over (without a viewer).
  Platform& top() { return *top_; }
  /// Plays the game by `play` over the sessions (in the viewer, as often as it starts it afresh).
  int Play(const ReplayViewer::PlayGame& play) { return viewer_ ? viewer_->Run(play) : play(*top_); }
  /// What the backend watches and stops of the replay: the viewer or the replay; null for none.
  ReplayControl* control() {
    if (viewer_) return viewer_.get();
    return replaying_.get();
  }
  /// True while a replay plays.
  [[nodiscard]] bool replaying() const {
    return (replaying_ && replaying_->active()) || (viewer_ && viewer_->active());
  }

 private:
  std::unique_ptr<ReplayViewer> viewer_;
  std::unique_ptr<ReplaySession> replaying_;
  std::unique_ptr<RecordingSession> recording_;
  Platform* top_;
};

}  // namespace bumba
