// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "desktop/desktop_config.h"
#include "desktop/options.h"
#include "frontend/layout.h"

namespace bumba::desktop {

using frontend::PixelRect;

/// Room left around a window for the window manager's frame (borders, a title bar), so that the
/// title bar of a window that "fits" is on the screen too.
inline constexpr int kFrameAllowanceW = 16;
inline constexpr int kFrameAllowanceH = 48;

/// The largest scale up to `requested` whose window, with its frame, fits in a usable desktop
/// area of `usable_w` x `usable_h`; at least 1.
int FitScale(int requested, int usable_w, int usable_h);

/// Where and how large the window opens, and whether fullscreen.
struct WindowPlan {
  PixelRect rect{};
  bool centred = true;  // the window goes in the middle (rect's x and y: where that is)
  bool fullscreen = false;
  frontend::PictureFit fit;  // how the picture fills the window: the remembered scaling and aspect
  std::string warning;       // one line for stderr when --scale was cut down, else empty
};

/// The window the command line and the remembered settings ask for, on a desktop whose usable
/// area (without panels) is `usable`. The command line wins: --scale sets the size (cut to what
/// fits), --fullscreen the state; otherwise the remembered size (cut to the area) and state, or
/// the default scale. A size from a scale is that many times 320 wide and as tall as the
/// remembered aspect makes it (240 or 200 rows a scale), as the port's menu sizes the window. A
/// remembered place is kept only while a good part of the window is in the area.
WindowPlan PlanWindow(const Options& options, const DesktopConfig& config, const PixelRect& usable);

}  // namespace bumba::desktop
