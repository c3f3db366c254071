// SPDX-License-Identifier: MIT
#pragma once

// The figure catalogue: every tank, target, mine, bystander, shell, post, bush and coil the game
// draws. Shape figures are drawn from their anchor: PlotBackground there, then DrawShape.

#include <string_view>

#include "services/display.h"

namespace bumba::figures {

/// The player's tank of `player_model` 1-3 in battle, anchored at (x, y).
void DrawTank(Display& display, float player_model, float x, float y);
/// The tank of `player_model` as the settings screen previews it (model 3 stands at its anchor).
void DrawTankPreview(Display& display, float player_model, float x, float y);
/// The target building with its board, anchored at (x, y).
void DrawTarget(Display& display, float x, float y);
/// The mine on the ground, anchored at (x, y).
void DrawMine(Display& display, float x, float y);
/// The bystander in his pit, anchored at (x, y).
void DrawBystander(Display& display, float x, float y);
/// The flying shell of `shell_type` 1-4 at the shell point (x, y).
void DrawShell(Display& display, float shell_type, float x, float y);
/// Paints in colour 0 exactly the pixels DrawShell set at the same point.
void EraseShell(Display& display, float shell_type, float x, float y);
/// The settings preview of `shell_type` 1-4 from (x, y).
void DrawShellPreview(Display& display, float shell_type, float x, float y);
/// The coil of barbed wire around its centre (x, y).
void DrawCoil(Display& display, float x, float y);
/// The X-shaped post anchored at (x, y).
void DrawPost(Display& display, float x, float y);
/// The bush anchored at (x, y).
void DrawBush(Display& display, float x, float y);
/// The fence of `fence_type` 1-3 standing on the base point (x, y): coil centred 3 above it;
/// post, coil and a second post 5 to the left; or the bush standing on it. The battlefield passes
/// (60|300, 149). The settings preview passes (220, 95) for types 1 and 2, and (218, 95) for the
/// bush, which stands 2 pixels further left.
void DrawFence(Display& display, float fence_type, float x, float y);

}  // namespace bumba::figures
