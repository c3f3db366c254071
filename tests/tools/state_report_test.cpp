// SPDX-License-Identifier: MIT
#include "harness/state_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "services/cp866.h"

namespace bumba {
namespace {

using nlohmann::json;

TEST(JsonNumber, ReadsBackAsTheSameSingle) {
  for (const float value : {0.0F, 1.0F, -1.0F, 0.1F, 43200.5F, 3723.45F, 0.7998011F, 1e-7F, 1.17549435e-38F,
                            3.4028235e38F, 16777215.0F, 86399.99F, -10.5F}) {
    const std::string text = JsonNumber(value);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    // strtof stops quietly at the first character it cannot use and also accepts words such as
    // "inf", so the round trip alone would miss stray text.
    EXPECT_EQ(text.find_first_not_of("0123456789.e+-"), std::string::npos) << text;
  }
  EXPECT_EQ(JsonNumber(20.0F), "20");
  EXPECT_EQ(JsonNumber(0.1F), "0.1");  // the shortest form, not 0.100000001
  // JSON has no literal for NaN or infinity, so both must become null to keep the report
  // parseable.
  EXPECT_EQ(JsonNumber(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<float>::infinity()), "null");
}

TEST(JsonString, EscapesWhatJsonForbidsAndKeepsUtf8) {
  EXPECT_EQ(JsonString("plain"), "\"plain\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString(std::string_view("\n\t\x01\x1f\x7f", 5)), "\"\\u000a\\u0009\\u0001\\u001f\\u007f\"");
  EXPECT_EQ(JsonString("Начать ↑"), "\"Начать ↑\"");
}

TEST(StateJson, NamesTheScreenAndLeavesOutWhatTheScreenDoesNotHave) {
  GameState state;
  state.screen = ScreenId::kSettings;
  state.menus.SettingsCursor = 3;
  // Set to a nonzero value so that the null expected below can only come from the screen, not from
  // an unset cursor.
  state.menus.MainMenuCursor = 2;
  state.battle.BlastRadius = 20;
  Display display;
  display.EnterGraphicsScreen();
  RunSummary summary;
  summary.explosions = {{125.5F, 140.25F, 10}, {30, 140, 20}};
  const std::string text = StateJson(state, display, summary);
  // parse throws on malformed text and at throws on a missing key, so a field that does not apply
  // must still be present, as null.
  const json report = json::parse(text);
  EXPECT_EQ(report.at("screen"), "settings");
  EXPECT_EQ(report.at("SettingsCursor"), 3);
  EXPECT_TRUE(report.at("MainMenuCursor").is_null());  // the menu's cursor only on the main menu
  EXPECT_TRUE(report.at("ChangeLogPage").is_null());
  EXPECT_EQ(report.at("battle").at("BlastRadius"), 20);
  EXPECT_TRUE(report.at("exit_status").is_null());
  EXPECT_TRUE(report.at("error").is_null());
  EXPECT_EQ(report.at("explosions"), json::parse(R"([{"x": 125.5, "y": 140.25, "radius": 10},
                                                     {"x": 30, "y": 140, "radius": 20}])"));
  EXPECT_TRUE(report.at("text_screen").is_null());
  // The layout is part of the tool's interface: one field a line, objects and lists on their line.
  EXPECT_NE(text.find("\n  \"explosions\": [{\"x\": 125.5, \"y\": 140.25, \"radius\": 10}, {\"x\": 30, "
                      "\"y\": 140, \"radius\": 20}],\n"),
            std::string::npos)
      << text;
}

TEST(StateJson, TextScreenRowsAreUtf8) {
  GameState state;
  state.screen = ScreenId::kCredits;
  Display display;
  display.EnterTextScreen();
  // Row and column count from 1: row 25 is rows[24], and column 35 leaves 34 blanks, so the six
  // characters printed end exactly at column 40.
  display.SetTextCursor(25, 35);
  display.PrintText("Выход\""_cp866, false);
  RunSummary summary;
  summary.error = "did not settle";
  const std::string text = StateJson(state, display, summary);
  const json report = json::parse(text);
  const json& rows = report.at("text_screen");
  // Must be an ASSERT, since indexing a const json array past its end is undefined.
  ASSERT_EQ(rows.size(), 25U) << text;
  EXPECT_EQ(rows[0], std::string(40, ' '));
  EXPECT_EQ(rows[24], std::string(34, ' ') + "Выход\"");
  EXPECT_EQ(report.at("error"), "did not settle");
  // One row a line, as the screen shows them.
  const std::string blank_row = "\"" + std::string(40, ' ') + "\"";
  EXPECT_NE(text.find("\"text_screen\": [\n    " + blank_row + ",\n    " + blank_row + ",\n"),
            std::string::npos)
      << text;
  // In the raw text the printed quote is escaped, and text_screen closes the object as its last
  // field.
  EXPECT_NE(text.find("\n    \"" + std::string(34, ' ') + "Выход\\\"\"\n  ]\n}"), std::string::npos) << text;
}

}  // namespace
}  // namespace bumba
