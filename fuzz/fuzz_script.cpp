// SPDX-License-Identifier: MIT
// Any byte string as a headless run script: it is read and the whole game is played by it, or it
// is refused as a usage error. The game itself has no error paths, so a run that stops with
// "Illegal function call" or never settles is a fault of the game, like a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/headless_game.h"
#include "harness/script_driver.h"
#include "services/services.h"
#include "session/script.h"
#include "shell/game.h"
#include "shell/game_state.h"

namespace {

// Scripts of thousands of tokens, waits of any length and polls of any number (those of a game
// that only waits for a key pass at once), bounded as the tool bounds a run, by a cap on the polls
// the game makes in all: each input stays well under a second.
constexpr std::size_t kMaxTokens = 5000;
constexpr std::uint64_t kMaxPollsInAll = 400'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bumba::Script script;
  try {
    script = bumba::ReadScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const bumba::ScriptError&) {
    return 0;  // a usage error: the tool prints it and exits with status 2
  }
  if (script.size() > kMaxTokens) return -1;  // not kept in the corpus
  const auto game = std::make_unique<bumba::HeadlessGame>();
  bumba::SettleLimits limits;
  limits.max_run_polls = kMaxPollsInAll;
  bumba::ScriptDriver driver(
      game->platform, std::move(script), [](const std::string&, const bumba::Display&) { return true; },
      limits);
  switch (driver.Run(bumba::RunGame, game->services, game->state)) {
    case bumba::RunEnd::kScriptDone:
    case bumba::RunEnd::kGameEnded:
    case bumba::RunEnd::kPollCapReached: return 0;  // as the tool stops it, and says so
    case bumba::RunEnd::kDidNotSettle:
    case bumba::RunEnd::kIllegalFunctionCall:
    case bumba::RunEnd::kShotFailed:
    case bumba::RunEnd::kInterrupted: break;
  }
  std::abort();
}
