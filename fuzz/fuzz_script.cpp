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

// Keep each input to a few milliseconds: long scripts and long waits only repeat what short ones do.
constexpr std::size_t kMaxTokens = 400;
constexpr std::uint64_t kMaxPolls = 20000;
constexpr std::uint64_t kMaxWaitMs = 20000;

bool WithinBudget(const std::vector<bumba::ScriptToken>& script) {
  if (script.size() > kMaxTokens) return false;
  for (const bumba::ScriptToken& token : script) {
    if (token.action == bumba::ScriptAction::kPolls && token.amount > kMaxPolls) return false;
    if (token.action == bumba::ScriptAction::kWait && token.amount > kMaxWaitMs) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<bumba::ScriptToken> script;
  try {
    script = bumba::ReadScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const bumba::ScriptError&) {
    return 0;  // a usage error: the tool prints it and exits with status 2
  }
  if (!WithinBudget(script)) return -1;  // not kept in the corpus
  const auto game = std::make_unique<bumba::HeadlessGame>();
  bumba::ScriptDriver driver(game->platform, std::move(script),
                             [](const std::string&, const bumba::Display&) { return true; });
  switch (driver.Run(bumba::RunGame, game->services, game->state)) {
    case bumba::RunEnd::kScriptDone:
    case bumba::RunEnd::kGameEnded: return 0;
    case bumba::RunEnd::kDidNotSettle:
    case bumba::RunEnd::kIllegalFunctionCall:
    case bumba::RunEnd::kShotFailed:
    case bumba::RunEnd::kInterrupted: break;
  }
  std::abort();
}
