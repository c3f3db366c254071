// SPDX-License-Identifier: MIT
// Where the game keeps its files on Windows: the settings under %APPDATA%, the screenshots in the
// Pictures known folder, both whole even when the user's folder is outside the ANSI code page.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/desktop_config.h"
#include "desktop/screenshot_files.h"
#include "os/windows/known_folders.h"

namespace bumba::windows {
namespace {

namespace fs = std::filesystem;

// A user folder no ANSI code page of the West holds.
const fs::path kCyrillic = fs::path(u8"Пётр Иванович");

class WindowsPlaces : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / (std::string("windows_places_test.") +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    if (const wchar_t* app_data = _wgetenv(L"APPDATA"); app_data != nullptr) app_data_ = app_data;
  }
  void TearDown() override {
    _wputenv_s(L"APPDATA", app_data_.c_str());
    fs::remove_all(root_);
  }
  fs::path root_;
  std::wstring app_data_;
};

TEST_F(WindowsPlaces, SettingsGoUnderAppDataAndComeBackWhole) {
  const fs::path app_data = root_ / kCyrillic / "AppData" / "Roaming";
  ASSERT_EQ(_wputenv_s(L"APPDATA", app_data.c_str()), 0);
  EXPECT_EQ(RoamingAppData(), app_data);
  const fs::path file = desktop::ConfigPathIn(RoamingAppData());
  EXPECT_EQ(file, app_data / "bumbarabanovka" / "bumbarabanovka.ini");

  desktop::DesktopConfig config;
  config.window = desktop::PixelRect{10, 20, 960, 720};
  config.volume_percent = 40;
  ASSERT_TRUE(desktop::SaveDesktopChanges(file, desktop::DesktopConfig{}, config));
  EXPECT_TRUE(fs::is_regular_file(file));  // under its own name, not one the code page mangled
  const desktop::LoadedConfig loaded = desktop::LoadDesktopConfig(file);
  EXPECT_EQ(loaded.problem, "");
  EXPECT_EQ(loaded.config, config);
  // The file and the lock that guards it, nothing left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 2);
}

TEST_F(WindowsPlaces, AnAppDataThatIsNoPlaceGivesTheKnownFolder) {
  for (const wchar_t* value : {L"relative\\folder", L""}) {
    ASSERT_EQ(_wputenv_s(L"APPDATA", value), 0);
    const fs::path folder = RoamingAppData();
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_NE(folder, fs::path(value));
  }
}

TEST_F(WindowsPlaces, ScreenshotsGoToThePicturesKnownFolderEachUnderANewName) {
  const fs::path pictures = PicturesFolder();
  ASSERT_TRUE(pictures.is_absolute()) << pictures;
  EXPECT_EQ(desktop::ScreenshotFoldersIn(pictures),
            (std::vector<fs::path>{pictures / "bumbarabanovka", "."}));

  // Two screenshots into a folder of a Cyrillic name: two files, the first never written over.
  const fs::path folder = root_ / kCyrillic / "bumbarabanovka";
  const std::vector<std::uint8_t> first = {1, 2, 3};
  const std::vector<std::uint8_t> second = {4, 5};
  const desktop::SavedScreenshot one = desktop::SaveScreenshotFile(first, {folder});
  const desktop::SavedScreenshot two = desktop::SaveScreenshotFile(second, {folder});
  ASSERT_TRUE(one.saved) << one.error;
  ASSERT_TRUE(two.saved) << two.error;
  EXPECT_EQ(one.path, folder / "bumbarabanovka-001.png");
  EXPECT_EQ(two.path, folder / "bumbarabanovka-002.png");
  EXPECT_EQ(fs::file_size(one.path), first.size());
  EXPECT_EQ(fs::file_size(two.path), second.size());
}

}  // namespace
}  // namespace bumba::windows
#endif
