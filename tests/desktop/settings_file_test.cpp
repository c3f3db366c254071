// SPDX-License-Identifier: MIT
// The settings file as its owner keeps it: nothing of theirs is lost, a file that cannot be read
// is never written, a link is followed and the mode kept.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/desktop_config.h"
#include "support/headless_tool.h"

namespace bumba::desktop {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;

TEST(SettingsFile, KeepsEveryLineItDoesNotOwnAndChangesOnlyItsValues) {
  struct Case {
    std::string before;
    std::string after;  // with the window at 1,2 3x4, fullscreen, volume 30
  };
  const Case cases[] = {
      // Comments, blank lines, unknown keys and spacing stay; changed values change in place;
      // what was missing is appended.
      {"# mine\n\nvolume = 30 \nfuture=yes\r\nfullscreen=0\r\n",
       "# mine\n\nvolume = 30 \nfuture=yes\r\nfullscreen=1\r\n"
       "window_x=1\nwindow_y=2\nwindow_width=3\nwindow_height=4\npause_when_inactive=0\n"},
      // A byte order mark stays, and the key behind it counts; no newline at the end gets one.
      {"\xEF\xBB\xBFvolume=30\nwindow_x=9",
       "\xEF\xBB\xBFvolume=30\nwindow_x=1\n"
       "window_y=2\nwindow_width=3\nwindow_height=4\nfullscreen=1\npause_when_inactive=0\n"},
      // A file of a byte order mark alone keeps it, and no blank line comes after it.
      {"\xEF\xBB\xBF",
       "\xEF\xBB\xBF"
       "window_x=1\nwindow_y=2\nwindow_width=3\nwindow_height=4\nfullscreen=1\nvolume=30\n"
       "pause_when_inactive=0\n"},
      // A key given twice takes the value both times, as the last one is what is read.
      {"volume=5\nvolume=30\n",
       "volume=30\nvolume=30\n"
       "window_x=1\nwindow_y=2\nwindow_width=3\nwindow_height=4\n"
       "fullscreen=1\npause_when_inactive=0\n"},
  };
  DesktopConfig config;
  config.window = PixelRect{1, 2, 3, 4};
  config.fullscreen = true;
  config.volume_percent = 30;
  for (const Case& c : cases) {
    const std::string written = FormatDesktopConfig(config, c.before);
    EXPECT_EQ(written, c.after) << c.before;
    EXPECT_EQ(ParseDesktopConfig(written).config, config) << c.before;
    EXPECT_EQ(FormatDesktopConfig(config, written), written) << "a second save changes nothing";
  }
  EXPECT_EQ(ParseDesktopConfig("\xEF\xBB\xBFvolume=30\n").config.volume_percent, 30);
}

TEST(SettingsFile, ThatCannotBeReadIsToldAndNeverWritten) {
  const testing::ScratchDir scratch("settings");
  fs::create_directory(scratch / "folder");
  std::ofstream(scratch / "big") << std::string(300'000, '#');
#ifdef _WIN32
  const auto names = {"folder", "big"};  // FIFOs and /dev are POSIX's
#else
  ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", scratch / "zero");
  const auto names = {"folder", "fifo", "zero", "big"};
#endif
  for (const char* name : names) {
    const LoadedConfig loaded = LoadDesktopConfig(scratch / name);  // never waits, never reads it all
    EXPECT_TRUE(loaded.unreadable) << name;
    EXPECT_FALSE(loaded.problem.empty()) << name;
  }
  EXPECT_FALSE(LoadDesktopConfig(scratch / "none").unreadable);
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
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, link);
  const LoadedConfig loaded = LoadDesktopConfig(link);
  ASSERT_TRUE(loaded.problem.empty()) << loaded.problem;
  DesktopConfig config = loaded.config;
  config.fullscreen = true;
  std::string error;
  ASSERT_TRUE(SaveDesktopConfig(link, config, loaded.text, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileText(target), "# kept\nvolume=50\nfullscreen=1\npause_when_inactive=0\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "real"), {}), 1);  // no temporary left
}

}  // namespace
}  // namespace bumba::desktop
