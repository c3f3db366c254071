// SPDX-License-Identifier: MIT
// The headless tool's animated pictures, decoded with giflib itself: the frames are the pictures
// the run showed, in order, each for as long as game time kept it on screen.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "harness/headless_game.h"
#include "harness/script_driver.h"
#include "session/script.h"
#include "shell/game.h"
#include "support/headless_tool.h"
#include "support/png_reader.h"

namespace bumba {
namespace {

using testing::ReadPngFile;
using testing::RunHeadlessTool;
using testing::ScratchDir;

/// A GIF's frames as whole pictures: each stored rectangle drawn over the frame before it.
struct DecodedGif {
  int width = 0;
  int height = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<int> delays_cs;
  bool loops = false;
};

std::optional<DecodedGif> DecodeGif(const std::filesystem::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.string().c_str(), &error);
  if (gif == nullptr) return std::nullopt;
  if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  DecodedGif decoded;
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType& c = gif->SColorMap->Colors[i];
    decoded.palette.push_back({c.Red, c.Green, c.Blue});
  }
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& box = image.ImageDesc;
    for (int y = 0; y < box.Height; ++y) {
      for (int x = 0; x < box.Width; ++x) {
        canvas[static_cast<std::size_t>(box.Top + y) * gif->SWidth + box.Left + x] =
            image.RasterBits[y * box.Width + x];
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    decoded.frames.push_back(canvas);
    decoded.delays_cs.push_back(control.DelayTime);
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
        decoded.loops = true;
      }
    }
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

/// The game time a script's run lasts, in units, played in this process.
std::uint64_t GameTimeOf(const std::string& script) {
  const auto game = std::make_unique<HeadlessGame>();
  ScriptDriver driver(game->platform, ReadScript(script),
                      [](const std::string&, const Display&) { return true; });
  driver.Run(RunGame, game->services, game->state);
  return game->platform.now();
}

std::vector<std::uint8_t> ShotPixels(const ScratchDir& dir, const std::string& name) {
  const auto png = ReadPngFile(dir / (name + ".png"));
  EXPECT_TRUE(png.has_value()) << name;
  return png ? png->pixels : std::vector<std::uint8_t>{};
}

class GifRun : public ::testing::Test {
 protected:
  /// Runs the tool with --gif and these options; the decoded GIF.
  DecodedGif Run(const std::string& script, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = {"run",
                                          "--shots",
                                          dir_.path().string(),
                                          "--state",
                                          (dir_ / "state.json").string(),
                                          "--gif",
                                          (dir_ / "run.gif").string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(script);
    const auto result = RunHeadlessTool(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    auto decoded = DecodeGif(dir_ / "run.gif");
    EXPECT_TRUE(decoded.has_value());
    return decoded.value_or(DecodedGif{});
  }

  ScratchDir dir_{"gif"};
};

TEST_F(GifRun, AMenuWalkIsItsPicturesInOrderEachForItsWait) {
  // Each key changes the screen at once; the wait after it is how long that picture stays. The
  // first of two keys in a row is on screen for no time and is no frame.
  const DecodedGif gif =
      Run("wait:500 shot:m0 down wait:300 shot:m1 down wait:250 shot:m2 up up wait:120 shot:m3 "
          "enter wait:400 shot:s0 esc wait:70 shot:m4 esc wait:60 shot:credits");
  ASSERT_EQ(gif.width, 320);
  ASSERT_EQ(gif.height, 200);
  EXPECT_TRUE(gif.loops);
  ASSERT_EQ(gif.frames.size(), 7U);
  const std::vector<std::string> shots = {"m0", "m1", "m2", "m3", "s0", "m4", "credits"};  // the last as text
  for (std::size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(gif.frames[i], ShotPixels(dir_, shots[i])) << shots[i];
  }
  EXPECT_EQ(gif.delays_cs, (std::vector<int>{50, 30, 25, 12, 40, 7, 6}));
  // The palette is the game's, as the shots store it.
  const auto shot = ReadPngFile(dir_ / "m0.png");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(gif.palette, shot->palette);
}

TEST_F(GifRun, AShotsFlightHasAFrameAStepAndDelaysThatAddUpToTheGameTime) {
  const std::string script =
      "wait:300 enter wait:200 up up up up up up up up up up up up up up up up up up up up up up up up up up "
      "up "
      "up up up right right right right right right right right right right right right right right right "
      "right right right right right right right right right right right right right right right "
      "shot:aim enter wait:1000 shot:end";
  const DecodedGif gif = Run(script);
  ASSERT_GT(gif.frames.size(), 50U);  // one frame for every step of the flight
  EXPECT_EQ(gif.frames.back(), ShotPixels(dir_, "end"));
  EXPECT_NE(std::find(gif.frames.begin(), gif.frames.end(), ShotPixels(dir_, "aim")), gif.frames.end());
  for (std::size_t i = 1; i < gif.frames.size(); ++i) EXPECT_NE(gif.frames[i], gif.frames[i - 1]) << i;
  const int total_cs = std::accumulate(gif.delays_cs.begin(), gif.delays_cs.end(), 0);
  const double game_cs = static_cast<double>(GameTimeOf(script)) / HeadlessPlatform::kUnitsPerHundredth;
  EXPECT_LE(std::abs(total_cs - game_cs), 0.5) << total_cs << " cs against " << game_cs;

  // At least 2 cs a frame, as browsers play them: every other step, the same time in all.
  const DecodedGif slower = Run(script, {"--gif-min-delay=2"});
  EXPECT_LT(slower.frames.size(), gif.frames.size() * 2 / 3);
  EXPECT_EQ(slower.frames.back(), gif.frames.back());
  for (std::size_t i = 0; i + 1 < slower.delays_cs.size(); ++i) EXPECT_GE(slower.delays_cs[i], 2) << i;
  EXPECT_EQ(std::accumulate(slower.delays_cs.begin(), slower.delays_cs.end(), 0), total_cs);
}

TEST_F(GifRun, ScaleAndAspectEnlargeEachPixelAndStretchRowsToFourThirds) {
  const DecodedGif gif = Run("wait:100 down wait:100 shot:menu", {"--gif-scale=2", "--gif-aspect"});
  ASSERT_EQ(gif.width, 640);
  ASSERT_EQ(gif.height, 480);
  ASSERT_FALSE(gif.frames.empty());
  const std::vector<std::uint8_t> menu = ShotPixels(dir_, "menu");
  const std::vector<std::uint8_t>& frame = gif.frames.back();
  // Every output row is one of the source rows nearest to its place (200 rows over 480), each
  // pixel doubled; the first and last rows are the first and last source rows.
  const auto row_is = [&](int y, int s) {
    for (int x = 0; x < 640; ++x) {
      if (frame[static_cast<std::size_t>(y) * 640 + x] != menu[static_cast<std::size_t>(s) * 320 + x / 2]) {
        return false;
      }
    }
    return true;
  };
  for (int y = 0; y < 480; ++y) {
    const int nearest = (2 * y + 1) * 200 / 960;
    bool found = false;
    for (int s = std::max(0, nearest - 1); s <= std::min(199, nearest + 1) && !found; ++s) {
      found = row_is(y, s);
    }
    EXPECT_TRUE(found) << "output row " << y;
  }
  EXPECT_TRUE(row_is(0, 0));
  EXPECT_TRUE(row_is(479, 199));
}

TEST_F(GifRun, AFiveShotBattleStaysSmall) {
  const std::string script =
      testing::ReadFileText(BUMBA_SOURCE_DIR "/tests/regression/battles/five_shells.script");
  ASSERT_FALSE(script.empty());
  const DecodedGif gif = Run(script);
  EXPECT_GT(gif.frames.size(), 400U);  // the flights' steps
  EXPECT_LT(std::filesystem::file_size(dir_ / "run.gif"), 200U * 1024U);
}

TEST_F(GifRun, TheReadmesPictureIsWhatItsScriptMakes) {
  // As scripts/readme_pictures.sh makes it; after a change to the game's pictures, run that script.
  const auto result =
      RunHeadlessTool({"run", "--gif", (dir_ / "one-shot.gif").string(), "--gif-scale", "2", "--gif-aspect",
                       "--gif-min-delay", "2", "--state", (dir_ / "state.json").string(),
                       std::string("@").append(BUMBA_SOURCE_DIR).append("/docs/one-shot.script")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(testing::ReadFileText(dir_ / "one-shot.gif"),
            testing::ReadFileText(BUMBA_SOURCE_DIR "/docs/one-shot.gif"));
  const auto gif = DecodeGif(dir_ / "one-shot.gif");
  ASSERT_TRUE(gif.has_value());
  EXPECT_GE(gif->delays_cs.back(), 100);  // the crater stays a while before the picture starts again
}

TEST_F(GifRun, ABadGifOptionOrPlaceIsAUsageErrorAndLeavesNoFile) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"run", "--gif", (dir_ / "no-such-folder" / "x.gif").string(), "enter"},
        std::vector<std::string>{"run", "--gif", (dir_ / "x.gif").string(), "--gif-scale", "9", "enter"},
        std::vector<std::string>{"run", "--gif", (dir_ / "x.gif").string(), "--gif-scale=0", "enter"},
        std::vector<std::string>{"run", "--gif", (dir_ / "x.gif").string(), "--gif-min-delay=0", "enter"}}) {
    const auto result = RunHeadlessTool(arguments);
    EXPECT_EQ(result.status, 2) << arguments[2] << " " << arguments[3];
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.gif"));
}

}  // namespace
}  // namespace bumba
