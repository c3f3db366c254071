// SPDX-License-Identifier: MIT
#include "session/session_stack.h"

#include <utility>

namespace bumba {

SessionStack::SessionStack(Platform& backend, KeyQueue& keys, std::optional<Script> replay, ReplayClock clock,
                           ScriptRecorder* recorder, const ViewerSetup* viewer)
    : top_(&backend) {
  if (replay && recorder == nullptr && viewer != nullptr) {
    viewer_ = std::make_unique<ReplayViewer>(backend, viewer->host, keys, viewer->tones, std::move(*replay),
                                             viewer->start);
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
