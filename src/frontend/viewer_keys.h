// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "frontend/gamepad_keys.h"
#include "session/replay_control.h"

namespace bumba::frontend {

/// What a key (its USB HID usage) asks of a replay's viewer: Space stands still or goes on, Left
/// and Right seek five seconds, Page Up and Page Down go to the shot before and after, Up and
/// Down change the speed, Home starts again. Other keys ask nothing.
std::optional<ViewerCommand> ViewerKeyCommand(int usage);

/// What a gamepad button asks of a replay's viewer: the d-pad as the cursor keys, the shoulders
/// to the shot before and after.
std::optional<ViewerCommand> ViewerPadCommand(PadButton button);

/// True for what a held key repeats: the seeks by five seconds.
bool ViewerCommandRepeats(ViewerCommand command);

/// The viewer's place for a title: "replay 0:42 / 3:10, 2x" (or "..., paused").
std::string ViewerStatusText(const ViewerStatus& status);

}  // namespace bumba::frontend
