// SPDX-License-Identifier: MIT
// The headless tool as other tools use it: its output lines, files and exit statuses.
#include "support/headless_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/png_reader.h"

namespace bumba {
namespace {

namespace fs = std::filesystem;

using nlohmann::json;
using testing::ReadFileText;
using testing::ToolResult;

/// A fresh folder for each test, removed afterwards.
class ToolTest : public ::testing::Test {
 protected:
  /// Runs the tool with these arguments (and this standard input), collecting what it prints;
  /// `shell_prefix` runs before it in the same POSIX shell (a limit); `folder` is where it runs.
  static ToolResult Tool(const std::vector<std::string>& arguments, const std::string& input = "",
                         const std::string& shell_prefix = "", const fs::path& folder = {}) {
    // Each test starts the tool through here, so status, out and err are the ones a shell would
    // see, and the defaults mean empty input, no limit and no folder of its own.
    return testing::RunHeadlessTool(arguments, input, shell_prefix, folder);
  }

  /// The run sub-command's state report for a script, parsed.
  static json State(const std::string& script, const std::vector<std::string>& options = {}) {
    // The script goes last as a single argument, after the options. A failed status is only
    // recorded, and the parse that follows throws on empty output. So --state must not be among
    // the options, because it sends the report to a file and leaves standard output empty.
    std::vector<std::string> arguments = {"run"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(script);
    const ToolResult result = Tool(arguments);
    EXPECT_EQ(result.status, 0) << script << "\n" << result.err;
    return json::parse(result.out);
  }

  // Reads a picture from this test's folder. A missing or unreadable one records a failure and
  // gives a default picture, so a comparison of its pixels can still run; assert the size before
  // calling at().
  testing::PngPicture Png(const std::string& name) {
    const auto picture = testing::ReadPngFile(dir_ / name);
    EXPECT_TRUE(picture) << name;
    return picture.value_or(testing::PngPicture{});
  }

  // Must stay declared before dir_: members are initialised in order of declaration, and dir_
  // takes its path from this one.
  testing::ScratchDir scratch_{"tool"};
  const fs::path dir_ = scratch_.path();
};

// The strings of one command continue each other: C4 still holds for D2, and D2 starts where R10
// ended. From 160,100 the pen goes to 170,100 and then to 170,102, which is the line printed.
TEST_F(ToolTest, DrawSharesOnePenAndColourAndWritesTheScreen) {
  const std::string out = (dir_ / "d.png").string();
  ToolResult result = Tool({"draw", "--out", out, "C4 R10", "D2"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "pen 170 102 colour 4\n");
  testing::PngPicture picture = Png("d.png");
  ASSERT_EQ(picture.width, 320U);
  ASSERT_EQ(picture.height, 200U);
  EXPECT_EQ(picture.bit_depth, 8);
  EXPECT_EQ(picture.colour_type, 3);
  ASSERT_EQ(picture.palette.size(), 256U);
  EXPECT_EQ(picture.palette[41], (std::array<std::uint8_t, 3>{255, 65, 0}));
  int lit = 0;
  // R10 lights 11 pixels, x 160 to 170 with both ends, and D2 adds rows 101 and 102 below the
  // last: 13 in all. The count shows that nothing else was lit, which the checks of single pixels
  // below cannot.
  for (const std::uint8_t pixel : picture.pixels) lit += pixel != 0 ? 1 : 0;
  EXPECT_EQ(lit, 13);
  for (int x = 160; x <= 170; ++x) EXPECT_EQ(picture.at(x, 100), 4) << x;
  EXPECT_EQ(picture.at(170, 102), 4);

  // --at plots a background point first, which makes the drawing colour 0.
  result = Tool({"draw", "--at", "5,5", "R2"});
  EXPECT_EQ(result.out, "pen 7 5 colour 0\n");
  // Colours wrap at 256, so C297 is reported as 297 - 256 = 41. From x -3.5 six steps right come
  // to 2.5, reported as 2. Row 250 lies below the 200 rows, so the line moves the pen but leaves
  // no pixel.
  result = Tool({"draw", "--at", "-3.5,250", "--out", out, "C297 R6"});
  EXPECT_EQ(result.out, "pen 2 250 colour 41\n");
  EXPECT_EQ(Png("d.png").pixels,
            std::vector<std::uint8_t>(std::size_t{320} * 200, 0));  // all of it off the screen
}

// A bad shape string gives status 1, where a bad command line gives 2. The picture is still
// written with the strings before the bad one, but no pen line is printed.
TEST_F(ToolTest, DrawStopsAtAMalformedStringAndKeepsWhatWasDrawn) {
  const ToolResult result = Tool({"draw", "--out", (dir_ / "d.png").string(), "C4 R10", "Z", "R5"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Illegal function call"), std::string::npos) << result.err;
  const testing::PngPicture picture = Png("d.png");
  ASSERT_EQ(picture.pixels.size(), 320U * 200U);
  EXPECT_EQ(picture.at(160, 100), 4);
  EXPECT_EQ(picture.at(170, 100), 4);
  EXPECT_EQ(picture.at(171, 100), 0);  // the string after the bad one is not drawn
}

// Each note prints as two lines of frequency and length in tone ticks: the sounding part, then its
// gap at frequency 0. L20 makes 52 + 7 = 59 ticks, about 101 ms at 1.7164 ms a tick, and a note of
// length 50 makes 21 + 3 = 24.
TEST_F(ToolTest, PlayPrintsTheQueuedEntriesWithOneToneState) {
  ToolResult result = Tool({"play", "MB L20N20", "MB o3 f50", "MB o1 a20"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "196 52\n0 7\n699 21\n0 3\n220 52\n0 7\n");
  // The default length set by one string holds for the next; N0 is a rest of the whole note.
  result = Tool({"play", "L8", "N20 N0"});
  EXPECT_EQ(result.out, "196 130\n0 18\n0 150\n");

  // The notes of the good string are printed although the command ends with status 1, so a caller
  // must look at the status and not only at whether there is output.
  result = Tool({"play", "MB L20N30", "L99"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "349 52\n0 7\n");
  EXPECT_NE(result.err.find("Illegal function call"), std::string::npos);
}

TEST_F(ToolTest, TheLanguageChangesTheTextsOfRunAndNothingOfDrawAndPlay) {
  // The same keys in each language: a picture of its own for each, the same state report.
  const std::string keys = "down enter shot:settings";
  // Holds the state report of the run with no language given, not its picture. The reports below
  // must equal it whatever the language, since only the pictures may differ.
  const std::string ru = Tool({"run", "--shots", dir_.string(), keys}).out;
  // Each run writes settings.png again, so the picture is renamed before the next run replaces it.
  // The last one, made by lang:en in the script, keeps the name and is compared as settings.png.
  fs::rename(dir_ / "settings.png", dir_ / "ru.png");
  EXPECT_EQ(Tool({"run", "--lang", "ru", "--shots", dir_.string(), keys}).out, ru);
  fs::rename(dir_ / "settings.png", dir_ / "ru-again.png");
  EXPECT_EQ(Tool({"run", "--lang=en", "--shots", dir_.string(), keys}).out, ru);
  fs::rename(dir_ / "settings.png", dir_ / "en.png");
  EXPECT_EQ(Tool({"run", "--shots", dir_.string(), "lang:en " + keys}).out, ru);  // as a recording says it
  EXPECT_EQ(Png("ru.png").pixels, Png("ru-again.png").pixels);
  EXPECT_NE(Png("ru.png").pixels, Png("en.png").pixels);
  EXPECT_EQ(Png("settings.png").pixels, Png("en.png").pixels);
  // The option and the script's own lang: may both be given when they agree; --lang en with
  // lang:ru is among the usage errors further down.
  EXPECT_EQ(Tool({"run", "--lang", "en", "--shots", dir_.string(), "lang:en"}).status, 0);

  // Draw and play accept --lang but give the same output with it. Giving it twice is accepted as
  // well.
  EXPECT_EQ(Tool({"draw", "--lang", "en", "C4 R2"}).out, Tool({"draw", "C4 R2"}).out);
  const ToolResult played = Tool({"play", "--lang=ru", "--lang", "en", "MB L20N20"});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.out, Tool({"play", "MB L20N20"}).out);
}

TEST_F(ToolTest, HelpListsEveryScriptTokenAndItsExampleRuns) {
  // Help is answered before the rest of the command is judged: run without a script and draw
  // without a shape string would otherwise be refused with status 2.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"run", "--help"}, {"draw", "-h"}}) {
    const ToolResult result = Tool(arguments);
    EXPECT_EQ(result.status, 0) << arguments.back();
    EXPECT_EQ(result.err, "");
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the usage line.
    EXPECT_EQ(result.out.rfind("usage: bumbarabanovka-headless draw", 0), 0U) << result.out;
  }
  const ToolResult version = Tool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("bumbarabanovka-headless ") + BUMBA_TOOL_VERSION + "\n");
  // A language in any case, as a script's lang: is read.
  EXPECT_EQ(State("down", {"--lang", "EN"}), State("lang:en down"));
  // The key names are searched with a space on each side, so that a longer word holding \"up\" or
  // \"left\" does not count as the token.
  const std::string help = Tool({"--help"}).out;
  for (const char* token :
       {" up ", " down ", " left ", " right ", " enter ", " esc ", " f1 ", "char:N", "scan:N", "+KEY",
        "polls:N", "wait:MS", "clock:HH:MM:SS.CC", "lang:en", "shot:NAME"}) {
    EXPECT_NE(help.find(token), std::string::npos) << token;
  }

  // The example, word by word as a shell reads it, run in a folder of its own.
  const std::string prompt = "\n  bumbarabanovka-headless ";
  // The example is the first line of the help that starts with two spaces and the tool's name; the
  // words after the name, up to the line's end, become the arguments. Changing that indentation in
  // the help breaks this search.
  const std::size_t example = help.find(prompt);
  ASSERT_NE(example, std::string::npos) << help;
  const std::size_t start = example + prompt.size();
  const std::string line = help.substr(start, help.find('\n', start) - start);
  // Knows only single quotes, which are dropped, and single spaces between words. Two spaces in a
  // row would give an empty argument, and double quotes or backslashes would be passed on as they
  // stand, so the help's example has to keep to this form.
  std::vector<std::string> words(1);
  bool quoted = false;
  for (const char c : line) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  // Runs inside the scratch folder because the example names its files by relative paths;
  // settings.png and end.json are then looked for there.
  const ToolResult result = Tool(words, "", "", dir_);
  EXPECT_EQ(result.status, 0) << line << "\n" << result.err;
  EXPECT_EQ(Png("settings.png").pixels.size(), 320U * 200U) << line;
  EXPECT_EQ(json::parse(ReadFileText(dir_ / "end.json")).at("screen"), "main_menu") << line;
}

TEST_F(ToolTest, OptionValuesMayFollowAnEqualsSign) {
  // The same forms as with a separate value: the pen starts at 5,5 and R2 takes it to 7,5. C4
  // replaces the colour 0 that --at alone would leave.
  const std::string out = (dir_ / "d.png").string();
  ToolResult result = Tool({"draw", "--at=5,5", "--out=" + out, "C4 R2"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "pen 7 5 colour 4\n");
  EXPECT_EQ(Png("d.png").at(7, 5), 4);

  const std::string state = (dir_ / "state.json").string();
  const std::string tones = (dir_ / "tones.txt").string();
  result = Tool({"run", "--clock=12:00:00.50", "--shots=" + dir_.string(), "--state=" + state,
                 "--tones=" + tones, "down shot:menu"});
  EXPECT_EQ(result.status, 0) << result.err;
  // With --state the report goes to the file and standard output stays empty, so the report is
  // read from the file below.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(json::parse(ReadFileText(state)).at("MainMenuCursor"), 2);
  EXPECT_EQ(ReadFileText(tones), "0 349 52\n");
  EXPECT_EQ(Png("menu.png").pixels.size(), 320U * 200U);
}

TEST_F(ToolTest, DrawAndPlayTakeTheirOptionsAmongTheirStrings) {
  const std::string out = (dir_ / "d.png").string();
  const std::string first = (dir_ / "first.png").string();
  // The reference picture, made with the options first. Each draw case that succeeds must write
  // the same bytes, wherever its options stand.
  ASSERT_EQ(Tool({"draw", "--at", "5,5", "--out", first, "C4 R10", "D2"}).status, 0);
  const std::string refused = "\nTry 'bumbarabanovka-headless --help'.\n";
  // One command line and its result. For status 0 the field out is the whole standard output and
  // stderr must be empty; otherwise it is the reason alone, and the loop adds the tool's name
  // before it and the hint after it.
  struct Case {
    std::vector<std::string> arguments;
    int status = 0;
    std::string out;  // standard output; for a refusal, its reason on stderr
  };
  // In the draw cases that succeed the pen ends at 5 + 10 = 15 and 5 + 2 = 7, even where --at
  // comes after the strings: options are gathered before anything is drawn. A lone -- ends the
  // options but is no string itself, so a command with nothing after it is refused.
  const Case cases[] = {
      {{"draw", "C4 R10", "--out", out, "D2", "--at=5,5"}, 0, "pen 15 7 colour 4\n"},
      {{"draw", "C4 R10", "--lang", "en", "D2", "--at", "5,5", "--out=" + out}, 0, "pen 15 7 colour 4\n"},
      {{"draw", "--at", "5,5", "C4 R10", "--out", out, "--", "D2"}, 0, "pen 15 7 colour 4\n"},
      {{"draw", "C4 R10", "--at"}, 2, "--at needs a value"},
      {{"draw", "C4 R10", "--at", "5"}, 2, "--at: 5 is not X,Y"},
      {{"draw", "C4 R10", "--lang", "fr"}, 2, "--lang: fr is not en or ru"},
      {{"draw", "C4 R10", "--size=3"}, 2, "unknown option --size"},
      {{"draw", "--out", out, "--"}, 2, "draw needs a shape string"},
      {{"play", "MB L20N20", "--lang", "en"}, 0, "196 52\n0 7\n"},
      {{"play", "L8", "--lang=ru", "N20", "--", "N0"}, 0, "196 130\n0 18\n0 150\n"},
      {{"play", "MB L20N20", "--lang=xx", "L99"}, 2, "--lang: xx is not en or ru"},  // nothing played first
      {{"play", "MB L20N20", "--bogus", "x"}, 2, "unknown option --bogus"},
      {{"play", "MB L20N20", "--lang"}, 2, "--lang needs a value"},
      {{"play", "--lang", "en", "--"}, 2, "play needs a tone string"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& argument : c.arguments) shown += argument + " ";
    // Without this, a picture left by an earlier case would satisfy the comparison below, or make
    // a refusal look as if it had written one. Removing a file that is not there is no error.
    fs::remove(out);
    const ToolResult result = Tool(c.arguments);
    EXPECT_EQ(result.status, c.status) << shown << result.err;
    if (c.status == 0) {
      EXPECT_EQ(result.out, c.out) << shown;
      EXPECT_EQ(result.err, "") << shown;
    } else {
      EXPECT_EQ(result.out, "") << shown;
      EXPECT_EQ(result.err, "bumbarabanovka-headless: " + c.out + refused) << shown;
    }
    if (c.arguments.front() == "draw" && c.status == 0) {
      EXPECT_EQ(ReadFileText(out), ReadFileText(first)) << shown;  // the picture of the options first
    } else {
      EXPECT_FALSE(fs::exists(out)) << shown;
    }
  }
  // After `--` a string that looks like an option is a string, and a bad one.
  const ToolResult drawn = Tool({"draw", "C4 R10", "--", "--out", out});
  EXPECT_EQ(drawn.status, 1);
  EXPECT_NE(drawn.err.find("in the shape string \"--out\" at character 1"), std::string::npos) << drawn.err;
  EXPECT_FALSE(fs::exists(out));
  const ToolResult played = Tool({"play", "MB L20N20", "--", "--lang"});
  EXPECT_EQ(played.status, 1);
  EXPECT_EQ(played.out, "196 52\n0 7\n");
  EXPECT_NE(played.err.find("in the tone string \"--lang\" at character 1"), std::string::npos) << played.err;
}

TEST_F(ToolTest, ABadStringIsNamedWithTheCharacterOfItsBadCommand) {
  // The character counts from 1 within its own string, spaces included, and points to the command
  // letter rather than its number: L99 fails at the L, character 1. In \"  C8 H\" two spaces, C, 8
  // and a space come first, so H is character 6.
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Which commands are bad, and where, is the services' table (shape_test, tones_test); here, that
  // the tool names the string among several and shows a control character escaped.
  const std::vector<Case> cases = {
      {{"draw", "C4 R10", "Z"}, "in the shape string \"Z\" at character 1 ('Z')"},
      {{"draw", "C4 R1 \"\x01"}, "in the shape string \"C4 R1 \\\"\\x01\" at character 7 ('\\\"')"},
      {{"play", "MB L20N20", "L99"}, "in the tone string \"L99\" at character 1 ('L')"},
      {{"play", "  C8 H"}, "in the tone string \"  C8 H\" at character 6 ('H')"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Tool(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments.back();
    EXPECT_EQ(result.err, "bumbarabanovka-headless: Illegal function call " + c.message + "\n");
  }
}

TEST_F(ToolTest, AFailedWriteLeavesTheFileAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a POSIX shell's file size limit (ulimit -f) to make the writes fail";
#endif
  // Files of at most a block or two, and writes past it fail instead of killing the tool.
  const std::string limited = "ulimit -f 1 && trap '' XFSZ && ";
  // Each stream is a temporary, closed at the end of its statement, so the old text is on disk
  // before the tool runs.
  std::ofstream(dir_ / "d.png") << "old picture";
  std::ofstream(dir_ / "menu.png") << "old shot";
  ToolResult result = Tool({"draw", "--out", (dir_ / "d.png").string(), "C4 R10"}, "", limited);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
  result = Tool({"run", "--shots", dir_.string(), "shot:menu"}, "", limited);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFileText(dir_ / "d.png"), "old picture");
  EXPECT_EQ(ReadFileText(dir_ / "menu.png"), "old shot");
  // The folder must hold just the two old files: a part-written or temporary file left by a failed
  // write would show up as a third name. The names are sorted because a directory is listed in no
  // fixed order.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"d.png", "menu.png"}));

  // Without the limit the same commands replace both files whole.
  EXPECT_EQ(Tool({"draw", "--out", (dir_ / "d.png").string(), "C4 R10"}).status, 0);
  EXPECT_EQ(Tool({"run", "--shots", dir_.string(), "shot:menu"}).status, 0);
  // 165 lies on the new line from 160 to 170, and 22 is the colour of the menu's outer frame, so
  // both files now hold pictures in place of the old text.
  EXPECT_EQ(Png("d.png").at(165, 100), 4);
  EXPECT_EQ(Png("menu.png").at(0, 0), 22);
}

TEST_F(ToolTest, UsageErrorsExitWithStatusTwo) {
  // The folder has to exist, so that shot:../escape is refused for its name and not for a missing
  // folder. From here that name would lead to escape.png in dir_, which the last check looks for.
  fs::create_directories(dir_ / "shots");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"paint"},
      {"draw"},
      {"draw", "--at", "5", "R1"},
      {"draw", "--at", "5,x", "R1"},
      {"draw", "--out"},
      {"draw", "--at=", "R1"},
      {"draw", "--size=3", "R1"},
      {"play"},
      {"run"},
      {"run", "up", "down"},
      {"run", "jump"},
      {"run", "char:0"},
      {"run", "wait:-5"},
      {"run", "--shots", (dir_ / "shots").string(), "shot:../escape"},
      {"run", "shot:.hidden"},
      {"run", "shot:a/b"},
      {"run", "--clock", "25:00:00.00", "up"},
      {"run", "--speed", "3", "up"},
      {"run", "--speed=3", "up"},
      {"run", "--clock=7", "up"},
      {"run", "--state"},
      {"run", std::string("@").append((dir_ / "no-such-script").string())},
      {"run", "--shots", (dir_ / "no-such-dir").string(), "up"},
      {"run", "--state", (dir_ / "no-such-dir" / "s.json").string(), "up"},
      {"run", "--lang", "de", "up"},
      {"run", "--lang=", "up"},
      {"run", "--lang", "en", "lang:ru up"},
      {"run", "up lang:en"},
      {"draw", "--lang", "fr", "R1"},
      {"play", "--lang", "xx", "MB L20N20"},
      {"play", "--lang", "en"},
  };
  // Each refusal gives status 2, the hint on stderr and nothing on standard output. The last shows
  // that the play case with a bad --lang is turned down before its good string is printed.
  for (const auto& arguments : cases) {
    std::string shown;
    for (const auto& argument : arguments) shown += argument + " ";
    const ToolResult result = Tool(arguments);
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_NE(result.err.find("\nTry 'bumbarabanovka-headless --help'.\n"), std::string::npos) << shown;
    EXPECT_EQ(result.out, "") << shown;
  }
  EXPECT_FALSE(fs::exists(dir_ / "escape.png"));
}

TEST_F(ToolTest, ALinkRunsAsTheScriptItHolds) {
  // A whole recorded battle rather than a few keys, so that the link carries a script of real
  // length and the two state reports have much to differ in.
  const fs::path script = fs::path(BUMBA_SOURCE_DIR) / "tests/regression/battles/five_shells.script";
  const std::string at_file = std::string("@").append(script.string());
  const ToolResult link = Tool({"link", "--base", "http://127.0.0.1:8000/", at_file});
  ASSERT_EQ(link.status, 0) << link.err;
  ASSERT_TRUE(link.out.starts_with("http://127.0.0.1:8000/#replay=")) << link.out;
  ASSERT_TRUE(link.out.ends_with("\n"));
  const std::string shots = dir_.string();  // where the battle's last picture goes
  const std::string expected = Tool({"run", "--shots", shots, at_file}).out;
  // The link is printed with a newline at its end. Here it is cut off; the run after this one
  // passes the link with the newline still on, and both must be accepted.
  EXPECT_EQ(Tool({"run", "--shots", shots, "--link", link.out.substr(0, link.out.size() - 1)}).out, expected);
  const std::string to_state = (dir_ / "s.json").string();
  EXPECT_EQ(
      Tool({"run", "--shots", shots, "--state", to_state, std::string("--link=").append(link.out)}).status,
      0);
  EXPECT_EQ(ReadFileText(dir_ / "s.json"), expected);
  // A link too long for one argument comes from a file or standard input, by the same rules.
  std::ofstream(dir_ / "battle.link") << link.out;
  const std::string link_file = std::string("@").append((dir_ / "battle.link").string());
  EXPECT_EQ(Tool({"run", "--shots", shots, "--link", link_file}).out, expected);
  EXPECT_EQ(Tool({"run", "--shots", shots, "--link", "-"}, link.out).out, expected);
  // \"#replay=\" is 8 characters, so this compares the start of the output; with no --base nothing
  // comes before the '#'.
  EXPECT_EQ(Tool({"link", "-"}, ReadFileText(script)).out.substr(0, 8), "#replay=");  // no base: the fragment

  // A command that must be refused with status 2, and a part of the reason it gives on stderr.
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // The tool's output is used in the arguments themselves. A refused link prints nothing, so its
  // case passes an empty link. In the case with \"x\" the letter lands after the link's newline: a
  // newline at the end is allowed, as shown above, but not one with text behind it.
  const std::vector<Case> refused = {
      {{"run", "--link", link.out.substr(0, link.out.size() / 2)}, "cut short"},
      {{"run", "--link", "#replay=SGVsbG8gd29ybGQ"}, "not deflate data"},
      {{"run", "--link", Tool({"link", "up jump"}).out}, "the link holds no recording"},  // no link made
      {{"run", "--link", Tool({"link", "--base", "http://h/", "up"}).out + "x"}, "not base64url"},
      {{"link", "up jump"}, "line 1: unknown script token 'jump'"},
      {{"link", "--base", "http://h/#here", "up"}, "has a '#'"},
      {{"link", "--bas", "http://h/", "up"}, "unknown option --bas"},
      {{"link"}, "link needs a script"},
      {{"link", std::string("@").append((dir_ / "missing.script").string())}, "cannot read the script"},
      {{"run", "--link", std::string("@").append((dir_ / "missing.link").string())},
       "missing.link (no such file)"},  // the path as the system spells it, escaped
      {{"run", "--link", std::string("@").append(dir_.string())}, "cannot read the link"},
  };
  for (const Case& c : refused) {
    const ToolResult result = Tool(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments.back();
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.arguments.back() << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.arguments.back();
  }
}

TEST_F(ToolTest, ALinkLongerThanBrowsersTakeIsMadeWithAWarning) {
  // Keys at random polls pack badly: 7 MiB of them make a link of more than 2 MB.
  std::string script;
  // A fixed seed and unsigned arithmetic, which wraps at 32 bits by definition, give the same
  // script on each run and platform, so the link's length does not vary.
  std::uint32_t random = 7;
  while (script.size() < (7U << 20U)) {
    random = random * 1'103'515'245U + 12'345U;
    // The remainder plus 1 keeps the character within 1 to 255, since char:0 is refused as a bad
    // token.
    script +=
        "polls:" + std::to_string(random % 1'000'000U) + " +char:" + std::to_string(random % 255U + 1) + "\n";
  }
  // Binary mode keeps each newline one byte on Windows too. The script goes through a file because
  // it is far too long for a command line.
  std::ofstream(dir_ / "long.script", std::ios::binary) << script;
  const ToolResult long_link = Tool({"link", std::string("@").append((dir_ / "long.script").string())});
  EXPECT_EQ(long_link.status, 0);
  // 2 << 20 is 2097152, the limit named in the warning. Passing it is no failure: the link is
  // printed whole, with status 0, and only stderr tells of its length.
  EXPECT_GT(long_link.out.size(), 2U << 20U);
  EXPECT_NE(long_link.err.find("more than browsers take in an address (Chromium's limit, 2 MB, is 2097152)"),
            std::string::npos)
      << long_link.err;
  const ToolResult short_link = Tool({"link", "up down"});
  EXPECT_EQ(short_link.status, 0);
  EXPECT_EQ(short_link.err, "");
}

TEST_F(ToolTest, EveryRunIsBoundedByItsCapOfPolls) {
  // A million polls a token on a menu that only waits for a key pass at once: a link of a
  // hundred of them (once 267 s of CPU) ends well within a cap of a thousand polls.
  std::string idle_polls;
  // A hundred tokens of a million polls ask for 100 million polls, far above the cap of 1000, yet
  // the cases below expect status 0: idle polls passed over at once do not use up the cap.
  for (int i = 0; i < 100; ++i) idle_polls += "polls:1000000\n";
  const ToolResult link = Tool({"link", idle_polls});
  ASSERT_EQ(link.status, 0) << link.err;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;  // on stderr
  };
  // At four polls a key, 400 keys take about 1600 polls, between the two caps tried below: the
  // same script is stopped at 1000 and finishes under 2000.
  std::string keys;
  for (int i = 0; i < 400; ++i) keys += "up ";
  const std::vector<Case> cases = {
      {{"run", "--max-polls", "1000", "--link", link.out}, 0, ""},
      {{"run", "--max-polls=1000", "down enter polls:1000000 " + idle_polls}, 0, ""},
      // Each key waits four polls for the game to settle: 400 keys are more than 1000 polls.
      {{"run", "--max-polls", "1000", keys}, 3, "stopped after 1000 polls, the cap of a run (--max-polls N"},
      {{"run", "--max-polls", "2000", keys}, 0, ""},
      {{"run", "--max-polls", "0", "up"}, 2, "--max-polls: 0 is not in 1.."},
      {{"run", "--max-polls", "many", "up"}, 2, "--max-polls: many is not in 1.."},
  };
  for (const Case& c : cases) {
    const ToolResult result = Tool(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments[2] << ": " << result.err;
    // An empty text is found in any output, so the search below proves nothing for these cases;
    // they need the check that stderr is empty.
    if (c.says.empty()) {
      EXPECT_EQ(result.err, "") << c.arguments[2];
    }
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.arguments[2] << ": " << result.err;
    // A run stopped by its cap still prints its state report, unlike a usage error, and the
    // report's error is the text on stderr without the tool's name and the newline.
    if (c.status == 3) {
      EXPECT_EQ("bumbarabanovka-headless: " + json::parse(result.out).at("error").get<std::string>() + "\n",
                result.err);
    }
  }
}

TEST_F(ToolTest, OptionsComeInAnyOrderAroundTheScript) {
  fs::create_directories(dir_ / "shots");
  const std::string shots = (dir_ / "shots").string();
  const std::string state = (dir_ / "state.json").string();
  // The report as printed on standard output; each order below must write the same text to its
  // state file.
  const std::string expected = Tool({"run", "--shots", shots, "down enter shot:s"}).out;
  const ToolResult link = Tool({"link", "down enter shot:s", "--base", "http://h/"});
  ASSERT_EQ(link.status, 0) << link.err;
  const std::vector<std::vector<std::string>> orders = {
      {"run", "down enter shot:s", "--shots", shots, "--state", state},
      {"run", "--state", state, "down enter shot:s", "--shots=" + shots},
      {"run", "--link", link.out, "--state", state, "--shots", shots},
      {"run", "--shots", shots, "--state", state, "--", "down enter shot:s"},
  };
  for (const auto& arguments : orders) {
    // A file left by the order before would hold the expected text and hide a run that wrote
    // nothing.
    fs::remove(dir_ / "state.json");
    const ToolResult result = Tool(arguments);
    EXPECT_EQ(result.status, 0) << arguments[1] << ": " << result.err;
    EXPECT_EQ(ReadFileText(dir_ / "state.json"), expected) << arguments[1];
  }
}

TEST_F(ToolTest, RunReportsTheMainMenuAtTheStart) {
  // An empty script is valid and presses no key, so this is the state before any input. Values
  // that belong to a screen not shown, such as SettingsCursor, are null rather than left out.
  const json state = State("");
  EXPECT_EQ(state.at("screen"), "main_menu");
  EXPECT_TRUE(state.at("exit_status").is_null());
  EXPECT_TRUE(state.at("error").is_null());
  EXPECT_EQ(state.at("MainMenuCursor"), 1);
  EXPECT_TRUE(state.at("SettingsCursor").is_null());
  EXPECT_TRUE(state.at("ChangeLogPage").is_null());
  for (const char* setting : {"PlayerModel", "ShellType", "FenceType", "Sound"}) {
    EXPECT_EQ(state.at("settings").at(setting), 1) << setting;
  }
  EXPECT_EQ(state.at("battle").at("BlastRadius"), 10);
  EXPECT_EQ(state.at("battle").at("MineArmed"), 1);
  EXPECT_EQ(state.at("explosions"), json::array());
  EXPECT_TRUE(state.at("text_screen").is_null());
}

TEST_F(ToolTest, RunScriptGrammar) {
  struct Case {
    std::string script;
    int cursor;
  };
  // The cursor starts at 1 and each down adds one: the commented \"up up up\" is skipped, so the
  // first case ends at 1 + 2 = 3, and three keys typed ahead end at 4.
  const std::vector<Case> cases = {
      {"DOWN # up up up\n Down", 3},       // comments run to the end of the line; any case
      {"+down +down +down", 4},            // typed ahead in one go
      {"scan:80 down up", 2},              // scan:80 is cursor down
      {"down polls:20 wait:300 down", 3},  // polls and waits change nothing on an idle menu
      {"clock:07:00:00.00 up", 1},         // clamped at the first item
  };
  for (const Case& c : cases) EXPECT_EQ(State(c.script).at("MainMenuCursor"), c.cursor) << c.script;

  // The same grammar from the two other sources, a file named after @ and standard input for
  // \"-\". The comment in the file must again end with its line.
  std::ofstream(dir_ / "script.txt") << "down\ndown # twice\n";
  EXPECT_EQ(State(std::string("@").append((dir_ / "script.txt").string())).at("MainMenuCursor"), 3);
  const ToolResult piped = Tool({"run", "-"}, "down down down\n");
  EXPECT_EQ(json::parse(piped.out).at("MainMenuCursor"), 4);

  EXPECT_EQ(State("down char:13").at("screen"), "settings");  // char:13 is Enter
}

TEST_F(ToolTest, RunWritesShotsOfBothScreens) {
  const ToolResult result = Tool({"run", "--shots", dir_.string(), "shot:menu esc shot:credits"});
  EXPECT_EQ(result.status, 0) << result.err;
  const testing::PngPicture menu = Png("menu.png");
  ASSERT_EQ(menu.pixels.size(), 320U * 200U);
  EXPECT_EQ(menu.colour_type, 3);
  EXPECT_EQ(menu.at(0, 0), 22);  // the outer frame
  EXPECT_EQ(menu.at(1, 1), 23);
  EXPECT_EQ(menu.at(2, 2), 24);
  EXPECT_LT(fs::file_size(dir_ / "menu.png"), 8000U);  // compressed: 64,000 indices stored are 65 KB

  // The credits are on the text screen: cells drawn with the font in text colours 0-15.
  const testing::PngPicture credits = Png("credits.png");
  ASSERT_EQ(credits.pixels.size(), 320U * 200U);
  // Counts the pixels of each colour. A pixel is one byte, so it cannot index past the 256
  // counters.
  std::array<int, 256> used{};
  for (const std::uint8_t pixel : credits.pixels) ++used[pixel];
  for (int colour = 16; colour < 256; ++colour) EXPECT_EQ(used[colour], 0) << colour;
  // More than two colours in use: a blank screen, or text in one colour on one background, would
  // not pass.
  EXPECT_GT(std::count_if(used.begin(), used.end(), [](int n) { return n > 0; }), 2);

  const json state = json::parse(result.out);
  EXPECT_EQ(state.at("screen"), "credits");
  // Stops the test here if the rows are missing, because the checks after it need an array. On the
  // main menu the same field is null.
  ASSERT_TRUE(state.at("text_screen").is_array()) << result.out;
  EXPECT_EQ(state.at("text_screen").size(), 25U) << result.out;
  for (const json& row : state.at("text_screen")) EXPECT_TRUE(row.is_string()) << row;
}

TEST_F(ToolTest, RunEndsWithTheGame) {
  const std::string state_file = (dir_ / "state.json").string();
  // Esc leads to the credits and Enter ends the game there; the two keys left over are not an
  // error. The report is still written, with the game's own exit status in it.
  const ToolResult result = Tool({"run", "--state", state_file, "esc enter down down"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const json state = json::parse(ReadFileText(state_file));
  EXPECT_EQ(state.at("screen"), "ended");
  EXPECT_EQ(state.at("exit_status"), 0);
}

TEST_F(ToolTest, RunRecordsTonesInGameTime) {
  const std::string tones = (dir_ / "tones.txt").string();
  // A line of the file is start tick, frequency and length, so the first beep's gap starts at 0 +
  // 52 = 52. The returned state is not needed; only the file is read.
  State("down wait:500 down", {"--tones", tones});
  // The second beep is queued at 500 ms and starts at the next tone tick, 292 (500 ms / 1.7164 ms).
  // The run stops in the same instant, so its gap never begins to sound.
  EXPECT_EQ(ReadFileText(tones), "0 349 52\n52 0 7\n292 349 52\n");
  // 100 ms is a little over 58 ticks, so the gap at tick 52 has begun before the run ends and is
  // written, unlike the second beep's gap above.
  State("down wait:100", {"--tones", tones});
  EXPECT_EQ(ReadFileText(tones), "0 349 52\n52 0 7\n");  // a new file each run
}

TEST_F(ToolTest, RunClockPlacesTheBattle) {
  // Picks out the three positions that are compared between runs, as one array, so that a single
  // comparison covers them all.
  const auto placement = [](const json& state) {
    const json& battle = state.at("battle");
    return json::array({battle.at("TargetX"), battle.at("MineX"), battle.at("BystanderX")});
  };
  const json at_start = placement(State("enter", {"--clock", "12:00:00.50"}));
  EXPECT_EQ(placement(State("clock:12:00:00.50 enter")), at_start);
  // Only the clock at the moment the battle starts counts: the earlier clock and the second of
  // waiting leave no trace once the clock is set again. The last check, half a second later on the
  // clock, shows that the positions do depend on it.
  EXPECT_EQ(placement(State("clock:08:15:30.25 wait:1000 clock:12:00:00.50 enter")), at_start);
  EXPECT_NE(placement(State("clock:12:00:01.00 enter")), at_start);
}

TEST_F(ToolTest, RunPlaysAWholeBattle) {
  // The first Enter starts the battle from the menu and the other five fire one shell each, with
  // angle and speed left as they are. A seventh, at the end of this test, leads back to the main
  // menu.
  const ToolResult result = Tool({"run", "enter enter enter enter enter enter"});
  EXPECT_EQ(result.status, 0) << result.err;
  const json state = json::parse(result.out);
  EXPECT_EQ(state.at("screen"), "out_of_shells") << result.out;
  EXPECT_EQ(state.at("battle").at("Shots"), 0);
  // Angle 0 and speed 0: every shell explodes where it leaves the barrel.
  const json at_the_barrel = {{"x", 30}, {"y", 140}, {"radius", 10}};
  EXPECT_EQ(state.at("explosions"),
            json::array({at_the_barrel, at_the_barrel, at_the_barrel, at_the_barrel, at_the_barrel}))
      << result.out;
  EXPECT_EQ(State("enter enter enter enter enter enter enter").at("screen"), "main_menu");
}

}  // namespace
}  // namespace bumba
