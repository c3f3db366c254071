// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace bumba {

/// The screens of the game: states of one loop. Each names the next one when it leaves.
enum class ScreenId : std::uint8_t {
  kStartUp,
  kMainMenu,
  kSettings,
  kChangeLog,    // the page shown is MenuState::ChangeLogPage
  kStartBattle,  // set-up and placement, no polling
  kBattlefield,  // DrawBattlefield, then the frame
  kBattleFrame,  // DrawBattleFrame, then aiming
  kAiming,
  kFlight,
  kExplosion,
  kOutOfShells,
  kBattleHelp,
  kCredits,
  kEnded,
};

/// The language of every text on screen, chosen before the game starts; Russian unless a front-end
/// is told otherwise.
enum class Language : std::uint8_t {
  kRussian,
  kEnglish,
};

/// The four settings the settings screen changes (all reals, as every value of the game).
struct GameSettings {
  float PlayerModel = 0;  // 1-3
  float ShellType = 0;    // 1-4
  float FenceType = 0;    // 1-3
  float Sound = 0;        // 1 on, 2 off
};

/// The values of the battle; BlastRadius and MineArmed live for the whole process.
struct BattleState {
  float Shots = 0;
  float TankX = 0;
  float TargetX = 0;
  float MineX = 0;
  float BystanderX = 0;
  float GroundY = 0;
  float AngleDeg = 0;
  float Speed = 0;
  float FireRequested = 0;
  float ShotAngleRad = 0;
  float ShotSpeed = 0;
  float BlastRadius = 0;
  float MineArmed = 0;
  float ShuffleCount = 0;  // the set-up's shuffle passes
};

/// The path of the shell in flight.
struct FlightState {
  float Gravity = 0;
  float Range = 0;
  float CurveK = 0;
  float CurveM = 0;
  float FlightEndX = 0;
  float ShellX = 0;
  float ShellY = 0;
};

/// The menus' values: the cursors and item colours of the main menu and the settings screen, the
/// change log's page, and the Enter latch (which the battle screens clear too).
struct MenuState {
  float EnterFlag = 0;
  float MainMenuCursor = 0;
  std::array<float, 5> MainMenuItemColour{};
  float SettingsCursor = 0;
  std::array<float, 5> SettingsItemColour{};
  float ChangeLogPage = 0;
};

/// Everything the game keeps, for the life of the process: the screen it is on, the language of
/// its texts and the game's own values, grouped as the game uses them. Every number starts at 0.
struct GameState {
  ScreenId screen = ScreenId::kStartUp;
  Language language = Language::kRussian;
  // The Settings screen's choices a front-end kept from an earlier game: start-up gives them to
  // the settings instead of the first of each. None: the game starts as it always has.
  std::optional<GameSettings> remembered;
  GameSettings settings{};
  BattleState battle{};
  FlightState flight{};
  MenuState menus{};
};

}  // namespace bumba
