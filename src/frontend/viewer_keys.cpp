// SPDX-License-Identifier: MIT
#include "frontend/viewer_keys.h"

#include <cstdint>
#include <string>

#include "frontend/key_map.h"
#include "services/digits.h"

namespace bumba::frontend {
namespace {

/// A moment as M:SS (or H:MM:SS from an hour on).
std::string Clock(std::uint64_t ms) {
  // Whole seconds, rounded down: 59,999 ms still reads 0:59, so the clock never runs ahead of the
  // position.
  const std::uint64_t seconds = ms / 1000;
  ShortText text;
  if (seconds >= 3600) {
    // 3,725,000 ms is 3725 s: hour 1, then 62 % 60 = 2 minutes in two digits, and the shared last
    // line adds the seconds, giving 1:02:05.
    text.Number(seconds / 3600).Add(":").Number(seconds / 60 % 60, 2);
  } else {
    text.Number(seconds / 60);
  }
  return text.Add(":").Number(seconds % 60, 2).str();
}

}  // namespace

std::optional<ViewerCommand> ViewerKeyCommand(int usage) {
  switch (usage) {
    // The parameter `usage` does not hide the namespace here, since a name before `::` is looked
    // up only among namespaces, types and templates.
    case usage::kSpace: return ViewerCommand::kPlayPause;
    case usage::kLeft: return ViewerCommand::kBack;
    case usage::kRight: return ViewerCommand::kForward;
    case usage::kPageUp: return ViewerCommand::kPreviousShot;
    case usage::kPageDown: return ViewerCommand::kNextShot;
    case usage::kDown: return ViewerCommand::kSlower;
    case usage::kUp: return ViewerCommand::kFaster;
    case usage::kHome: return ViewerCommand::kRestart;
    default: return std::nullopt;
  }
}

std::optional<ViewerCommand> ViewerPadCommand(PadButton button) {
  switch (button) {
    case PadButton::kLeft: return ViewerCommand::kBack;
    case PadButton::kRight: return ViewerCommand::kForward;
    case PadButton::kDown: return ViewerCommand::kSlower;
    case PadButton::kUp: return ViewerCommand::kFaster;
    case PadButton::kLeftShoulder: return ViewerCommand::kPreviousShot;
    case PadButton::kRightShoulder: return ViewerCommand::kNextShot;
    // No button gives kPlayPause or kRestart; those come only from the keyboard.
    default: return std::nullopt;
  }
}

bool ViewerCommandRepeats(ViewerCommand command) {
  // Play/pause has to stay out of this: repeated by a held key, it would keep flipping between
  // paused and playing.
  return command == ViewerCommand::kBack || command == ViewerCommand::kForward;
}

std::string ViewerStatusText(const ViewerStatus& status) {
  std::string text = "replay ";
  text.append(Clock(status.position_ms)).append(" / ").append(Clock(status.length_ms)).append(", ");
  // A paused replay shows no speed, even if one other than 1x is set.
  if (status.paused) return text.append("paused");
  text.append(std::to_string(status.speed_num));
  // A whole speed drops its denominator: 2 over 1 reads "2x", 1 over 2 reads "1/2x". The fraction
  // is printed as given, not reduced.
  if (status.speed_den != 1) text.append("/").append(std::to_string(status.speed_den));
  return text.append("x");
}

}  // namespace bumba::frontend
