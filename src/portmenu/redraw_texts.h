// SPDX-License-Identifier: MIT
#pragma once

#include "services/display.h"
#include "shell/game_state.h"

namespace bumba {

/// Shows the game's texts on `display`, printed in `from`, in the language of `state` instead:
/// every text of the game that still stands whole where a screen printed it (in whatever colour)
/// is wiped and printed anew in its other language, in the colours it had; the battle's status
/// line is printed afresh. Drawings, and texts partly drawn over, stay as they are; the display's
/// cursors, colours and Pen too.
void RedrawTexts(Display& display, const GameState& state, Language from);

}  // namespace bumba
