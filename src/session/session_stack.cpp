// SPDX-License-Identifier: MIT
#include "session/session_stack.h"

#include <utility>

namespace bumba {

// Builds the chain from the backend outward, each session wrapping the current top, so the
// recorder sits outermost and notes the keys and times a replay supplies. When a viewer takes the
// script, nothing is stacked and top_ stays the backend.
SessionStack::SessionStack(Platform& backend, KeyQueue& keys, std::optional<Script> replay, ReplayClock clock,
                           ScriptRecorder* recorder, const ViewerMaker& make_viewer)
    : top_(&backend) {
  if (replay && recorder == nullptr && make_viewer) {
    viewer_ = make_viewer(std::move(*replay));
    return;
  }
  if (replay) {
    replaying_ = std::make_unique<ReplaySession>(*top_, keys, std::move(*replay), std::move(clock.now_ms),
                                                 std::move(clock.wait_until));
    top_ = replaying_.get();
  }
  if (recorder != nullptr) {
    recording_ = std::make_unique<RecordingSession>(*top_, keys, *recorder);
    top_ = recording_.get();
  }
}

}  // namespace bumba
