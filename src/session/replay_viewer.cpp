// SPDX-License-Identifier: MIT
#include "session/replay_viewer.h"

#include <utility>

namespace bumba {
namespace {

/// Thrown out of the game to start it again for a seek back; Run catches it.
struct ViewerRestart {};

/// A shot less than this before the position is the one just seen: Page Up goes to the one before.
constexpr std::uint64_t kShotGraceMs = 500;

}  // namespace

// The map is made from `script_`, not from the parameter, which has been moved from by then; this
// relies on `script_` being declared before `timeline_`. The whole recording is run once here,
// before anything plays.
ReplayViewer::ReplayViewer(Platform& inner, ViewerHost& host, KeyQueue& keys, ToneQueue& tones, Script script,
                           const GameState& start)
    : ForwardingPlatform(inner),
      host_(host),
      keys_(keys),
      tones_(tones),
      script_(std::move(script)),
      timeline_(ReplayTimeline::Of(script_, start)) {}

// Each round plays one game with a fresh ReplaySession. Only the keys, the poll count and the
// pause carry start anew; the seek's target, the speed and the pause state outlive a
// ViewerRestart, which is how the new game knows where to run to.
int ReplayViewer::Run(const PlayGame& play) {
  Anchor(0);
  for (;;) {
    keys_.Clear();
    poll_ = 0;
    count_carry_ = 0;
    ReplaySession replaying(
        *this, keys_, script_, [this] { return ReplayMs(); },
        [this](std::int64_t until_ms) { WaitForReplayMs(until_ms); });
    replaying_ = &replaying;
    try {
      const int status = play(replaying);
      replaying_ = nullptr;
      return status;
    } catch (const ViewerRestart&) {
      replaying_ = nullptr;
    }
  }
}

void ReplayViewer::BeforePoll(const Display& display) {
  display_ = &display;
  ++poll_;
  if (fast()) {
    // Polls before the target never reach the front-end, so a seek shows nothing on its way.
    if (poll_ < target_poll_) return;
    Arrive(display);
  }
  inner_.BeforePoll(display);
  if (!active() && speed_index_ != 2) {  // played out: the game goes on at its own pace
    Anchor(ReplayMs());
    speed_index_ = 2;
  }
  ActOnAsked(display);
}

// Clearing the target comes first, as it ends fast(): from here the clock is the front-end's
// again, anchored at the moment the map gives for this poll. The sound held since the seek began
// is let go unless the viewer is paused.
void ReplayViewer::Arrive(const Display& display) {
  target_poll_ = 0;
  Anchor(static_cast<std::int64_t>(timeline_.MsAtPoll(poll_)));
  host_.ViewerHoldSound(paused_);
  landing_.poll = poll_;
  host_.ViewerShow(display, landing_);
}

// Loops because a command may come in while standing still: a seek asked for then is begun on the
// next round, even when paused. From poll 100, a target of 250 returns and runs on quietly, while
// 80, or 100 itself, starts the game again.
void ReplayViewer::ActOnAsked(const Display& display) {
  for (;;) {
    if (seek_poll_ && active()) {
      target_poll_ = *seek_poll_;
      seek_poll_.reset();
      host_.ViewerHoldSound(true);
      if (target_poll_ > poll_) {  // on from here
        quiet_.Reset(timeline_.MsAtPoll(poll_));
        return;
      }
      // The new game starts at time 0, so the quiet clock must too.
      quiet_.Reset(0);
      throw ViewerRestart{};
    }
    if (!paused_ || !active()) return;
    host_.ViewerStandStill(display);
  }
}

void ReplayViewer::Pause(std::uint32_t counts, const Display& display) {
  display_ = &display;
  if (fast()) {
    quiet_.Pause(counts);
    return;
  }
  if (!active()) {
    inner_.Pause(counts, display);
    return;
  }
  // The remainder is carried so that rounding does not add up. At 8x, four pauses of 10 counts
  // become 1, 1, 1 and 2, which is 40 / 8 in all.
  const std::uint64_t owed = std::uint64_t{counts} * static_cast<std::uint64_t>(speed().den) + count_carry_;
  const auto num = static_cast<std::uint64_t>(speed().num);
  count_carry_ = owed % num;
  inner_.Pause(static_cast<std::uint32_t>(owed / num), display);
}

void ReplayViewer::TonesQueued() {
  if (active() && silent()) {
    quiet_.TakeTones(tones_, ToneUnitsNow());
  } else {
    inner_.TonesQueued();
  }
}

void ReplayViewer::WaitForToneRoom() {
  if (active() && silent()) {
    // Taking the tones empties the queue, so there is room at once and no need to wait.
    quiet_.TakeTones(tones_, ToneUnitsNow());
  } else {
    inner_.WaitForToneRoom();
  }
}

void ReplayViewer::WaitForTonesPlayed() {
  if (!active() || !silent()) {
    inner_.WaitForTonesPlayed();
    return;
  }
  quiet_.TakeTones(tones_, ToneUnitsNow());
  if (fast()) {
    quiet_.TonesPlayed();
    return;
  }
  // Silent away from 1x, the tones still take their time, at the speed.
  const std::uint64_t now = ToneUnitsNow();
  if (quiet_.tones_end() > now && display_ != nullptr) {
    const std::uint64_t counts = (quiet_.tones_end() - now) / QuietClock::kUnitsPerCount;
    // At 2x, 1000 counts of tones still to play become a pause of 500.
    const std::uint64_t scaled =
        counts * static_cast<std::uint64_t>(speed().den) / static_cast<std::uint64_t>(speed().num);
    inner_.Pause(static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, UINT32_MAX)), *display_);
  }
}

std::uint64_t ReplayViewer::ToneUnitsNow() const {
  return fast() ? quiet_.units() : static_cast<std::uint64_t>(ReplayMs()) * QuietClock::kUnitsPerMs;
}

bool ReplayViewer::active() const {
  // The viewer lasts until the game has settled after the recording's last key, standing still
  // there if asked to.
  if (stopped_) return false;
  // A seek or a pause keeps the viewer in charge even at the recording's end, so one can still go
  // back from there.
  if (fast() || paused_ || seek_poll_) return true;
  return replaying_ == nullptr || replaying_->active() || poll_ < timeline_.end_poll();
}

void ReplayViewer::Stop() {
  // Anchored first, because ReplayMs depends on the pause and the speed changed below.
  Anchor(ReplayMs());
  stopped_ = true;
  paused_ = false;
  seek_poll_.reset();
  speed_index_ = 2;
  if (replaying_ != nullptr) replaying_->Stop();
  host_.ViewerHoldSound(false);
}

void ReplayViewer::Command(ViewerCommand command) {
  if (!active()) return;
  // Reckoned from a seek still waiting, if there is one, so repeated presses add up instead of
  // starting from the same place.
  const std::uint64_t base_ms = timeline_.MsAtPoll(BasePoll());
  switch (command) {
    case ViewerCommand::kPlayPause: SetPaused(!paused_); break;
    // The times are unsigned; without the test a step back near the start would wrap to a huge
    // moment.
    case ViewerCommand::kBack: SeekToMs(base_ms > kViewerStepMs ? base_ms - kViewerStepMs : 0); break;
    case ViewerCommand::kForward: SeekToMs(base_ms + kViewerStepMs); break;
    case ViewerCommand::kPreviousShot: SeekToPoll(PreviousShotPoll()); break;
    case ViewerCommand::kNextShot: SeekToPoll(NextShotPoll()); break;
    case ViewerCommand::kSlower:
    case ViewerCommand::kFaster: {
      const bool faster = command == ViewerCommand::kFaster;
      if (faster ? speed_index_ + 1 >= kViewerSpeeds.size() : speed_index_ == 0) break;
      // The time so far is settled at the old speed; otherwise the new one would apply to it as
      // well and the clock would jump.
      Anchor(ReplayMs());
      speed_index_ = faster ? speed_index_ + 1 : speed_index_ - 1;
      break;
    }
    case ViewerCommand::kRestart: SeekToPoll(1); break;
  }
}

// Only notes the wish; ActOnAsked begins it. A later request replaces one still waiting, and one
// made during a seek waits until that seek arrives.
void ReplayViewer::SeekToPoll(std::uint64_t poll) {
  landing_.from_poll = BasePoll();
  landing_.from_ms = timeline_.MsAtPoll(landing_.from_poll);
  seek_poll_ = std::clamp<std::uint64_t>(poll, 1, timeline_.end_poll());
}

void ReplayViewer::SeekToMs(std::uint64_t ms) {
  if (active()) SeekToPoll(timeline_.PollAtMs(ms));
}

std::uint64_t ReplayViewer::PreviousShotPoll() const {
  const std::uint64_t base = BasePoll();
  const std::uint64_t base_ms = timeline_.MsAtPoll(base);
  const std::vector<std::uint64_t>& shots = timeline_.shot_polls();
  for (std::size_t i = shots.size(); i-- > 0;) {
    // With shots at 4000 and 9900 ms and the position at 10200, the later one is within the grace
    // (9900 + 500 > 10200), so the seek goes to the one at 4000.
    if (shots[i] < base && timeline_.shot_ms()[i] + kShotGraceMs <= base_ms) return shots[i];
  }
  return 1;
}

std::uint64_t ReplayViewer::NextShotPoll() const {
  const std::uint64_t base = BasePoll();
  for (const std::uint64_t shot : timeline_.shot_polls()) {
    if (shot > base) return shot;
  }
  return timeline_.end_poll();
}

std::optional<ViewerStatus> ReplayViewer::status() const {
  ViewerStatus status;
  status.position_ms = PositionMs();
  status.length_ms = timeline_.length_ms();
  status.speed_num = speed().num;
  status.speed_den = speed().den;
  status.paused = paused_;
  // Points into the viewer's own map, so it must not be used after the viewer is gone.
  status.shot_ms = &timeline_.shot_ms();
  return status;
}

std::uint64_t ReplayViewer::PositionMs() const {
  // The target is reported as soon as it is asked for, before the game gets there.
  if (seek_poll_) return timeline_.MsAtPoll(*seek_poll_);
  if (fast()) return timeline_.MsAtPoll(target_poll_);
  return std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max<std::int64_t>(ReplayMs(), 0)),
                                 timeline_.length_ms());
}

void ReplayViewer::SetPaused(bool paused) {
  // Anchoring before the flag changes freezes the right moment on pausing, and on going on keeps
  // the time stood still out of the replay's clock.
  Anchor(ReplayMs());
  paused_ = paused;
  host_.ViewerHoldSound(paused);
}

std::int64_t ReplayViewer::ReplayMs() const {
  if (fast()) return static_cast<std::int64_t>(quiet_.ms());
  if (paused_) return anchor_replay_ms_;
  // Anchored at 1000 with the host at 5000, half speed and a host now at 7000 give 1000 + 2000 * 1
  // / 2 = 2000.
  return anchor_replay_ms_ + (host_.ViewerNowMs() - anchor_host_ms_) * speed().num / speed().den;
}

std::int64_t ReplayViewer::HostMsAt(std::int64_t replay_ms) const {
  // Rounded up: the replay's clock has reached `replay_ms` by then.
  const std::int64_t scaled = (replay_ms - anchor_replay_ms_) * speed().den;
  // At 2x, 5 ms of replay need (5 + 1) / 2 = 3 ms; rounded down to 2, the wait would end 1 ms of
  // replay too early.
  return anchor_host_ms_ + (scaled + speed().num - 1) / speed().num;
}

void ReplayViewer::Anchor(std::int64_t replay_ms) {
  anchor_replay_ms_ = replay_ms;
  anchor_host_ms_ = host_.ViewerNowMs();
}

// Everything is looked at again after each wait, since it may end early and the speed, a pause or
// a seek may have changed the moment to wait for.
void ReplayViewer::WaitForReplayMs(std::int64_t until_ms) {
  for (;;) {
    if (fast()) {
      quiet_.Reach(static_cast<std::uint64_t>(std::max<std::int64_t>(until_ms, 0)));
      return;
    }
    if (!active() || ReplayMs() >= until_ms) return;
    if (asked() && display_ != nullptr) {
      ActOnAsked(*display_);  // stands still, or a seek begins (a seek back leaves the game here)
      continue;
    }
    host_.ViewerWaitUntilMs(HostMsAt(until_ms));
  }
}

}  // namespace bumba
