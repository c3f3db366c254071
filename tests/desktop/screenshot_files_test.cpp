// SPDX-License-Identifier: MIT
#include "desktop/screenshot_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "desktop/window_status.h"

namespace bumba::desktop {
namespace {

namespace fs = std::filesystem;

// Follows a screenshot from the choice of folders to the saved file, then checks the window title
// that can announce it. ScreenshotFolders turns the environment and the user-dirs file into a list
// in order of preference, and SaveScreenshotFile tries such a list until one folder works. The
// file tests write below a folder of their own that is made before and removed after each case.
// The environment is passed in as a function, so the process's real variables play no part.
EnvironmentLookup Lookup(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto at = vars.find(name);
    // The pointer leads into the map held by the function object, so it is valid only as long as
    // that object lives.
    return at == vars.end() ? nullptr : at->second.c_str();
  };
}

class ScreenshotFiles : public testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own: CTest runs the cases of this suite at the same time.
    root_ = fs::path(testing::TempDir()) / (std::string("screenshot_files_test.") +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left files, and an old screenshot would shift the numbers
    // expected below.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Makes the missing parent folders first, as a stream cannot create them. The temporary stream
  // closes at the end of its statement, so the text is in the file for the next reader.
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  fs::path root_;
};

TEST(UserDirs, PicturesFolderOfTheFile) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // $HOME is replaced only where it stands alone or a slash follows: with the home /home/p,
  // "$HOME/Bilder" gives /home/p/Bilder, while "$HOMEless" gives an empty path, meaning no folder
  // was found.
  const Case cases[] = {
      {"# written by "
       "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/p/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"\r\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/p"},
      {"XDG_PICTURES_DIR=\"$HOMEless\"\n", ""},     // not $HOME/...
      {"XDG_PICTURES_DIR=\"relative/dir\"\n", ""},  // neither $HOME nor absolute
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},    // unquoted
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PicturesDirFromUserDirs(c.text, "/home/p"), fs::path(c.expected)) << c.text;
  }
}

TEST_F(ScreenshotFiles, FolderFromTheVariableThenTheUserDirsFileThenPictures) {
#ifdef _WIN32
  GTEST_SKIP() << "the XDG places are the Linux desktop's; Windows has its known folders "
                  "(WindowsPlaces tests)";
#endif
  const fs::path home = root_ / "home";
  EXPECT_EQ(ScreenshotFolders(Lookup({{"XDG_PICTURES_DIR", "/pics"}, {"HOME", home.string()}})),
            (std::vector<fs::path>{"/pics/bumbarabanovka", "."}));
  // Has to run before the user-dirs file is written: without the variable and the file, Pictures
  // in the home folder is used. The current folder stays last in every list as the fallback.
  EXPECT_EQ(ScreenshotFolders(Lookup({{"HOME", home.string()}})),
            (std::vector<fs::path>{home / "Pictures" / "bumbarabanovka", "."}));
  Write(home / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(ScreenshotFolders(Lookup({{"HOME", home.string()}})),
            (std::vector<fs::path>{home / "Bilder" / "bumbarabanovka", "."}));
  // Both user-dirs files exist from here on, and the one in XDG_CONFIG_HOME has to win over the
  // one in .config.
  Write(root_ / "xdg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/elsewhere\"\n");
  EXPECT_EQ(
      ScreenshotFolders(Lookup({{"HOME", home.string()}, {"XDG_CONFIG_HOME", (root_ / "xdg").string()}})),
      (std::vector<fs::path>{"/elsewhere/bumbarabanovka", "."}));
  EXPECT_EQ(ScreenshotFolders(Lookup({})), (std::vector<fs::path>{"."}));
}

TEST_F(ScreenshotFiles, NewNumberEachTimeInAFolderItMakes) {
  const std::vector<std::uint8_t> png = {1, 2, 3};
  const fs::path folder = root_ / "Pictures" / "bumbarabanovka";
  Write(folder / "bumbarabanovka-002.png", "mine");  // a file of the player's, never touched
  std::vector<fs::path> saved;
  for (int i = 0; i < 3; ++i) {
    const SavedScreenshot shot = SaveScreenshotFile(png, {folder, root_});
    ASSERT_TRUE(shot.saved) << shot.error;
    saved.push_back(shot.path.filename());
  }
  // 002 is taken, so the second picture goes on to 003 without overwriting it.
  EXPECT_EQ(saved, (std::vector<fs::path>{"bumbarabanovka-001.png", "bumbarabanovka-003.png",
                                          "bumbarabanovka-004.png"}));
  std::ifstream mine(folder / "bumbarabanovka-002.png");
  std::string text;
  mine >> text;
  EXPECT_EQ(text, "mine");
  EXPECT_EQ(fs::file_size(folder / "bumbarabanovka-004.png"), png.size());
}

TEST_F(ScreenshotFiles, AFolderThatCannotBeMadeGivesWayToTheNext) {
  // A plain file stands where a folder is needed, so creating "sub" below it fails whatever the
  // user's rights are.
  Write(root_ / "blocked", "a file where the folder would be");
  const SavedScreenshot shot =
      SaveScreenshotFile(std::vector<std::uint8_t>{9}, {root_ / "blocked" / "sub", root_});
  ASSERT_TRUE(shot.saved) << shot.error;
  EXPECT_EQ(shot.path, root_ / "bumbarabanovka-001.png");

  const SavedScreenshot none = SaveScreenshotFile(std::vector<std::uint8_t>{9}, {root_ / "blocked" / "sub"});
  EXPECT_FALSE(none.saved);
  // With no folder left to try, the error has to name the place that failed.
  EXPECT_NE(none.error.find("blocked"), std::string::npos) << none.error;
}

TEST(WindowTitle, NameLastWithWhatThePlayerShouldKnowBeforeIt) {
  EXPECT_EQ(WindowTitle(false, ""), "Бумбарабановка ||");
  EXPECT_EQ(WindowTitle(true, ""), "paused - Бумбарабановка ||");
  EXPECT_EQ(WindowTitle(true, "", Language::kEnglish), "paused - Bumbarabanovka ||");
  EXPECT_EQ(WindowTitle(true, "screenshot saved: a.png"),
            "paused, screenshot saved: a.png - Бумбарабановка ||");
  TitleNotice notice;
  notice.Show("screenshot saved: a.png", 1000);
  // A notice shown at 1000 is visible for exactly kShownNs: the last nanosecond before the end
  // still has it, the end itself does not.
  EXPECT_EQ(notice.At(1000 + TitleNotice::kShownNs - 1), "screenshot saved: a.png");
  EXPECT_EQ(notice.At(1000 + TitleNotice::kShownNs), "");
}

}  // namespace
}  // namespace bumba::desktop
