// SPDX-License-Identifier: MIT
// Whole battles replayed by the headless tool: the final screenshot, the tone log and the state
// report must match the files kept in expected/ byte for byte. update.sh makes those files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kHere = fs::path(BUMBA_SOURCE_DIR) / "tests" / "regression";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Single-quoted for the shell; the paths are ours (source tree and temp directory), never a quote.
std::string Quoted(const fs::path& path) {
  EXPECT_EQ(path.string().find('\''), std::string::npos) << path;
  return "'" + path.string() + "'";
}

std::vector<fs::path> Battles() {
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(kHere / "battles")) {
    if (entry.path().extension() == ".script") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

TEST(RegressionBattles, ReplayExactlyAsRecorded) {
  const std::vector<fs::path> battles = Battles();
  ASSERT_GE(battles.size(), 4U);
  const fs::path work =
      fs::temp_directory_path() / ("bumba-regression-" + std::to_string(std::random_device{}()));
  for (const fs::path& script : battles) {
    const std::string name = script.stem().string();
    SCOPED_TRACE(name);
    const fs::path out = work / name;
    fs::create_directories(out);
    const std::string command = Quoted(BUMBA_HEADLESS_TOOL) + " run --shots " + Quoted(out) + " --tones " +
                                Quoted(out / "tones") + " --state " + Quoted(out / "state.json") + " " +
                                Quoted("@" + script.string());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::pair<fs::path, fs::path>> pairs = {
        {out / "final.png", kHere / "expected" / (name + ".png")},
        {out / "tones", kHere / "expected" / (name + ".tones")},
        {out / "state.json", kHere / "expected" / (name + ".json")},
    };
    for (const auto& [made, expected] : pairs) {
      ASSERT_TRUE(fs::exists(expected)) << expected << " is missing: run tests/regression/update.sh";
      EXPECT_TRUE(ReadBytes(made) == ReadBytes(expected))
          << made << " differs from " << expected
          << " (if the change is meant, run update.sh and look at it)";
    }
  }
  if (!HasFailure()) fs::remove_all(work);
}

}  // namespace
