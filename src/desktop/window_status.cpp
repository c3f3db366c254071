// SPDX-License-Identifier: MIT
#include "desktop/window_status.h"

#include <utility>

namespace bumba::desktop {
namespace {
// Composes the window's title and times the notice shown in it; no clock is read here, so callers
// pass the time in.
constexpr std::string_view kGameName = "Бумбарабановка ||";
constexpr std::string_view kLatinGameName = "Bumbarabanovka ||";
constexpr std::string_view kSeparator = " - ";  // plain: the legacy window name has no dashes
}  // namespace

std::string WindowTitle(bool frozen, std::string_view notice, Language language) {
  std::string title;
  if (frozen) title = "paused";
  if (!notice.empty()) {
    if (!title.empty()) title += ", ";
    title += notice;
  }
  // Added only after a prefix: frozen with notice "saved" gives "paused, saved - " before the
  // name, neither gives the bare name.
  if (!title.empty()) title += kSeparator;
  title += language == Language::kEnglish ? kLatinGameName : kGameName;
  return title;
}

void TitleNotice::Show(std::string text, Nanoseconds now_ns) {
  text_ = std::move(text);
  ends_ns_ = now_ns + kShownNs;
}

std::string_view TitleNotice::At(Nanoseconds now_ns) const {
  // The view points into text_, so it must not be kept past the next Show.
  return now_ns < ends_ns_ ? std::string_view(text_) : std::string_view();
}

}  // namespace bumba::desktop
