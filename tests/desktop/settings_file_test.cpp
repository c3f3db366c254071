// SPDX-License-Identifier: MIT
// The settings file as its owner keeps it: nothing of theirs is lost, not even what they or
// another window wrote while the game ran; a file that cannot be read is never written, a link is
// followed and the mode kept.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop_config.h"
#include "support/headless_tool.h"

namespace bumba::desktop {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;

// Exercises the settings file from text to disk: formatting over existing text, loading, saving
// and sweeping up leftovers. SaveDesktopChanges gets the config as it was loaded and as it is now,
// and puts only the difference into whatever the file holds at that moment. That makes the order
// in these tests matter: load, let the file change, then save. A broken file stops a save, while
// bad values in some keys only give warnings. The last tests cover parallel processes, links, and
// the round trip of the menu's choices.
TEST(SettingsFile, KeepsEveryLineItDoesNotOwnAndChangesOnlyItsValues) {
  struct Case {
    std::string before;
    std::string after;  // with the window at 1,2 3x4, fullscreen, volume 30
  };
  // In the first case volume already is 30, so its line keeps its odd spacing, while fullscreen
  // turns from 0 to 1 and keeps its CR LF. Appended lines end in a plain LF, and keys already in
  // the file are not appended again.
  const Case cases[] = {
      // Comments, blank lines, unknown keys and spacing stay; changed values change in place;
      // what was missing is appended.
      {"# mine\n\nvolume = 30 \nfuture=yes\r\nfullscreen=0\r\n",
       "# mine\n\nvolume = 30 \nfuture=yes\r\nfullscreen=1\r\n"
       "window_x=1\nwindow_y=2\nwindow_width=3\nwindow_height=4\nmute=0\npause_when_inactive=0\nlanguage="
       "ru\nscaling=sharp\naspect=4:3\nremember_settings=1\ntank=1\nshell=1\nfence=1\nsound=1\n"},
      // A byte order mark stays, and the key behind it counts; no newline at the end gets one.
      {"\xEF\xBB\xBFvolume=30\nwindow_x=9",
       "\xEF\xBB\xBFvolume=30\nwindow_x=1\n"
       "window_y=2\nwindow_width=3\nwindow_height=4\nfullscreen=1\nmute=0\npause_when_inactive=0\nlanguage="
       "ru\nscaling=sharp\naspect=4:3\nremember_settings=1\ntank=1\nshell=1\nfence=1\nsound=1\n"},
      // A file of a byte order mark alone keeps it, and no blank line comes after it.
      {"\xEF\xBB\xBF",
       "\xEF\xBB\xBF"
       "window_x=1\nwindow_y=2\nwindow_width=3\nwindow_height=4\nfullscreen=1\nvolume=30\n"
       "mute=0\npause_when_inactive=0\nlanguage=ru\nscaling=sharp\naspect=4:3\nremember_settings=1\ntank="
       "1\nshell=1\nfence=1\nsound="
       "1\n"},
      // A key given twice takes the value both times, as the last one is what is read.
      {"volume=5\nvolume=30\n",
       "volume=30\nvolume=30\n"
       "window_x=1\nwindow_y=2\nwindow_width=3\nwindow_height=4\n"
       "fullscreen=1\nmute=0\npause_when_inactive=0\nlanguage=ru\nscaling=sharp\naspect=4:3\nremember_"
       "settings=1\ntank=1\nshell="
       "1\nfence=1\nsound=1\n"},
  };
  DesktopConfig config;
  config.window = PixelRect{1, 2, 3, 4};
  config.fullscreen = true;
  config.volume_percent = 30;
  for (const Case& c : cases) {
    const std::string written = FormatDesktopConfig(config, c.before);
    EXPECT_EQ(written, c.after) << c.before;
    // With a key given twice, changing only the first line would leave the old value to win on
    // reading. Reading the result back guards against that.
    EXPECT_EQ(ParseDesktopConfig(written).config, config) << c.before;
    // Saving must be stable: formatting over its own output may not add keys, blank lines or a
    // second byte order mark.
    EXPECT_EQ(FormatDesktopConfig(config, written), written) << "a second save changes nothing";
  }
  // The mark must be skipped on reading, or the first key would have three extra bytes before its
  // name and count as unknown.
  EXPECT_EQ(ParseDesktopConfig("\xEF\xBB\xBFvolume=30\n").config.volume_percent, 30);
}

TEST(SettingsFile, ThatCannotBeReadIsToldAndNeverWritten) {
  const testing::ScratchDir scratch("settings");
  fs::create_directory(scratch / "folder");
  // An ordinary file that is simply too large: 300,000 bytes on one comment line.
  std::ofstream(scratch / "big") << std::string(300'000, '#');
#ifdef _WIN32
  const auto names = {"folder", "big"};  // FIFOs and /dev are POSIX's
#else
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here. A
  // loader that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
  // Reached through a link, and it never ends: reading up to the end of the file would not finish.
  fs::create_symlink("/dev/zero", scratch / "zero");
  const auto names = {"folder", "fifo", "zero", "big"};
#endif
  for (const char* name : names) {
    const LoadedConfig loaded = LoadDesktopConfig(scratch / name);  // never waits, never reads it all
    EXPECT_TRUE(loaded.unreadable) << name;
    EXPECT_FALSE(loaded.problem.empty()) << name;
  }
  // A file that does not exist is a different case: it gives the defaults and may be created by a
  // later save.
  EXPECT_FALSE(LoadDesktopConfig(scratch / "none").unreadable);
}

TEST(SettingsFile, WhatWasWrittenMeanwhileIsKeptAndOnlyTheGamesChangesGoIn) {
  struct Case {
    const char* label;
    std::string at_start;   // what the game read when it started
    std::string meanwhile;  // what the file held when the game saved
    std::string saved;      // the game moved its window to 1,2 3x4 and set the volume to 30
  };
  // In the first case the game still holds fullscreen=0 from its start, but it did not change that
  // itself, so the 1 written meanwhile stays. Volume differs from the start value and goes from 50
  // to 30. In the second case there is no text to merge into, so the full file with its explaining
  // comments is written.
  const Case cases[] = {
      {"a value and a comment written by hand stay; the game's own changes go in",
       "volume=50\nfullscreen=0\n", "volume=50\n# mine\nfullscreen=1\npause_when_inactive=1\n",
       "volume=30\n# mine\nfullscreen=1\npause_when_inactive=1\n"
       "window_x=1\nwindow_y=2\nwindow_width=3\nwindow_height=4\n"
       "mute=0\nlanguage=ru\nscaling=sharp\naspect=4:3\nremember_settings=1\ntank=1\nshell=1\nfence=1\nsound="
       "1\n"},
      {"a file removed meanwhile is made again with the game's values", "volume=50\n", "",
       "# bumbarabanovka: the window as it was left, and the player's choices (F10 in the game)\n"
       "# where the window was and its size when the game last ended, in pixels\n"
       "window_x=1\nwindow_y=2\nwindow_width=3\nwindow_height=4\n"
       "# 1: the game starts in fullscreen, 0: in a window\nfullscreen=0\n"
       "# the tones' volume in per cent, 0-100 (0 plays nothing)\nvolume=30\n"
       "# 1: no sound at all, 0: sound at the volume above\nmute=0\n"
       "# 1: the game stands still while its window lacks the focus, 0: it plays on\npause_when_inactive=0\n"
       "# the language of the game's texts: ru (Russian) or en (English)\nlanguage=ru\n"
       "# the picture: sharp (the largest of its aspect), whole (whole multiples of its pixels, black "
       "borders) "
       "or fill (all of the window)\nscaling=sharp\n"
       "# the picture's aspect: 4:3, or 8:5 (square pixels)\naspect=4:3\n"
       "# 1: the Settings screen's choices below are kept from game to game, 0: each game starts afresh\n"
       "remember_settings=1\n"
       "# the Settings screen's tank (1-3), shell (1-4), fence (1-3), sound (1 on, 0 off)\n"
       "tank=1\nshell=1\nfence=1\nsound=1\n"},
  };
  for (const Case& c : cases) {
    const testing::ScratchDir scratch("settings-meanwhile");
    const fs::path path = scratch / "bumbarabanovka.ini";
    std::ofstream(path, std::ios::binary) << c.at_start;
    const LoadedConfig loaded = LoadDesktopConfig(path);
    // An empty text stands for a removed file, not for an empty one.
    if (c.meanwhile.empty()) {
      fs::remove(path);
    } else {
      std::ofstream(path, std::ios::binary) << c.meanwhile;
    }
    // Starts from what was loaded, so that exactly two settings, the window and the volume, differ
    // between before and after.
    DesktopConfig changed = loaded.config;
    changed.window = PixelRect{1, 2, 3, 4};
    changed.volume_percent = 30;
    std::string error;
    EXPECT_TRUE(SaveDesktopChanges(path, loaded.config, changed, &error)) << c.label << ": " << error;
    EXPECT_EQ(ReadFileText(path), c.saved) << c.label;
  }
}

TEST(SettingsFile, TemporariesLeftByAKilledGameAreSwept) {
  const testing::ScratchDir scratch("settings-left");
  const fs::path path = scratch / "bumbarabanovka.ini";
  std::ofstream(path, std::ios::binary) << "volume=50\n";
  // Left by games killed while they saved; beside them, files that only look alike.
  const char* left[] = {".bumbarabanovka.ini.part-0123abcd", ".bumbarabanovka.ini.part-ffffffff"};
  // Each of these misses one part of a temporary's name: the hex ending, this settings file's
  // name, or the leading dot. Sweeping by a looser pattern would delete files that belong to
  // someone else.
  const char* kept[] = {".bumbarabanovka.ini.part-mine", ".other.ini.part-0123abcd",
                        "bumbarabanovka.ini.part-01234567"};
  for (const char* name : left) std::ofstream(scratch / name) << "half";
  for (const char* name : kept) std::ofstream(scratch / name) << "mine";
  SweepDesktopConfig(path);
  for (const char* name : left) EXPECT_FALSE(fs::exists(scratch / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(scratch / name)) << name;
  // The sweep removes leftovers only and leaves the settings themselves as they were.
  EXPECT_EQ(ReadFileText(path), "volume=50\n");
  // Put back after the sweep, so that its absence below is the work of the save alone.
  std::ofstream(scratch / left[0]) << "half";  // and when it saves
  DesktopConfig changed;
  changed.volume_percent = 7;
  ASSERT_TRUE(SaveDesktopChanges(path, DesktopConfig{}, changed));
  EXPECT_FALSE(fs::exists(scratch / left[0]));
}

TEST(SettingsFile, UnchangedOrBrokenMeanwhileIsNotWritten) {
  const testing::ScratchDir scratch("settings-kept");
  const fs::path path = scratch / "bumbarabanovka.ini";
  std::ofstream(path, std::ios::binary) << "volume = 50\n";
  const LoadedConfig loaded = LoadDesktopConfig(path);
  // Now broken: a comment after a value.
  std::ofstream(path, std::ios::binary) << "volume = 40 # typed by hand\n";
  std::string error;
  DesktopConfig changed = loaded.config;
  changed.fullscreen = true;
  // "40 # typed by hand" is not a number, which makes the whole file broken. Writing now could
  // destroy what its owner was typing, so the save fails and gives the reason.
  EXPECT_FALSE(SaveDesktopChanges(path, loaded.config, changed, &error));
  EXPECT_NE(error.find("broken"), std::string::npos) << error;
  EXPECT_EQ(ReadFileText(path), "volume = 40 # typed by hand\n");
  std::ofstream(path, std::ios::binary) << "volume = 40\n";
  // Before and after are equal, so this succeeds without writing. The file keeps its 40 although
  // the game had loaded 50, and no missing keys are appended.
  EXPECT_TRUE(SaveDesktopChanges(path, loaded.config, loaded.config, &error)) << error;
  EXPECT_EQ(ReadFileText(path), "volume = 40\n");  // nothing changed: not even the spacing
}

TEST(SettingsFile, WindowsSavingAtOnceNeverLoseEachOthersChanges) {
#ifdef _WIN32
  GTEST_SKIP() << "the processes are forked";
#else
  const testing::ScratchDir scratch("settings-race");
  const fs::path path = scratch / "bumbarabanovka.ini";
  std::ofstream(path) << "# the player's own line\n";
  // Four windows, each saving its own setting over and over, each from what it last saved.
  constexpr int kWindows = 4;
  // The last round decides the expected result. Round 60 gives a window at 60,60, volume 60,
  // fullscreen off and freezing on.
  constexpr int kSaves = 60;
  // Each window changes one setting that no other window touches, so the right outcome does not
  // depend on the order in which the processes run. The parent uses the same function to work out
  // what to expect.
  const auto set = [](DesktopConfig& config, int window, int round) {
    switch (window) {
      case 0: config.window = PixelRect{round, round, 320, 240}; break;
      case 1: config.volume_percent = round % 101; break;
      case 2: config.fullscreen = round % 2 == 1; break;
      default: config.freeze_when_inactive = round % 2 == 0; break;
    }
  };
  std::vector<pid_t> children;
  for (int window = 0; window < kWindows; ++window) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The defaults match the file's starting state, which holds only a comment. From then on the
      // child never reloads, so its idea of the other windows' settings is out of date. Only
      // merging by difference keeps it from writing those old values back.
      DesktopConfig before;
      for (int round = 1; round <= kSaves; ++round) {
        DesktopConfig after = before;
        set(after, window, round);
        // _exit skips destructors and exit handlers, so the child does not run the clean-up it
        // copied from the parent or go on with the rest of the test. Its status 1 is how the
        // parent learns of a failed save.
        if (!SaveDesktopChanges(path, before, after)) ::_exit(1);
        before = after;
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    // Each child is waited for before the file is read, as an unfinished one could still be
    // saving.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself, so WIFEXITED is asked
    // first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const LoadedConfig saved = LoadDesktopConfig(path);
  ASSERT_TRUE(saved.problem.empty()) << saved.problem;
  DesktopConfig expected;
  // Adds up the last round of all four windows. If two saves had read the same old text and
  // written one after the other, a setting could be missing from the file.
  for (int window = 0; window < kWindows; ++window) set(expected, window, kSaves);
  EXPECT_EQ(saved.config, expected) << ReadFileText(path);
  // The comment has to come through 240 merges and still be the first line.
  EXPECT_TRUE(saved.text.starts_with("# the player's own line\n")) << saved.text;
#endif
}

TEST(SettingsFile, IsSavedThroughItsLinkKeepingItsMode) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links and mode bits are POSIX's";
#endif
  const testing::ScratchDir scratch("settings-link");
  fs::create_directory(scratch / "real");
  const fs::path target = scratch / "real" / "bumbarabanovka.ini";
  const fs::path link = scratch / "bumbarabanovka.ini";
  std::ofstream(target) << "# kept\nvolume=50\n";
  // Read and write for the owner alone. A replacement file created with the usual, wider mode
  // would open the settings to other users, and the check below would show it.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, link);
  const LoadedConfig loaded = LoadDesktopConfig(link);
  ASSERT_TRUE(loaded.problem.empty()) << loaded.problem;
  DesktopConfig config = loaded.config;
  config.fullscreen = true;
  std::string error;
  ASSERT_TRUE(SaveDesktopChanges(link, loaded.config, config, &error)) << error;
  // Renaming a new file onto the link's own path would replace the link with a plain file and
  // leave the real one out of date.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileText(target),
            "# "
            "kept\nvolume=50\nfullscreen=1\nmute=0\npause_when_inactive=0\nlanguage=ru\nscaling="
            "sharp\naspect=4:3\nremember_settings=1\n"
            "tank=1\nshell=1\nfence=1\nsound=1\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  std::set<std::string> names;  // no temporary left: the file and the lock that guards it
  // Looks in the real file's folder, not the link's: the lock belongs beside the target, and a
  // forgotten temporary would turn up as a third name.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch / "real")) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{".bumbarabanovka.ini.lock", "bumbarabanovka.ini"}));
}

// In these keys a bad value costs only itself, unlike a bad volume or language, which makes the
// whole file count for nothing.
TEST(SettingsFile, GarbageInTheMenusKeysIsOneWarningEachAndTheDefaultHolds) {
  struct Case {
    std::string line;
    std::string warning;  // what the warning says after "line 2: "
  };
  // Each warning gives the line as written, the accepted values and the default that is used
  // instead. In the sound case the escape character is spelled out as the text \x1b, so printing
  // the warning does not send a control sequence to the terminal.
  const Case cases[] = {
      {"mute=yes", "mute=yes is not 0-1; 0 (the default) holds"},
      {"remember_settings=2", "remember_settings=2 is not 0-1; 1 (the default) holds"},
      {"tank=0", "tank=0 is not 1-3; 1 (the default) holds"},
      {"shell=5", "shell=5 is not 1-4; 1 (the default) holds"},
      {"fence=-1", "fence=-1 is not 1-3; 1 (the default) holds"},
      {"sound=\x1b[2J", "sound=\\x1b[2J is not 0-1; 1 (the default) holds"},
      {"scaling=huge", "scaling=huge is not sharp, whole or fill; sharp (the default) holds"},
      {"aspect=16:9", "aspect=16:9 is not 4:3 or 8:5; 4:3 (the default) holds"},
  };
  for (const Case& c : cases) {
    const LoadedConfig loaded = ParseDesktopConfig("volume=30\n" + c.line + "\nfullscreen=1\n");
    EXPECT_TRUE(loaded.problem.empty()) << c.line << ": " << loaded.problem;
    EXPECT_EQ(loaded.warnings, std::vector<std::string>{"line 2: " + c.warning}) << c.line;
    DesktopConfig expected;
    expected.volume_percent = 30;
    expected.fullscreen = true;
    EXPECT_EQ(loaded.config, expected) << c.line << ": the rest of the file counts";
  }
}

TEST(SettingsFile, KeepsTheMenusChoicesAndTheGamesSettings) {
  // The settings chosen below all differ from their defaults, so a key that was not written or not
  // read would make the final comparison fail.
  DesktopConfig config;
  config.muted = true;
  config.remember_settings = false;
  config.language = Language::kEnglish;
  // Here sound off is held as 2, while the file has 0 for it. The value is therefore converted on
  // the way out and back again on the way in, and both directions must agree.
  config.game = {3, 4, 2, 2};
  config.fit = {PortScaling::kWhole, PortAspect::kSquare};
  const std::string written = FormatDesktopConfig(config);
  EXPECT_NE(written.find("\nsound=0\n"), std::string::npos) << "sound off is 0 in the file";
  const LoadedConfig read = ParseDesktopConfig(written);
  // Warnings are checked as well, since a value the formatter wrote outside the parser's range
  // would otherwise quietly fall back to its default.
  EXPECT_TRUE(read.problem.empty() && read.warnings.empty()) << read.problem;
  EXPECT_EQ(read.config, config);
}

}  // namespace
}  // namespace bumba::desktop
