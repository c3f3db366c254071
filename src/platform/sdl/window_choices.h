// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>

#include "desktop/desktop_config.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_video.h"
#include "portmenu/port_menu.h"
#include "shell/game_state.h"

namespace bumba::sdl {

/// The tone output's level for a volume in per cent (0, and muted: silent).
float ToneLevel(int volume_percent, bool muted);

/// The settings file: where it is (empty: nowhere) and what it holds, which the window keeps
/// up to date as it saves.
struct SettingsFile {
  std::filesystem::path path;
  desktop::LoadedConfig loaded;
};

/// The window's side of the port's menu: each choice is applied the moment it is made and kept in
/// the settings file at once, but not while a replay plays (those are the recording's choices).
class WindowChoices final : public PortHost {
 public:
  /// `replaying` tells whether a replay plays now; `largest_scale` is the largest window that fits.
  WindowChoices(ToneOutput& tone_output, SdlPlatform& platform, Window& window, SettingsFile& settings,
                std::function<bool()> replaying, int largest_scale);

  // The host's calls, as portmenu/port_menu.h documents them.
  void Changed(PortChange change, const PortChoices& choices, Language language) override;
  void Refresh(PortChoices& choices) override;

  /// Keeps the Settings screen's choices while the player wants them remembered.
  void KeepGame(const GameSettings& game);

 private:
  void Apply(PortChange change, const PortChoices& choices, Language language);
  void Keep(PortChange change, const PortChoices& choices, Language language);
  void Save(const desktop::DesktopConfig& after);
  [[nodiscard]] bool Keeping() const;

  ToneOutput& tone_output_;
  SdlPlatform& platform_;
  Window& window_;
  SettingsFile& settings_;
  std::function<bool()> replaying_;
  int largest_scale_ = 1;
};

}  // namespace bumba::sdl
