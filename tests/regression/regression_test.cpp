// SPDX-License-Identifier: MIT
// Whole battles replayed by the headless tool, each its own test: the final screenshot (its decoded
// pixels and palette, not the PNG's bytes), the state report (its parsed values) and the tone log
// (byte for byte) must match what is kept in expected/. update.sh records those files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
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

/// Where two decoded pictures differ, in words; empty when they are the same picture.
std::string PictureDifference(const testing::PngPicture& made, const testing::PngPicture& expected) {
  std::ostringstream out;
  if (made.width != expected.width || made.height != expected.height) {
    out << "size " << made.width << " x " << made.height << ", expected " << expected.width << " x "
        << expected.height;
    return out.str();
  }
  if (made.bit_depth != expected.bit_depth || made.colour_type != expected.colour_type) {
    out << "bit depth / colour type " << made.bit_depth << " / " << made.colour_type << ", expected "
        << expected.bit_depth << " / " << expected.colour_type;
    return out.str();
  }
  for (std::size_t i = 0; i < std::max(made.palette.size(), expected.palette.size()); ++i) {
    if (i >= made.palette.size() || i >= expected.palette.size() || made.palette[i] != expected.palette[i]) {
      out << "palette entry " << i << " differs (" << made.palette.size() << " entries, expected "
          << expected.palette.size() << ")";
      return out.str();
    }
  }
  if (made.alpha != expected.alpha) out << "transparency differs; ";
  if (made.pixels_per_unit != expected.pixels_per_unit) out << "pixel aspect differs; ";
  if (made.pixels.size() != expected.pixels.size()) {
    out << made.pixels.size() << " bytes of rows, expected " << expected.pixels.size();
    return out.str();
  }
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < made.pixels.size(); ++i) {
    if (made.pixels[i] == expected.pixels[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing > 0) {
    out << differing << " pixels differ, the first at (" << first % made.width << ", " << first / made.width
        << "): " << int{made.pixels[first]} << ", expected " << int{expected.pixels[first]};
  }
  return out.str();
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
  EXPECT_EQ(PictureDifference(*made_picture, *expected_picture), "") << "final.png" << kRerecord;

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
