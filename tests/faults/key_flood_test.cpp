// SPDX-License-Identifier: MIT
// Ten thousand keys at once: the game loses what the keyboard buffer cannot hold and goes on; ten
// thousand keys one after another: every one is acted on, every beep is played, and the game still
// answers the next key. Both through the headless tool, as a player's script would do it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "services/key_queue.h"
#include "support/headless_tool.h"

namespace bumba {
namespace {

namespace fs = std::filesystem;

constexpr int kFloodKeys = 10000;
constexpr int kMoveBeepHz = 349;

using nlohmann::json;

class KeyFlood : public ::testing::Test {
 protected:
  /// Runs `script` with the headless tool; returns its exit status, the parsed report in `report_`.
  int Run(const std::string& script) {
    std::ofstream(dir_ / "flood.script") << script;
    run_ = testing::RunHeadlessTool({"run", "--tones", (dir_ / "tones.txt").string(), "--state",
                                     (dir_ / "state.json").string(),
                                     std::string("@").append((dir_ / "flood.script").string())});
    if (run_.status == 0) report_ = json::parse(testing::ReadFileText(dir_ / "state.json"));
    return run_.status;
  }

  /// Number of tone entries of this frequency that the run played.
  int TonesAt(int frequency_hz) {
    std::istringstream lines(testing::ReadFileText(dir_ / "tones.txt"));
    long start = 0;
    int frequency = 0;
    long ticks = 0;
    int count = 0;
    while (lines >> start >> frequency >> ticks) count += frequency == frequency_hz ? 1 : 0;
    return count;
  }

  testing::ScratchDir scratch_{"flood"};
  const fs::path dir_ = scratch_.path();
  testing::ToolResult run_;
  json report_;
};

TEST_F(KeyFlood, KeysTypedAheadBeyondTheBufferAreLostAndTheGameGoesOn) {
  std::string script = "enter right\n";  // a battle, aiming at speed 10
  for (int i = 0; i < kFloodKeys; ++i) script += "+up\n";
  script += "enter wait:3000\n";  // the next key still fires
  ASSERT_EQ(Run(script), 0) << run_.err;
  EXPECT_EQ(report_.at("screen"), "aiming");
  // The flood arrived at the poll that took "right": the buffer took as many as it holds besides it
  // and lost the rest.
  const json& battle = report_.at("battle");
  EXPECT_EQ(battle.at("AngleDeg"), KeyQueue::Capacity() - 1);
  EXPECT_EQ(battle.at("Speed"), 10);
  EXPECT_EQ(battle.at("Shots"), 4);
}

TEST_F(KeyFlood, EveryKeyOfALongStreamIsActedOnAndBeeps) {
  // One key per menu pass, each a MoveBeep: the tone queue runs full and the game waits for room.
  std::string script;
  for (int i = 0; i < kFloodKeys; ++i) script += i % 3 == 0 ? "+up polls:1\n" : "+down polls:1\n";
  script += "up up up up enter wait:3000\n";  // the cursor stood on the last item; the game still answers
  ASSERT_EQ(Run(script), 0) << run_.err;
  EXPECT_EQ(report_.at("screen"), "aiming");
  EXPECT_EQ(TonesAt(kMoveBeepHz), kFloodKeys + 4);
}

}  // namespace
}  // namespace bumba
