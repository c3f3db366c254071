// SPDX-License-Identifier: MIT
// Ten thousand keys at once: the game loses what the keyboard buffer cannot hold and goes on; ten
// thousand keys one after another: every one is acted on, every beep is played, and the game still
// answers the next key. Both through the headless tool, as a player's script would do it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "services/key_queue.h"

namespace bumba {
namespace {

namespace fs = std::filesystem;

constexpr int kFloodKeys = 10000;
constexpr int kMoveBeepHz = 349;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// The text after `"name": ` in the state report, up to the next comma or closing brace.
std::string ReportedValue(const std::string& report, const std::string& name) {
  const std::string key = "\"" + name + "\": ";
  const std::size_t at = report.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size();
  return report.substr(start, report.find_first_of(",}\n", start) - start);
}

/// A number of the state report, e.g. "AngleDeg"; NaN when it is missing.
double ReportedNumber(const std::string& report, const std::string& name) {
  const std::string value = ReportedValue(report, name);
  return value.empty() ? std::nan("") : std::stod(value);
}

class KeyFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("bumba-flood-" + std::to_string(random()) + std::to_string(random()));
    ASSERT_TRUE(fs::create_directories(dir_));
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Runs `script` with the headless tool; returns its exit status, the report in `report_`.
  int Run(const std::string& script) {
    std::ofstream(dir_ / "flood.script") << script;
    const std::string command = std::string("'") + BUMBA_HEADLESS_TOOL + "' run --tones '" +
                                (dir_ / "tones.txt").string() + "' --state '" +
                                (dir_ / "state.json").string() + "' '@" + (dir_ / "flood.script").string() +
                                "' 2>'" + (dir_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    report_ = ReadText(dir_ / "state.json");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Number of tone entries of this frequency that the run played.
  int TonesAt(int frequency_hz) {
    std::istringstream lines(ReadText(dir_ / "tones.txt"));
    long start = 0;
    int frequency = 0;
    long ticks = 0;
    int count = 0;
    while (lines >> start >> frequency >> ticks) count += frequency == frequency_hz ? 1 : 0;
    return count;
  }

  fs::path dir_;
  std::string report_;
};

TEST_F(KeyFlood, KeysTypedAheadBeyondTheBufferAreLostAndTheGameGoesOn) {
  std::string script = "enter right\n";  // a battle, aiming at speed 10
  for (int i = 0; i < kFloodKeys; ++i) script += "+up\n";
  script += "enter wait:3000\n";  // the next key still fires
  ASSERT_EQ(Run(script), 0) << ReadText(dir_ / "stderr");
  EXPECT_EQ(ReportedValue(report_, "screen"), "\"aiming\"");
  // The flood arrived at the poll that took "right": the buffer took as many as it holds besides it
  // and lost the rest.
  EXPECT_EQ(ReportedNumber(report_, "AngleDeg"), static_cast<double>(KeyQueue::kCapacity - 1));
  EXPECT_EQ(ReportedNumber(report_, "Speed"), 10);
  EXPECT_EQ(ReportedNumber(report_, "Shots"), 4);
}

TEST_F(KeyFlood, EveryKeyOfALongStreamIsActedOnAndBeeps) {
  // One key per menu pass, each a MoveBeep: the tone queue runs full and the game waits for room.
  std::string script;
  for (int i = 0; i < kFloodKeys; ++i) script += i % 3 == 0 ? "+up polls:1\n" : "+down polls:1\n";
  script += "up up up up enter wait:3000\n";  // the cursor stood on the last item; the game still answers
  ASSERT_EQ(Run(script), 0) << ReadText(dir_ / "stderr");
  EXPECT_EQ(ReportedValue(report_, "screen"), "\"aiming\"");
  EXPECT_EQ(TonesAt(kMoveBeepHz), kFloodKeys + 4);
}

}  // namespace
}  // namespace bumba
