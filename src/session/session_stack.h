// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "services/key_queue.h"
#include "services/platform.h"
#include "session/replay_control.h"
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

/// Makes a front-end's viewer of a replay (none: it has no viewer).
using ViewerMaker = std::function<std::unique_ptr<ViewedReplay>(Script script)>;

/// What a front-end's game plays over: its backend, a replay of a script over it when there is
/// one, and a recording of what the game received over that when there is a recorder. A replay
/// that is not recorded plays in the viewer when the front-end has one, which may start the game
/// afresh for a seek back (what was recorded cannot be taken back). The one assembly of the
/// window, the page and the tests.
class SessionStack {
 public:
  /// Stacks the sessions over `backend`, whose key queue is `keys`; `recorder` (which outlives
  /// this) may be null for no recording, `make_viewer` empty for a front-end without a viewer.
  SessionStack(Platform& backend, KeyQueue& keys, std::optional<Script> replay, ReplayClock clock,
               ScriptRecorder* recorder, const ViewerMaker& make_viewer = {});

  /// The platform the game plays over (without a viewer).
  Platform& top() { return *top_; }
  /// Plays the game by `play` over the sessions (in the viewer, as often as it starts it afresh).
  int Play(const ViewedReplay::PlayGame& play) { return viewer_ ? viewer_->Run(play) : play(*top_); }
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
  std::unique_ptr<ViewedReplay> viewer_;
  std::unique_ptr<ReplaySession> replaying_;
  std::unique_ptr<RecordingSession> recording_;
  Platform* top_;
};

}  // namespace bumba
