// SPDX-License-Identifier: MIT
// The headless tool against the places a file name may lead to: every reader and every writer
// meets a folder, a FIFO, a device, links and a file it may not read, and ends at once with one
// clear message; nothing is replaced that is not a file, and nothing is left behind.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_tool.h"

namespace bumba {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;
using testing::RunHeadlessTool;
using testing::ToolResult;

// A hang ends as status 124 instead of stopping the suite.
const std::string kAtMost5s = "timeout 5 ";

class FilePlaces : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, /dev, links, other users and the timeout command are POSIX's";
#else
    fs::create_directory(folder_);
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0644), 0);
    std::ofstream(file_) << "enter\n";
    fs::create_symlink("file.script", link_);
    fs::create_symlink("target.out", dangling_);
    fs::permissions(scratch_.path(), fs::perms::all);  // another user may look in (setpriv below)
#endif
  }
  /// The scratch folder's names, the special places taken away.
  [[nodiscard]] std::vector<std::string> Left() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::ScratchDir scratch_{"places"};
  fs::path folder_ = scratch_ / "folder";
  fs::path fifo_ = scratch_ / "fifo";
  fs::path file_ = scratch_ / "file.script";
  fs::path link_ = scratch_ / "link.script";
  fs::path dangling_ = scratch_ / "dangling.out";
};

TEST_F(FilePlaces, AScriptIsReadOnlyFromARegularFile) {
  struct Case {
    fs::path path;
    std::string reason;  // empty: read and played
  };
  const std::vector<Case> cases = {
      {folder_, "(is a folder)"},    {fifo_, "(is a FIFO)"}, {"/dev/zero", "(is a device)"}, {link_, ""},
      {dangling_, "(no such file)"},
  };
  for (const Case& c : cases) {
    const ToolResult result =
        RunHeadlessTool({"run", std::string("@").append(c.path.string())}, "", kAtMost5s);
    if (c.reason.empty()) {
      EXPECT_EQ(result.status, 0) << c.path << result.err;
      continue;
    }
    EXPECT_EQ(result.status, 2) << c.path;
    const std::string said =
        std::string("bumbarabanovka-headless: cannot read the script ").append(c.path.string()).append(" ");
    EXPECT_EQ(result.err.rfind(said + c.reason, 0), 0U) << result.err;
    EXPECT_NE(result.err.find("\nTry 'bumbarabanovka-headless --help'.\n"), std::string::npos) << result.err;
  }
}

TEST_F(FilePlaces, AFileThatMayNotBeReadIsToldSoAsAnotherUser) {
  if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0) {
    GTEST_SKIP() << "setpriv cannot run the tool as another user here; the unreadable file is not tried";
  }
  fs::permissions(file_, fs::perms::owner_write);  // 0200: root would read it anyway
  const ToolResult result =
      RunHeadlessTool({"run", std::string("@").append(file_.string())}, "",
                      kAtMost5s + "setpriv --reuid=65534 --regid=65534 --clear-groups ");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("(Permission denied)"), std::string::npos) << result.err;
}

TEST_F(FilePlaces, EveryOutputIsWrittenWholeOrStreamedNeverOverADevice) {
  if (!fs::is_character_file("/dev/null")) GTEST_SKIP() << "/dev/null is a plain file on this machine";
  // Each writer of the tool, given PLACE.
  const std::vector<std::vector<std::string>> writers = {
      {"run", "--state", "PLACE", "enter"}, {"run", "--tones", "PLACE", "enter"},
      {"run", "--gif", "PLACE", "enter"},
#ifdef BUMBA_WITH_VIDEO
      {"run", "--video", "PLACE", "enter"},
#endif
      {"draw", "--out", "PLACE", "R2"},
  };
  for (std::vector<std::string> writer : writers) {
    const auto with = [&writer](const fs::path& place) {
      std::vector<std::string> arguments = writer;
      std::replace(arguments.begin(), arguments.end(), std::string("PLACE"), place.string());
      return RunHeadlessTool(arguments, "", kAtMost5s);
    };
    const std::string shown = writer[0] + " " + writer[1];
    ToolResult result = with(folder_);
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_NE(result.err.find("(is a folder)"), std::string::npos) << shown << result.err;
    result = with(fifo_);  // nobody reads it: refused at once
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_NE(result.err.find("(a FIFO that nobody reads)"), std::string::npos) << shown << result.err;
    EXPECT_EQ(with("/dev/null").status, 0) << shown;
    EXPECT_TRUE(fs::is_character_file("/dev/null")) << shown;
    EXPECT_EQ(with(link_).status, 0) << shown;  // the link's target is replaced, the link stays
    EXPECT_TRUE(fs::is_symlink(link_)) << shown;
    EXPECT_NE(ReadFileText(file_), "enter\n") << shown;
    EXPECT_EQ(with(dangling_).status, 0) << shown;  // the target a dangling link names is made
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "target.out")) << shown;
    fs::remove(scratch_ / "target.out");
    EXPECT_EQ(Left(),
              (std::vector<std::string>{"dangling.out", "fifo", "file.script", "folder", "link.script"}))
        << shown;
    EXPECT_TRUE(fs::is_fifo(fifo_)) << shown;
  }
}

TEST_F(FilePlaces, StandardOutputAndAFifoWithAReaderAreStreamedTo) {
  ToolResult result = RunHeadlessTool({"run", "--state", "-", "enter"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\"screen\""), std::string::npos);
  if (fs::is_symlink("/dev/stdout")) {  // else something replaced it, and a write there would again
    result = RunHeadlessTool({"run", "--state", "/dev/stdout", "enter"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\"screen\""), std::string::npos);
  }
  // A reader on the FIFO (started first, in the same shell) takes the report as it comes.
  const std::string reader = std::string("(cat ")
                                 .append(testing::ShellQuoted(fifo_.string()))
                                 .append(" >")
                                 .append(testing::ShellQuoted((scratch_ / "read").string()))
                                 .append(" &) && sleep 0.2 && ")
                                 .append(kAtMost5s);
  result = RunHeadlessTool({"run", "--state", fifo_.string(), "enter"}, "", reader);
  EXPECT_EQ(result.status, 0) << result.err;
  for (int i = 0; i < 50 && ReadFileText(scratch_ / "read").find('}') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(ReadFileText(scratch_ / "read").find("\"screen\""), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fifo_));
}

TEST_F(FilePlaces, ASignalStopsTheRunRemovesItsTemporariesAndSaysWhich) {
  // A long run (a million keys, each waited for: some seconds), stopped once its files are open.
  const testing::ScratchDir elsewhere("long-run");
  {
    std::ofstream keys(elsewhere / "keys.script");
    for (int i = 0; i < 1'000'000; ++i) keys << "up\n";
  }
  const std::string long_run = std::string("@").append((elsewhere / "keys.script").string());
  for (const auto& [signal, status] : {std::pair{"INT", 130}, std::pair{"TERM", 143}}) {
    // The tool is the shell's own child here (pkill -P $$; its name is cut to 15 characters as the
    // system keeps it); a run the signal did not stop ends after some seconds with status 0.
    const std::string state = (scratch_ / "state.json").string();
    const std::string gif = (scratch_ / "run.gif").string();
    const std::string stop = std::string("( while ! ls ")
                                 .append(testing::ShellQuoted(scratch_.path().string()))
                                 .append("/.run.gif.part-* >/dev/null 2>&1; do sleep 0.01; done; pkill -")
                                 .append(signal)
                                 .append(" -P $$ -x bumbarabanovka- ) & ");
    const ToolResult result = RunHeadlessTool({"run", "--state", state, "--gif", gif, long_run}, "", stop);
    EXPECT_EQ(result.status, status) << signal << result.err;
    EXPECT_NE(result.err.find("stopped by signal"), std::string::npos) << result.err;
    EXPECT_EQ(Left(),
              (std::vector<std::string>{"dangling.out", "fifo", "file.script", "folder", "link.script"}))
        << signal;
  }
}

TEST_F(FilePlaces, BadOptionsNameTheOptionAndTheReasonInOneLine) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"run", "--gif", "x.gif", "--gif-scale", "0", "enter"}, "--gif-scale: 0 is not in 1..8"},
      {{"run", "--gif-scale", "2", "enter"},
       "--gif-scale, --gif-aspect and --gif-min-delay do nothing without --gif"},
      {{"run", "--clock", "25:00", "enter"}, "--clock: 25:00 is not a time of day HH:MM:SS.CC"},
      {{"run", "--speed", "3", "enter"}, "unknown option --speed"},
      {{"run", "--state", "--tones", "t", "enter"}, "--state needs a value"},
      {{"run", "--state=", "enter"}, "--state needs a file name"},
      {{"run", "--state"}, "--state needs a value"},
      {{"run", "enter", "--state"}, "--state needs a value"},
      {{"run", "up", "down"}, "unexpected argument down (one script a run)"},
      {{"run", "--link", "#replay=x", "up"}, "unexpected argument up (one script a run)"},
      {{"run", "up", "--link", "#replay=x"}, "--link stands for the script, and a run plays one"},
      {{"run", "--", "--state"}, "line 1: unknown script token '--state'"},  // after --, the script
      {{"run", "--shots", "."}, "run needs a script, or --link LINK"},
      {{"link", "up", "--base"}, "--base needs a value"},
      {{"link", "up", "down"}, "unexpected argument down (link makes one link of one script)"},
      {{}, "no command: draw, play, run or link"},
      {{"run", "polls:1000001"}, "line 1: bad number in script token 'polls:1000001' (0-1000000)"},
      {{"run", std::string("\x1b]0;owned\x07") + std::string(100, 'x')},
       std::string("line 1: unknown script token '\\x1b]0;owned\\x07")
           .append(50, 'x')
           .append("... (110 bytes)'")},
      {{"draw", "--at", "5", "R1"}, "--at: 5 is not X,Y"},
      // Two outputs on one file, or one over the script read, are refused before anything runs.
      {{"run", "--state", "out", "--tones", "./out", "enter"}, "--state and --tones both name out"},
      {{"run", "--gif", "x.gif", "--state", "x.gif", "enter"}, "--state and --gif both name x.gif"},
      {{"run", "--state", "-", "--tones", "-", "enter"}, "--state and --tones both name -"},
      {{"run", "--state", "s.script", "@s.script"}, "--state names s.script, the file the run reads"},
      {{"run", "--tones", "l.link", "--link", "@l.link"}, "--tones names l.link, the file the run reads"},
      {{"draw", "--at", "99999,99999", "R1"},
       "--at: 99999,99999 is off the grid of coordinates (each from -32768 to 32767)"},
      {{"run", "--lang", "de", "up"}, "--lang: de is not en or ru"},
      {{"draw", "--out", "--at", "1,1", "R1"}, "--out needs a value"},
      {{"play", "--tempo", "3", "L4"}, "unknown option --tempo"},
  };
  for (const auto& [arguments, reason] : cases) {
    const ToolResult result = RunHeadlessTool(arguments, "", kAtMost5s);
    EXPECT_EQ(result.status, 2) << reason;
    // One line says what was refused, and the next where to read more.
    EXPECT_EQ(result.err, std::string("bumbarabanovka-headless: ")
                              .append(reason)
                              .append("\nTry 'bumbarabanovka-headless --help'.\n"));
    EXPECT_EQ(result.out, "") << reason;
  }
  EXPECT_EQ(Left(),
            (std::vector<std::string>{"dangling.out", "fifo", "file.script", "folder", "link.script"}));
}

TEST_F(FilePlaces, EveryMessageShowsAHostileNameEscapedAndCut) {
#ifdef _WIN32
  GTEST_SKIP() << "ESC and BEL in a file name are POSIX's";
#else
  // A folder whose name would retitle a terminal and ring its bell, and run on for a page.
  const std::string hostile = "\x1b]0;owned\x07" + std::string(240, 'n');
  const fs::path folder = scratch_ / hostile;
  fs::create_directory(folder);
  fs::create_directory(folder / "taken.png");  // a shot of that name cannot be written
  const std::string in = (folder / "x").string();
  const std::vector<std::vector<std::string>> cases = {
      {"run", "@" + in},                                         // cannot read the script
      {"run", "--link", "@" + in},                               // cannot read the link
      {"link", "@" + in},                                        // the script of a link
      {"run", "--shots", in, "up"},                              // no such folder
      {"run", "--state", (folder / "no" / "s").string(), "up"},  // cannot write
      {"run", "--tones", (folder / "no" / "t").string(), "up"},
      {"run", "--gif", (folder / "no" / "g.gif").string(), "up"},
      {"run", "--shots", folder.string(), "shot:taken"},  // a shot that cannot be written
      {"draw", "--out", (folder / "no" / "p.png").string(), "R1"},
      {"run", hostile},  // a script token
      {"run", "--lang", hostile, "up"},
      {"draw", "--at", hostile, "R1"},
      {"draw", hostile},  // Illegal function call in the string
      {hostile},          // an unknown command
  };
  for (const auto& arguments : cases) {
    const ToolResult result = RunHeadlessTool(arguments, "", kAtMost5s);
    EXPECT_NE(result.status, 0) << arguments.back().substr(0, 40);
    std::istringstream lines(result.err);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      ++count;
      const bool pointer = line == "Try 'bumbarabanovka-headless --help'.";
      EXPECT_TRUE(pointer || line.starts_with("bumbarabanovka-headless: ")) << line;
      EXPECT_LE(line.size(), 400U) << line;  // a name is cut, with its whole length
      for (const char c : line) {
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "a raw control byte in: " << line;
      }
    }
    EXPECT_GE(count, 1) << arguments.back().substr(0, 40);
  }
  fs::remove_all(folder);
#endif
}

TEST_F(FilePlaces, LongWaitsOfAnIdleGameEndAtOnce) {
  const ToolResult result = RunHeadlessTool({"run", "wait:4294967295 enter wait:4294967295"}, "", kAtMost5s);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\"screen\": \"aiming\""), std::string::npos) << result.out;
}

/// The names in `folder` that start with `start`, sorted.
std::vector<std::string> NamesStarting(const fs::path& folder, const std::string& start) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(start)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// The temporaries a running tool writes into `folder` for `outputs`, once each has one.
std::vector<std::string> TemporariesOnceOpen(const fs::path& folder,
                                             const std::vector<std::string>& outputs) {
  std::vector<std::string> names;
  for (int tries = 0; tries < 600 && names.size() < outputs.size(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    names.clear();
    for (const std::string& output : outputs) {
      const std::vector<std::string> found =
          NamesStarting(folder, std::string(".").append(output).append(".part-"));
      names.insert(names.end(), found.begin(), found.end());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LeftTemporaries, AKilledWritersGoAtTheNextWriteALiveWritersAndLookAlikesStay) {
  const testing::ScratchDir scratch("left-temporaries");
  const testing::ScratchDir elsewhere("long-script");
  {  // a run of some seconds: its files stay open while it plays
    std::ofstream keys(elsewhere / "keys.script");
    for (int i = 0; i < 1'000'000; ++i) keys << "up\n";
  }
  const std::string long_run = std::string("@").append((elsewhere / "keys.script").string());
  const auto out = [&](const std::string& name) { return (scratch / name).string(); };
  // A person's files that only look like ours: other digits, no leading dot, no name, a folder.
  const std::vector<std::string> look_alikes = {".notes.part-1234abc", ".notes.part-DEADBEEF",
                                                ".notes.part-deadbeef~", ".part-deadbeef",
                                                "notes.part-deadbeef"};
  for (const std::string& name : look_alikes) std::ofstream(scratch / name) << "mine";
  fs::create_directory(scratch / ".old.part-deadbeef");

  testing::RunningTool live({"run", "--state", out("live.json"), "--gif", out("live.gif"), long_run});
  const std::vector<std::string> live_ones = TemporariesOnceOpen(scratch.path(), {"live.json", "live.gif"});
  ASSERT_EQ(live_ones.size(), 2U);
  testing::RunningTool killed({"run", "--state", out("killed.json"), "--gif", out("killed.gif"), long_run});
  ASSERT_EQ(TemporariesOnceOpen(scratch.path(), {"killed.json", "killed.gif"}).size(), 2U);
  killed.Kill();

  const ToolResult drawn = RunHeadlessTool({"draw", "--out", out("tank.png"), "C4 R10 D2"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(NamesStarting(scratch.path(), ".killed."), std::vector<std::string>{});
  EXPECT_EQ(NamesStarting(scratch.path(), ".live."), live_ones);
  for (const std::string& name : look_alikes) EXPECT_EQ(ReadFileText(scratch / name), "mine") << name;
  EXPECT_TRUE(fs::is_directory(scratch / ".old.part-deadbeef"));

  live.Kill();  // its temporaries are a dead writer's now, and go at the next write
  ASSERT_EQ(RunHeadlessTool({"draw", "--out", out("tank2.png"), "C4"}).status, 0);
  EXPECT_EQ(NamesStarting(scratch.path(), ".live."), std::vector<std::string>{});
  EXPECT_EQ(NamesStarting(scratch.path(), ".notes.").size(), 3U);
}

}  // namespace
}  // namespace bumba
