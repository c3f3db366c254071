// SPDX-License-Identifier: MIT
#include "harness/state_report.h"

#include <array>
#include <cmath>
#include <utility>

#include "services/cp866.h"
#include "services/real_text.h"

namespace bumba {
namespace {

using Field = std::pair<std::string_view, float>;

// Members appear in the order of the list. Every value is a float, so flags such as MineArmed are
// written as numbers, not as true or false.
std::string JsonObject(std::initializer_list<Field> fields) {
  std::string out = "{";
  for (const auto& [name, value] : fields) {
    // A length above 1 means that something follows the opening brace, so the first member gets no
    // comma.
    if (out.size() > 1) out += ", ";
    out += JsonString(name) + ": " + JsonNumber(value);
  }
  return out + "}";
}

// The caller decides whether the value means anything now; a present value that is not finite
// still becomes null through JsonNumber.
std::string NumberOrNull(bool present, float value) { return present ? JsonNumber(value) : "null"; }

std::string ExplosionsJson(const std::vector<ExplosionRecord>& explosions) {
  std::string out = "[";
  for (const ExplosionRecord& blast : explosions) {
    if (out.size() > 1) out += ", ";
    out += "{\"x\": " + JsonNumber(blast.x) + ", \"y\": " + JsonNumber(blast.y) +
           ", \"radius\": " + JsonNumber(blast.radius) + "}";
  }
  return out + "]";
}

// Gives one string per text row, top to bottom, or null in any other screen mode. Rows and columns
// count from 1.
std::string TextScreenJson(const Display& display) {
  if (display.mode() != ScreenMode::kText) return "null";
  std::string out = "[";
  for (int row = 1; row <= kTextRows; ++row) {
    std::string cp866;
    for (int column = 1; column <= kTextColumns; ++column) {
      // The cell's character code is kept as a raw CP866 byte; the whole row is converted to UTF-8
      // before JsonString escapes it.
      cp866.push_back(static_cast<char>(display.cell(row, column).character));
    }
    out += (row > 1 ? ",\n    " : "\n    ") + JsonString(Cp866ToUtf8(cp866));
  }
  return out + "\n  ]";
}

}  // namespace

// Several screens share a name, so a report cannot tell them apart: kStartBattle and kAiming both
// read "aiming".
std::string_view ScreenName(ScreenId screen) {
  switch (screen) {
    case ScreenId::kStartUp:
    case ScreenId::kMainMenu: return "main_menu";
    case ScreenId::kSettings: return "settings";
    case ScreenId::kChangeLog: return "changelog";
    case ScreenId::kStartBattle:
    case ScreenId::kBattlefield:
    case ScreenId::kBattleFrame:
    case ScreenId::kAiming: return "aiming";
    case ScreenId::kFlight: return "flight";
    case ScreenId::kExplosion: return "explosion";
    case ScreenId::kOutOfShells: return "out_of_shells";
    case ScreenId::kBattleHelp: return "battle_help";
    case ScreenId::kCredits: return "credits";
    case ScreenId::kEnded: return "ended";
  }
  // Reached only by a value that matches no enumerator, as every case above returns.
  return "ended";
}

std::string JsonNumber(float value) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(value)) return "null";
  return ShortestReal(value);
}

std::string JsonString(std::string_view utf8) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : utf8) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the `< 0x20` test, so
    // UTF-8 letters would be escaped byte by byte.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xFU];
    } else {
      // Bytes of multi-byte characters pass through unchanged, so the result is valid UTF-8 only
      // if the input was.
      out += c;
    }
  }
  return out + "\"";
}

// The outer object is put together by hand: each member brings its own trailing comma except
// `text_screen`, the last. A member added after it would need that comma moved.
std::string StateJson(const GameState& state, const Display& display, const RunSummary& summary) {
  const GameSettings& settings = state.settings;
  const BattleState& battle = state.battle;
  std::string out = "{\n";
  out += "  \"screen\": " + JsonString(ScreenName(state.screen)) + ",\n";
  out +=
      "  \"exit_status\": " + (summary.exit_status ? std::to_string(*summary.exit_status) : "null") + ",\n";
  out += "  \"error\": " + (summary.error ? JsonString(*summary.error) : "null") + ",\n";
  out += "  \"settings\": " +
         JsonObject({{"PlayerModel", settings.PlayerModel},
                     {"ShellType", settings.ShellType},
                     {"FenceType", settings.FenceType},
                     {"Sound", settings.Sound}}) +
         ",\n";
  out += "  \"battle\": " +
         JsonObject({{"Shots", battle.Shots},
                     {"TankX", battle.TankX},
                     {"TargetX", battle.TargetX},
                     {"MineX", battle.MineX},
                     {"BystanderX", battle.BystanderX},
                     {"GroundY", battle.GroundY},
                     {"AngleDeg", battle.AngleDeg},
                     {"Speed", battle.Speed},
                     {"BlastRadius", battle.BlastRadius},
                     {"MineArmed", battle.MineArmed}}) +
         ",\n";
  // The two cursors and the page number are reported only while their own screen is current, and
  // are null elsewhere, whatever the state still holds. EnterFlag below is written on every
  // screen.
  out += "  \"MainMenuCursor\": " +
         NumberOrNull(state.screen == ScreenId::kMainMenu, state.menus.MainMenuCursor) + ",\n";
  out += "  \"SettingsCursor\": " +
         NumberOrNull(state.screen == ScreenId::kSettings, state.menus.SettingsCursor) + ",\n";
  out += "  \"ChangeLogPage\": " +
         NumberOrNull(state.screen == ScreenId::kChangeLog, state.menus.ChangeLogPage) + ",\n";
  out += "  \"EnterFlag\": " + JsonNumber(state.menus.EnterFlag) + ",\n";
  out += "  \"explosions\": " + ExplosionsJson(summary.explosions) + ",\n";
  out += "  \"text_screen\": " + TextScreenJson(display) + "\n";
  return out + "}\n";
}

}  // namespace bumba
