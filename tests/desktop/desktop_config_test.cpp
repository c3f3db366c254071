// SPDX-License-Identifier: MIT
#include "desktop/desktop_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "desktop/window_plan.h"

namespace bumba::desktop {
namespace {

// Tests two pure steps and one that touches the disk: settings text to and from a DesktopConfig,
// the choice of the file's path from the environment, and loading and saving in a temporary
// folder. The later tests pass such a config on to PlanWindow, together with the command line's
// options and the usable desktop area. The plan that comes back holds the window's rectangle,
// whether it is centred, fullscreen, its picture fit and a warning when a requested scale was cut.
TEST(DesktopConfig, WhatIsWrittenIsReadBack) {
  DesktopConfig config;
  // A position may be negative, so the minus sign has to survive the round trip. A size may not: a
  // width of 0 is refused further down.
  config.window = PixelRect{-20, 35, 1000, 700};
  config.fullscreen = true;
  config.volume_percent = 0;
  config.freeze_when_inactive = true;
  const LoadedConfig loaded = ParseDesktopConfig(FormatDesktopConfig(config));
  EXPECT_TRUE(loaded.problem.empty()) << loaded.problem;
  EXPECT_EQ(loaded.config, config);
  // With no window set, the text must not bring one into being when it is read back.
  EXPECT_EQ(ParseDesktopConfig(FormatDesktopConfig(DesktopConfig{})).config, DesktopConfig{});
}

TEST(DesktopConfig, HandWrittenFilesAreReadLeniently) {
  // One text with a comment, CR LF line ends, a blank line, blanks round keys and values, and a
  // key the game does not know. None of these counts as a problem.
  const LoadedConfig loaded = ParseDesktopConfig(
      "# mine\r\n\n  volume = 40 \r\npause_when_inactive=1\nfuture_option=yes\nlanguage = en\n");
  EXPECT_TRUE(loaded.problem.empty()) << loaded.problem;
  EXPECT_EQ(loaded.config.language, Language::kEnglish);
  EXPECT_EQ(ParseDesktopConfig("volume=40\n").config.language, Language::kRussian);
  // The player's language line goes back as it was, its value being the same.
  const std::string written = FormatDesktopConfig(loaded.config, "language = en\nvolume=3\n");
  // The second argument is the text already in the file. Its volume=3 becomes volume=40 in place,
  // missing keys are appended after it, and no window keys appear because the config has no
  // window.
  EXPECT_EQ(written,
            "language = "
            "en\nvolume=40\nfullscreen=0\nmute=0\npause_when_inactive=1\nscaling=sharp\naspect=4:3\nremember_"
            "settings=1\n"
            "tank=1\nshell=1\nfence=1\nsound=1\n");
  EXPECT_EQ(ParseDesktopConfig(written).config, loaded.config);
  EXPECT_EQ(loaded.config.volume_percent, 40);
  EXPECT_TRUE(loaded.config.freeze_when_inactive);
  EXPECT_FALSE(loaded.config.window.has_value());
  // A place without its size is no place.
  EXPECT_FALSE(ParseDesktopConfig("window_x=5\nwindow_y=5\n").config.window.has_value());
}

TEST(DesktopConfig, ABrokenFileCountsForNothingAndSaysWhere) {
  const char* const broken[] = {
      "volume=40\nfullscreen\n",        // no '='
      "volume=101\n",                   // out of range
      "volume=loud\n",                  //
      "fullscreen=2\n",                 //
      "window_width=0\n",               //
      "window_x=99999999999999\n",      // beyond int
      "language=de\n",                  // no such texts
      "language=en_GB\n",               //
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",  // not a text file at all
  };
  for (const char* text : broken) {
    const LoadedConfig loaded =
        ParseDesktopConfig(std::string_view(text, std::char_traits<char>::length(text)));
    // One bad line discards the good ones too: the first text has a valid volume=40, yet the
    // result is the plain defaults.
    EXPECT_EQ(loaded.config, DesktopConfig{}) << text;
    EXPECT_NE(loaded.problem.find("line "), std::string::npos) << text;
  }
  EXPECT_NE(ParseDesktopConfig("volume=40\nfullscreen\n").problem.find("line 2"), std::string::npos);
}

TEST(DesktopConfig, FileLivesInTheConfigHome) {
  const auto lookup = [](const std::map<std::string, const char*>& vars) {
    // The map is captured by value, so the returned function stays usable after the temporary map
    // is gone. Null stands for an unset variable, as with getenv.
    return [vars](const char* name) -> const char* {
      const auto at = vars.find(name);
      return at == vars.end() ? nullptr : at->second;
    };
  };
  EXPECT_EQ(DesktopConfigPath(lookup({{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}})),
            "/c/bumbarabanovka/bumbarabanovka.ini");
  EXPECT_EQ(DesktopConfigPath(lookup({{"HOME", "/h"}})), "/h/.config/bumbarabanovka/bumbarabanovka.ini");
  EXPECT_EQ(DesktopConfigPath(lookup({{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/h"}})),
            "/h/.config/bumbarabanovka/bumbarabanovka.ini");  // a relative one does not count
  // With neither variable set there is no place for the file, and the path comes back empty.
  EXPECT_TRUE(DesktopConfigPath(lookup({})).empty());
}

TEST(DesktopConfig, SavedWholeIntoAFolderItMakes) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "desktop_config_test";
  // Clears what an earlier run may have left, or the first load below would find a file.
  std::filesystem::remove_all(folder);
  const std::filesystem::path path = folder / "bumbarabanovka" / "bumbarabanovka.ini";
  EXPECT_EQ(LoadDesktopConfig(path).config, DesktopConfig{});  // none yet: the defaults, no problem
  EXPECT_TRUE(LoadDesktopConfig(path).problem.empty());
  DesktopConfig config;
  config.volume_percent = 7;
  // Neither folder exists yet, so the save has to create both levels before it can write.
  ASSERT_TRUE(SaveDesktopChanges(path, DesktopConfig{}, config));
  EXPECT_EQ(LoadDesktopConfig(path).config, config);
  // No leftovers: the file and the lock that guards it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 2);
  std::filesystem::remove_all(folder);
}

TEST(WindowPlan, ScaleIsCutToTheUsableAreaWithAWarning) {
  struct Case {
    int requested, w, h, fitted;
  };
  // The picture is 320 x 240 per step of scale. On 1280 x 1024, scale 4 would take the full width,
  // so 3 (960 x 720) is used. On 300 x 200 not even scale 1 fits, but it is the lower limit.
  const Case cases[] = {
      {16, 1280, 1024, 3},  // 4 x 320 leaves no room for the frame
      {5, 1920, 1053, 4},   // a panel takes 27 rows: 5 x 240 = 1200 is far too tall
      {4, 1920, 1053, 4},   // fits: kept, no warning
      {2, 300, 200, 1},     // nothing fits: the smallest window
  };
  for (const Case& c : cases) {
    Options options;
    options.scale = c.requested;
    // The empty config remembers no window, which is why each plan here is centred.
    const WindowPlan plan = PlanWindow(options, {}, {0, 0, c.w, c.h});
    EXPECT_EQ(plan.rect.w, c.fitted * 320) << c.requested << " on " << c.w << "x" << c.h;
    EXPECT_EQ(plan.rect.h, c.fitted * 240);
    EXPECT_EQ(plan.warning.empty(), c.fitted == c.requested) << plan.warning;
    EXPECT_TRUE(plan.centred);
  }
}

TEST(WindowPlan, RememberedWindowComesBackAndTheCommandLineWins) {
  DesktopConfig config;
  config.window = PixelRect{100, 80, 900, 700};
  config.fullscreen = true;
  const PixelRect desktop{0, 0, 1920, 1080};
  const WindowPlan remembered = PlanWindow({}, config, desktop);
  EXPECT_EQ(remembered.rect, (PixelRect{100, 80, 900, 700}));
  EXPECT_FALSE(remembered.centred);
  EXPECT_TRUE(remembered.fullscreen);

  Options scale2;
  scale2.scale = 2;
  const WindowPlan scaled = PlanWindow(scale2, config, desktop);
  EXPECT_EQ(scaled.rect, (PixelRect{100, 80, 640, 480}));  // the size from the option, the place kept

  config.window = PixelRect{5000, 80, 4000, 3000};  // a monitor since unplugged, and too large
  const WindowPlan lost = PlanWindow({}, config, desktop);
  EXPECT_TRUE(lost.centred);
  // The place is off the desktop, so it is dropped, and the size is cut to the desktop less the
  // frame allowance. Half the allowance on each side puts the window in the middle.
  EXPECT_EQ(lost.rect, (PixelRect{kFrameAllowanceW / 2, kFrameAllowanceH / 2, 1920 - kFrameAllowanceW,
                                  1080 - kFrameAllowanceH}));

  EXPECT_EQ(PlanWindow({}, {}, desktop).rect.w,
            frontend::DefaultWindowScale(1920, 1080) * 320);  // nothing known
}

TEST(WindowPlan, ASizeFromAScaleIsAsTallAsTheRememberedAspectMakesIt) {
  struct Case {
    PortAspect aspect{};
    int scale{};  // --scale, 0 for none
    std::optional<PixelRect> remembered;
    int w{};
    int h{};
  };
  // A step of scale is 320 x 200 with square pixels and 320 x 240 at 4:3. Scale 5 would be 1600 x
  // 1000 and fit, but the limit is judged at 4:3, where 1600 x 1200 is too tall, so 4 gives 1280 x
  // 800. Remembered sizes below the aspect's minimum are raised to it: 320 x 200 becomes 320 x 240
  // at 4:3.
  const Case cases[] = {
      {PortAspect::kSquare, 0, std::nullopt, 1280, 800},  // the default scale, 4 on 1920 x 1080
      {PortAspect::kFourThree, 0, std::nullopt, 1280, 960},
      {PortAspect::kSquare, 2, std::nullopt, 640, 400},
      {PortAspect::kSquare, 1, std::nullopt, 320, 200},
      {PortAspect::kSquare, 5, std::nullopt, 1280, 800},                // cut to the scale that fits at 4:3
      {PortAspect::kSquare, 0, PixelRect{10, 10, 320, 200}, 320, 200},  // the smallest 8:5 window
      {PortAspect::kFourThree, 0, PixelRect{10, 10, 320, 200}, 320, 240},
      {PortAspect::kSquare, 0, PixelRect{10, 10, 100, 100}, 320, 200},
      {PortAspect::kSquare, 0, PixelRect{10, 10, 700, 500}, 700, 500},  // a size of its own, kept
  };
  for (const Case& c : cases) {
    DesktopConfig config;
    config.fit = {PortScaling::kWhole, c.aspect};
    config.window = c.remembered;
    Options options;
    options.scale = c.scale;
    const WindowPlan plan = PlanWindow(options, config, {0, 0, 1920, 1080});
    EXPECT_EQ(plan.rect.w, c.w) << c.scale << (c.remembered ? " remembered" : "");
    EXPECT_EQ(plan.rect.h, c.h) << c.scale << (c.remembered ? " remembered" : "");
    EXPECT_EQ(plan.fit, config.fit);  // the window's picture from its first frame
  }
}

}  // namespace
}  // namespace bumba::desktop
