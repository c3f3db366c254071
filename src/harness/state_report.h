// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/display.h"
#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// What a headless run reports at its end besides the game state itself.
struct RunSummary {
  std::optional<int> exit_status;           // the game's own, when it ended by itself
  std::optional<std::string> error;         // "Illegal function call", "did not settle", ...
  std::vector<ExplosionRecord> explosions;  // every explosion of the run, in order
};

/// The report's name of a screen; the screens that never poll go by the screen they lead to.
std::string_view ScreenName(ScreenId screen);

/// A real written so that it reads back as the same single-precision value (null if not finite).
std::string JsonNumber(float value);

/// A UTF-8 text as a JSON string, with quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view utf8);

/// The state of the game at the end of a run as one JSON object.
std::string StateJson(const GameState& state, const Display& display, const RunSummary& summary);

}  // namespace bumba
