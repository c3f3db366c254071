// SPDX-License-Identifier: MIT
#include "session/replay_timeline.h"

#include <algorithm>

#include "services/key_queue.h"
#include "services/screen_watch.h"
#include "services/services.h"
#include "session/sessions.h"
#include "shell/game.h"

namespace bumba {
namespace {

/// Thrown at the poll where the recording has played out and the game settled.
struct TimelineDone {};

/// The platform of the timeline's run: game time on a quiet clock, nothing shown, nothing heard;
/// it notes each poll's moment and each shot, and stops the game once the replay over it has
/// played out and the picture stands still.
class TimelinePlatform final : public Platform {
 public:
  TimelinePlatform(ReplayTimeline& timeline, ToneQueue& tones, const GameState& state,
                   std::uint64_t max_polls_after_end)
      : timeline_(timeline), tones_(tones), state_(state), max_polls_after_end_(max_polls_after_end) {}

  void set_replay(const ReplaySession* replay) { replay_ = replay; }
  [[nodiscard]] QuietClock& clock() { return clock_; }

  void BeforePoll(const Display& display) override {
    ++poll_;
    timeline_.AddPoll(poll_, clock_.ms());
    NoteShot();
    if (replay_->active()) return;
    // Past the last token, the replaying platform's own settling: four quiet polls in a row.
    if (ended_at_ == 0) ended_at_ = poll_;
    if (settle_.AtPoll(display) >= 4 || poll_ - ended_at_ >= max_polls_after_end_) {
      timeline_.End(poll_);
      throw TimelineDone{};
    }
  }
  void Pause(std::uint32_t counts, const Display& /*display*/) override {
    settle_.Paused();
    clock_.Pause(counts);
  }
  void TonesQueued() override { clock_.TakeTones(tones_, clock_.units()); }
  void WaitForToneRoom() override {
    settle_.Paused();
    clock_.TakeTones(tones_, clock_.units());
  }
  void WaitForTonesPlayed() override {
    settle_.Paused();
    clock_.TakeTones(tones_, clock_.units());
    clock_.TonesPlayed();
  }
  TimeOfDay LocalTime() override { return {}; }

 private:
  // A shot is fired at the last poll of the aiming screen before a flight.
  void NoteShot() {
    const bool flying = state_.screen == ScreenId::kFlight;
    if (flying && !flying_ && aimed_at_ > shot_at_) {  // not back from the help page
      timeline_.AddShot(aimed_at_);
      shot_at_ = aimed_at_;
    }
    flying_ = flying;
    if (state_.screen == ScreenId::kAiming) aimed_at_ = poll_;
  }

  ReplayTimeline& timeline_;
  ToneQueue& tones_;
  const GameState& state_;
  std::uint64_t max_polls_after_end_ = 0;
  const ReplaySession* replay_ = nullptr;
  QuietClock clock_;
  SettleDetector settle_;
  std::uint64_t poll_ = 0;
  std::uint64_t ended_at_ = 0;
  std::uint64_t aimed_at_ = 0;
  std::uint64_t shot_at_ = 0;
  bool flying_ = false;
};

}  // namespace

void QuietClock::TakeTones(ToneQueue& tones, std::uint64_t now_units) {
  while (const std::optional<ToneEntry> entry = tones.Pop()) {
    tones_end_ = std::max(tones_end_, now_units) + entry->ticks * kUnitsPerTick;
  }
}

ReplayTimeline ReplayTimeline::Of(const Script& script, const GameState& start,
                                  std::uint64_t max_polls_after_end) {
  ReplayTimeline timeline;
  KeyQueue keys;
  ToneQueue tones;
  GameState state = start;
  TimelinePlatform quiet(timeline, tones, state, max_polls_after_end);
  ReplaySession replaying(
      quiet, keys, script, [&quiet] { return static_cast<std::int64_t>(quiet.clock().ms()); },
      [&quiet](std::int64_t until_ms) { quiet.clock().Reach(static_cast<std::uint64_t>(until_ms)); });
  quiet.set_replay(&replaying);
  Services services(replaying, keys, tones);
  try {
    RunGame(services, state);  // it ended by itself: at its last poll
  } catch (const TimelineDone&) {
  }
  return timeline;
}

void ReplayTimeline::AddPoll(std::uint64_t poll, std::uint64_t ms) {
  if (steps_.empty() || steps_.back().ms != ms) steps_.push_back({poll, ms});
  end_poll_ = poll;
}

std::uint64_t ReplayTimeline::MsAtPoll(std::uint64_t poll) const {
  const auto after =
      std::upper_bound(steps_.begin(), steps_.end(), poll,
                       [](std::uint64_t value, const Step& step) { return value < step.poll; });
  return after == steps_.begin() ? 0 : std::prev(after)->ms;
}

std::uint64_t ReplayTimeline::PollAtMs(std::uint64_t ms) const {
  const auto at = std::lower_bound(steps_.begin(), steps_.end(), ms,
                                   [](const Step& step, std::uint64_t value) { return step.ms < value; });
  if (at == steps_.end()) return end_poll_;
  return std::min(std::max<std::uint64_t>(at->poll, 1), end_poll_);
}

}  // namespace bumba
