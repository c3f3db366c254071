// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "frontend/pacing.h"
#include "shell/game_state.h"

namespace bumba::desktop {

using frontend::Nanoseconds;

/// The window's title: the game's name, after what the player should know now ("paused" while the
/// player has the game frozen, a notice). The name stays at the end, where window lists and scripts
/// look for it; it is written as the game's texts are, in Cyrillic or in Latin letters.
std::string WindowTitle(bool frozen, std::string_view notice, Language language = Language::kRussian);

/// A short message in the title ("screenshot saved: NAME") that goes away by itself.
class TitleNotice {
 public:
  /// How long a notice stays.
  static constexpr Nanoseconds kShownNs = 2'000'000'000;

  /// Shows `text` from `now_ns` on.
  void Show(std::string text, Nanoseconds now_ns);
  /// The notice at `now_ns`: empty once it has been shown for kShownNs.
  [[nodiscard]] std::string_view At(Nanoseconds now_ns) const;
  /// When the current notice goes away (or already went).
  [[nodiscard]] Nanoseconds ends_ns() const { return ends_ns_; }

 private:
  std::string text_;
  Nanoseconds ends_ns_ = 0;
};

/// Whether the mouse pointer shows over the picture: never in fullscreen, and in a window only
/// until it has stood still for two seconds (a keyboard game has no use for it).
class PointerIdle {
 public:
  /// How long a pointer that does not move stays.
  static constexpr Nanoseconds kIdleNs = 2'000'000'000;

  /// The pointer moved over the window.
  void Moved(Nanoseconds now_ns) { moved_ns_ = now_ns; }
  /// Whether it shows at `now_ns`.
  [[nodiscard]] bool Visible(Nanoseconds now_ns, bool fullscreen) const {
    return !fullscreen && now_ns - moved_ns_ < kIdleNs;
  }
  /// When a pointer that shows now will hide.
  [[nodiscard]] Nanoseconds hides_ns() const { return moved_ns_ + kIdleNs; }

 private:
  Nanoseconds moved_ns_ = -kIdleNs;
};

}  // namespace bumba::desktop
