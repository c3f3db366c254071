// SPDX-License-Identifier: MIT
#include "desktop/window_plan.h"

#include <algorithm>

namespace bumba::desktop {
namespace {
// A remembered place is kept while at least this much of the window, each way, is on the desktop.
constexpr int kMinimumOverlap = 64;
}  // namespace

// Takes the smallest of the request and what fits each way, with division rounding down. At 320 by
// 240 pixels a scale, an area of 1920 x 1080 gives 1904 / 320 = 5 across and 1032 / 240 = 4 down,
// so a request of 6 becomes 4. The outer max also covers an area smaller than the frame allowance.
int FitScale(int requested, int usable_w, int usable_h) {
  const int across = (usable_w - kFrameAllowanceW) / frontend::kAspectWidth;
  const int down = (usable_h - kFrameAllowanceH) / frontend::kAspectHeight;
  return std::max(1, std::min({requested, across, down}));
}

WindowPlan PlanWindow(const Options& options, const DesktopConfig& config, const PixelRect& usable) {
  WindowPlan plan;
  // Either source is enough, so the command line can add fullscreen but cannot turn off a
  // remembered one.
  plan.fullscreen = options.fullscreen || config.fullscreen;
  plan.fit = config.fit;
  const int scale_h = frontend::AspectHeight(config.fit.aspect);
  // Zero means that --scale was not given.
  if (options.scale > 0) {
    const int scale = FitScale(options.scale, usable.w, usable.h);
    if (scale < options.scale) {
      plan.warning = "--scale " + std::to_string(options.scale) + " does not fit the desktop's " +
                     std::to_string(usable.w) + " x " + std::to_string(usable.h) +
                     " usable pixels; using --scale " + std::to_string(scale);
    }
    plan.rect.w = scale * frontend::kAspectWidth;
    plan.rect.h = scale * scale_h;
  } else if (config.window) {
    // The inner max keeps the upper bound from falling below the lower one on a very small
    // desktop; std::clamp is undefined when its bounds are reversed.
    plan.rect.w = std::clamp(config.window->w, frontend::kAspectWidth,
                             std::max(frontend::kAspectWidth, usable.w - kFrameAllowanceW));
    plan.rect.h = std::clamp(config.window->h, scale_h, std::max(scale_h, usable.h - kFrameAllowanceH));
  } else {
    const int scale = frontend::DefaultWindowScale(usable.w, usable.h);
    plan.rect.w = scale * frontend::kAspectWidth;
    plan.rect.h = scale * scale_h;
  }
  // Centred, the place is still known: the file keeps it if the game ends in fullscreen.
  plan.rect.x = usable.x + (usable.w - plan.rect.w) / 2;
  plan.rect.y = usable.y + (usable.h - plan.rect.h) / 2;
  // The remembered place is tried even when --scale set the size, so the overlap is measured with
  // the new size, not the remembered one.
  if (config.window) {
    const PixelRect& at = *config.window;
    // The length shared by window and area, negative when they lie apart. With an area from 0 to
    // 1920 and a window 640 wide at x = 1900, it is 1920 - 1900 = 20, below 64, so the window
    // stays centred.
    const int across = std::min(at.x + plan.rect.w, usable.x + usable.w) - std::max(at.x, usable.x);
    const int down = std::min(at.y + plan.rect.h, usable.y + usable.h) - std::max(at.y, usable.y);
    if (across >= kMinimumOverlap && down >= kMinimumOverlap) {
      plan.rect.x = at.x;
      plan.rect.y = at.y;
      plan.centred = false;
    }
  }
  return plan;
}

}  // namespace bumba::desktop
