// SPDX-License-Identifier: MIT
#include "battle/battle_rig.h"

#include "services/errors.h"
#include "shell/game.h"

namespace bumba::testing {
namespace {
constexpr std::size_t kPollsAfterScript = 20'000;  // far more than any screen needs to act
// Only fills the exception's argument; Run catches the exception without looking at the value.
constexpr int kStopped = -7;
}  // namespace

// Records before forwarding, so the copy is the screen as the pause begins. Counts are kept for
// every pause but screens only while the flag is set, so the two lists share indexes only if it
// was set from the start.
void PauseRecordingPlatform::Pause(std::uint32_t counts, const Display& display) {
  pause_counts.push_back(counts);
  if (keep_pause_screens) pause_screens.push_back(display.pixels());
  inner.Pause(counts, display);
}

BattleRig::BattleRig() {
  // This listener and the explosion hook below capture `this`, so the rig must stay at one address
  // while they are installed.
  platform.inner.set_tone_listener([this](const PlayedTone& tone) { played.push_back(tone); });
  services.display.EnterGraphicsScreen();
  services.display.ClearScreen();
  state.settings = GameSettings{1, 1, 1, 1};
  state.battle.BlastRadius = 10;
  state.battle.MineArmed = 1;
  services.on_explosion = [this](const ExplosionRecord& record) { explosions.push_back(record); };
}

std::optional<ScreenId> BattleRig::Run(ScreenId screen, const std::vector<KeyCode>& per_poll,
                                       const std::function<void(std::size_t)>& at_poll) {
  std::size_t poll = 0;
  platform.inner.set_poll_hook([&](const Display&) {
    // Thrown from inside the screen's own poll, this unwinds RunScreen to the catch below. With a
    // script of 5 entries it happens at poll 20005.
    if (poll >= per_poll.size() + kPollsAfterScript) throw StopRequested(kStopped);
    // Runs before the key is pushed, so the callback sees the screen as the previous pass left it.
    if (at_poll) at_poll(poll);
    if (poll < per_poll.size() && !per_poll[poll].empty()) keys.Push(per_poll[poll]);
    ++poll;
  });
  std::optional<ScreenId> next;
  try {
    state.screen = screen;
    next = RunScreen(screen, services, state);
  } catch (const StopRequested&) {
    next.reset();
  }
  // The hook refers to this call's locals, so it must be gone before they are.
  platform.inner.set_poll_hook({});
  return next;
}

std::vector<std::uint32_t> BattleRig::TonesHeard() {
  // Tones still queued have not reached `played` yet, so they must finish first. The list is not
  // emptied between runs, so the result covers the rig's whole life.
  platform.inner.WaitForTonesPlayed();
  std::vector<std::uint32_t> heard;
  for (const PlayedTone& tone : played) {
    // Entries of frequency 0 are silent and are left out.
    if (tone.frequency_hz != 0) heard.push_back(tone.frequency_hz);
  }
  return heard;
}

std::vector<std::uint8_t> BattleRig::CellPixels(int row, int column) const {
  std::vector<std::uint8_t> cell;
  // Rows and columns count from 1: cell (2, 39) covers y 8 to 15 and x 304 to 311.
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) cell.push_back(pixel(x, y));
  }
  return cell;
}

}  // namespace bumba::testing
