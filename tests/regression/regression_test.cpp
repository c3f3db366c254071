// SPDX-License-Identifier: MIT
// Whole battles replayed by the headless tool, each its own test: the final screenshot (its decoded
// pixels and palette, not the PNG's bytes), the state report (its parsed values) and the tone log
// (byte for byte) must match what is kept in expected/. update.sh records those files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/headless_tool.h"
#include "support/png_reader.h"

namespace bumba {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kHere = fs::path(BUMBA_SOURCE_DIR) / "tests" / "regression";
constexpr const char* kRerecord = " (if the change is meant, run tests/regression/update.sh and look at it)";

/// The battles of battles/, by name (the script's file name without .script), sorted.
std::vector<std::string> BattleNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kHere / "battles")) {
    if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RegressionBattle : public ::testing::TestWithParam<std::string> {};

TEST_P(RegressionBattle, ReplaysExactlyAsRecorded) {
  const std::string& name = GetParam();
  const fs::path expected = kHere / "expected";
  for (const char* extension : {".png", ".tones", ".json"}) {
    ASSERT_TRUE(fs::exists(expected / (name + extension)))
        << name << extension << " is missing: run tests/regression/update.sh";
  }
  testing::ScratchDir out("regression-" + name);
  const testing::ToolResult run =
      testing::RunHeadlessTool({"run", "--shots", out.path().string(), "--tones", (out / "tones").string(),
                                "--state", (out / "state.json").string(),
                                std::string("@").append((kHere / "battles" / (name + ".script")).string())});
  ASSERT_EQ(run.status, 0) << run.err;

  const auto made_picture = testing::ReadPngFile(out / "final.png");
  const auto expected_picture = testing::ReadPngFile(expected / (name + ".png"));
  ASSERT_TRUE(made_picture) << "the tool's final.png does not decode";
  ASSERT_TRUE(expected_picture) << expected / (name + ".png") << " does not decode";
  EXPECT_EQ(testing::PictureDifference(*made_picture, *expected_picture), "") << "final.png" << kRerecord;

  // The tone log is the data itself: every entry's start, frequency and length.
  EXPECT_EQ(testing::ReadFileText(out / "tones"), testing::ReadFileText(expected / (name + ".tones")))
      << "tone log" << kRerecord;

  const json made_state = json::parse(testing::ReadFileText(out / "state.json"));
  const json expected_state = json::parse(testing::ReadFileText(expected / (name + ".json")));
  EXPECT_TRUE(made_state == expected_state)
      << "state report, changes from the recorded one: " << json::diff(expected_state, made_state).dump(2)
      << kRerecord;

  if (HasFailure()) out.Keep();
}

TEST(RegressionBattles, AreThere) { EXPECT_GE(BattleNames().size(), 4U); }

INSTANTIATE_TEST_SUITE_P(Recorded, RegressionBattle, ::testing::ValuesIn(BattleNames()),
                         [](const ::testing::TestParamInfo<std::string>& battle) { return battle.param; });

}  // namespace
}  // namespace bumba
