// SPDX-License-Identifier: MIT
#include "support/game_harness.h"

#include <stdexcept>

#include "services/errors.h"

namespace bumba::testing {
namespace {
constexpr long kMaxPollsPerKey = 10'000'000;  // far beyond any screen's settling
}

GameHarness::GameHarness() {
  // The listener captures this harness's address, so the object must stay where it was built.
  platform.set_tone_listener([this](const PlayedTone& tone) { played.push_back(tone); });
}

int GameHarness::Play(const std::vector<KeyCode>& keys_to_press,
                      const std::function<void(std::size_t)>& at_settle) {
  std::size_t next = 0;
  long polls = 0;
  platform.set_poll_hook([&](const Display&) {
    if (++polls > kMaxPollsPerKey) throw std::runtime_error("the game did not settle");
    if (!platform.settled()) return;
    // Restarting the count here makes the limit apply to each wait, not to the whole run.
    polls = 0;
    if (at_settle) at_settle(next);
    // Checked after the callback, so the last key's effect is seen: two keys give at_settle 0, 1
    // and 2, then the stop.
    if (next == keys_to_press.size()) throw StopRequested(kStoppedByHarness);
    keys.Push(keys_to_press[next++]);
  });
  const int result = RunGame(services, state);
  // The hook refers to this call's locals, which end with the return.
  platform.set_poll_hook({});
  return result;
}

}  // namespace bumba::testing
