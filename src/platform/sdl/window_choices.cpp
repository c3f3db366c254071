// SPDX-License-Identifier: MIT
#include "platform/sdl/window_choices.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "desktop/options.h"
#include "services/escape.h"

namespace bumba::sdl {

// Muting wins over the volume, which stays in the choices, so unmuting brings the old level back.
// Otherwise the level is linear: half of kLoudestVolume gives half of kToneAmplitude.
float ToneLevel(int volume_percent, bool muted) {
  if (muted) return 0;
  return desktop::kToneAmplitude * static_cast<float>(volume_percent) /
         static_cast<float>(desktop::kLoudestVolume);
}

// Four arguments are held by reference and must outlive this object. The largest scale is raised
// to at least 1, since std::clamp in Refresh needs an upper bound no lower than its lower one.
WindowChoices::WindowChoices(ToneOutput& tone_output, SdlPlatform& platform, Window& window,
                             SettingsFile& settings, std::function<bool()> replaying, int largest_scale)
    : tone_output_(tone_output),
      platform_(platform),
      window_(window),
      settings_(settings),
      replaying_(std::move(replaying)),
      largest_scale_(std::max(largest_scale, 1)) {}

// Apply must run first: for a window scale, Keep reads the window's rectangle, which Apply has
// just changed.
void WindowChoices::Changed(PortChange change, const PortChoices& choices, Language language) {
  Apply(change, choices, language);
  Keep(change, choices, language);
}

void WindowChoices::Refresh(PortChoices& choices) {
  // F11 and the window manager change these behind the menu's back.
  choices.fullscreen = window_.fullscreen();
  choices.largest_scale = largest_scale_;
  // Whole multiples only: a window 2.5 times kAspectWidth wide counts as scale 2, and one narrower
  // than kAspectWidth as 1.
  choices.window_scale = std::clamp(window_.windowed_rect().w / frontend::kAspectWidth, 1, largest_scale_);
}

void WindowChoices::Apply(PortChange change, const PortChoices& choices, Language language) {
  switch (change) {
    case PortChange::kVolume:
    case PortChange::kMute: tone_output_.SetLevel(ToneLevel(choices.volume_percent, choices.muted)); break;
    case PortChange::kLanguage: platform_.set_language(language); break;
    case PortChange::kPauseWhenInactive:
      platform_.set_when_inactive(choices.pause_when_inactive ? SdlPlatform::WhenInactive::kFreeze
                                                              : SdlPlatform::WhenInactive::kPlayOn);
      break;
    // Nothing to apply at once: KeepGame reads this choice from the loaded settings once Keep has
    // stored it.
    case PortChange::kRememberSettings: break;
    case PortChange::kFullscreen: window_.SetFullscreen(choices.fullscreen); break;
    case PortChange::kAspect:
      // The fit first: it sets how small the window may be, and the window then takes the new shape.
      window_.SetFit({choices.scaling, choices.aspect});
      window_.SetScale(choices.window_scale, choices.aspect);
      break;
    case PortChange::kWindowScale: window_.SetScale(choices.window_scale, choices.aspect); break;
    case PortChange::kScaling: window_.SetFit({choices.scaling, choices.aspect}); break;
  }
}

// False without a path, after a load that reported a problem, or during a replay. The replay is
// asked about at each call, so saving resumes when it ends.
bool WindowChoices::Keeping() const {
  return !settings_.path.empty() && settings_.loaded.problem.empty() && !replaying_();
}

// Only the choice just made goes into the file: what the command line chose stays out of it.
void WindowChoices::Keep(PortChange change, const PortChoices& choices, Language language) {
  if (!Keeping()) return;
  // Starts from the settings last loaded or saved, so the other fields keep their values whatever
  // `choices` holds for them.
  desktop::DesktopConfig after = settings_.loaded.config;
  switch (change) {
    case PortChange::kVolume: after.volume_percent = choices.volume_percent; break;
    case PortChange::kMute: after.muted = choices.muted; break;
    case PortChange::kLanguage: after.language = language; break;
    case PortChange::kPauseWhenInactive: after.freeze_when_inactive = choices.pause_when_inactive; break;
    case PortChange::kRememberSettings: after.remember_settings = choices.remember_settings; break;
    case PortChange::kFullscreen: after.fullscreen = choices.fullscreen; break;
    // The file holds the windowed rectangle, not the scale; Refresh works the scale out again from
    // its width.
    case PortChange::kWindowScale: after.window = window_.windowed_rect(); break;
    case PortChange::kScaling:
    case PortChange::kAspect: after.fit = {choices.scaling, choices.aspect}; break;
  }
  Save(after);
}

void WindowChoices::KeepGame(const GameSettings& game) {
  // Nothing to keep before start-up has given the settings their first values.
  if (!Keeping() || !settings_.loaded.config.remember_settings || game.PlayerModel < 1) return;
  desktop::DesktopConfig after = settings_.loaded.config;
  after.game = {static_cast<int>(game.PlayerModel), static_cast<int>(game.ShellType),
                static_cast<int>(game.FenceType), static_cast<int>(game.Sound)};
  // Calls that bring no new values write nothing to the disk.
  if (after != settings_.loaded.config) Save(after);
}

void WindowChoices::Save(const desktop::DesktopConfig& after) {
  std::string error;
  if (!desktop::SaveDesktopChanges(settings_.path, settings_.loaded.config, after, &error)) {
    std::fprintf(stderr, "bumbarabanovka: could not write %s (%s)\n",
                 EscapedPath(settings_.path.string()).c_str(), error.c_str());
    platform_.ShowNotice("settings not saved: " + error);
    return;
  }
  // Reached only after a successful write. After a failure the old settings stay as the base for
  // the next save, though the choice itself is already applied.
  settings_.loaded.config = after;
}

}  // namespace bumba::sdl
