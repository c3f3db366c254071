// SPDX-License-Identifier: MIT
// The headless tool's videos, decoded with ffmpeg: the pictures are the run's, each from the
// moment the game showed it, and the sound is the tone log played by the window's square wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "harness/headless_game.h"
#include "harness/script_driver.h"
#include "session/script.h"
#include "shell/game.h"
#include "support/full_disk.h"
#include "support/headless_tool.h"
#include "support/png_reader.h"

namespace bumba {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;
using testing::ReadPngFile;
using testing::RunHeadlessTool;
using testing::ScratchDir;
using testing::ShellQuoted;

#ifdef BUMBA_WITH_VIDEO

/// What the shell command prints on its standard output.
std::string ShellOutput(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, got);
  return out;
}

bool HaveFfmpeg() {
  return std::system("ffmpeg -version >/dev/null 2>&1 && ffprobe -version >/dev/null 2>&1") == 0;
}

/// A video's picture track as ffmpeg decodes it: each frame with its time, as RGB and as the
/// planes the coder stored (Y, then U and V at half the size each way).
struct DecodedVideo {
  int width = 0;
  int height = 0;
  double duration_s = 0;
  std::vector<double> times_s;
  std::vector<std::string> rgb;
  std::vector<std::string> planes;
};

/// Which frames DecodeVideo keeps (a long video's frames are large: only what a test looks at).
struct Frames {
  bool rgb = false;
  bool planes = false;
};

DecodedVideo DecodeVideo(const fs::path& webm, const ScratchDir& dir, Frames keep) {
  DecodedVideo video;
  const std::string in = ShellQuoted(webm.string());
  std::istringstream size(
      ShellOutput("ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0 " + in));
  char comma = 0;
  size >> video.width >> comma >> video.height;
  video.duration_s =
      std::atof(ShellOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 " + in).c_str());
  std::istringstream times(
      ShellOutput("ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 " + in));
  for (double time = 0; times >> time;) video.times_s.push_back(time);
  // Every frame as stored, none dropped or repeated; RGB as players convert studio-range BT.601.
  for (const auto& [format, frames, kept] :
       {std::tuple{"rgb24", &video.rgb, keep.rgb}, std::tuple{"yuv420p", &video.planes, keep.planes}}) {
    if (!kept) continue;
    const fs::path raw = dir / (std::string(format) + ".raw");
    const std::string command = "ffmpeg -v error -y -i " + in +
                                " -map 0:v -fps_mode passthrough -f rawvideo -pix_fmt " + format + " " +
                                ShellQuoted(raw.string());
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string bytes = ReadFileText(raw);
    const std::size_t frame_bytes = static_cast<std::size_t>(video.width) *
                                    static_cast<std::size_t>(video.height) *
                                    (std::string(format) == "rgb24" ? 6 : 3) / 2;
    for (std::size_t at = 0; frame_bytes > 0 && at + frame_bytes <= bytes.size(); at += frame_bytes) {
      frames->push_back(bytes.substr(at, frame_bytes));
    }
    fs::remove(raw);
  }
  return video;
}

/// The sound track as ffmpeg decodes it: one channel at 48 kHz.
std::vector<float> DecodeSound(const fs::path& webm, const ScratchDir& dir) {
  const fs::path raw = dir / "sound.raw";
  const std::string command = "ffmpeg -v error -y -i " + ShellQuoted(webm.string()) +
                              " -map 0:a -f f32le -ac 1 -ar 48000 " + ShellQuoted(raw.string());
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const std::string bytes = ReadFileText(raw);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

/// The largest difference of any colour of a decoded RGB frame from the shot enlarged `scale`
/// times (each of its pixels a block), in its palette's 8-bit levels.
int LargestDifference(const std::string& rgb, const testing::PngPicture& shot, int scale) {
  int largest = 0;
  const int width = static_cast<int>(shot.width) * scale;
  for (int y = 0; y < static_cast<int>(shot.height) * scale; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto& colour = shot.palette[shot.at(x / scale, y / scale)];
      for (int c = 0; c < 3; ++c) {
        const auto got = static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]);
        largest = std::max(largest, std::abs(got - colour[c]));
      }
    }
  }
  return largest;
}

/// Whether every 2 x 2 block of a stored frame is one colour: each game pixel whole, no edge
/// smeared by the coder.
bool BlocksWhole(const std::string& planes, int width, int height) {
  for (int y = 0; y < height; y += 2) {
    for (int x = 0; x < width; x += 2) {
      const auto at = [&](int dx, int dy) {
        return planes[static_cast<std::size_t>(y + dy) * width + x + dx];
      };
      if (at(0, 0) != at(1, 0) || at(0, 0) != at(0, 1) || at(0, 0) != at(1, 1)) return false;
    }
  }
  return true;
}

/// The game time a script's run lasts, in milliseconds, played in this process.
double GameTimeMs(const std::string& script) {
  const auto game = std::make_unique<HeadlessGame>();
  ScriptDriver driver(game->platform, ReadScript(script),
                      [](const std::string&, const Display&) { return true; });
  driver.Run(RunGame, game->services, game->state);
  return static_cast<double>(game->platform.now()) / HeadlessPlatform::kUnitsPerMillisecond;
}

class VideoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg and ffprobe (scripts/install-deps.sh --test installs them)";
  }

  /// Runs the tool with --video and these options; the status is 0.
  void Run(const std::string& script, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = {"run",
                                          "--shots",
                                          dir_.path().string(),
                                          "--state",
                                          (dir_ / "state.json").string(),
                                          "--tones",
                                          (dir_ / "tones").string(),
                                          "--video",
                                          (dir_ / "run.webm").string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(script);
    const auto result = RunHeadlessTool(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
  }

  testing::PngPicture Shot(const std::string& name) {
    auto png = ReadPngFile(dir_ / (name + ".png"));
    EXPECT_TRUE(png.has_value()) << name;
    return png.value_or(testing::PngPicture{});
  }

  ScratchDir dir_{"video"};
};

/// The last tone's end in the tone log, in milliseconds (0 without tones).
double TonesEndMs(const fs::path& log_path) {
  std::ifstream log(log_path);
  double end_ms = 0;
  for (std::uint64_t start = 0, frequency = 0, ticks = 0; log >> start >> frequency >> ticks;) {
    end_ms = std::max(end_ms, static_cast<double>(start + ticks) * 2048.0 / 1193182.0 * 1000.0);
  }
  return end_ms;
}

TEST_F(VideoRun, AMenuWalkIsItsPicturesEachFromTheMomentTheGameShowedIt) {
  // Each key changes the screen at once; the wait after it is how long that picture stays. A key
  // right after another (up up) shows its picture for a millisecond only, and so does the empty
  // screen before the menu: short frames between the lasting ones.
  const std::string script =
      "wait:500 shot:m0 down wait:300 shot:m1 down wait:250 shot:m2 up up wait:120 shot:m3 "
      "enter wait:400 shot:s0 esc wait:70 shot:m4 esc wait:60 shot:credits";
  Run(script);
  const DecodedVideo video = DecodeVideo(dir_ / "run.webm", dir_, {true, true});
  ASSERT_EQ(video.width, 640);
  ASSERT_EQ(video.height, 400);
  ASSERT_EQ(video.times_s.size(), video.rgb.size());
  ASSERT_EQ(video.planes.size(), video.rgb.size());
  std::vector<std::size_t> lasting;  // the frames on for 5 ms or more
  for (std::size_t i = 0; i < video.times_s.size(); ++i) {
    const double end_s = i + 1 < video.times_s.size() ? video.times_s[i + 1] : video.duration_s;
    if (end_s - video.times_s[i] >= 0.005) lasting.push_back(i);
  }
  const std::vector<std::string> shots = {"m0", "m1", "m2", "m3", "s0", "m4", "credits"};
  ASSERT_EQ(lasting.size(), shots.size());
  EXPECT_LE(video.times_s[lasting[0]], 0.002);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    // Lossless: what is stored is the picture; only the conversion to RGB rounds (studio-range
    // BT.601 keeps every level within 3 of 255).
    EXPECT_LE(LargestDifference(video.rgb[lasting[i]], Shot(shots[i]), 2), 3) << shots[i];
    EXPECT_TRUE(BlocksWhole(video.planes[lasting[i]], video.width, video.height)) << shots[i];
  }
  const std::vector<double> waits_ms = {500, 300, 250, 120, 400, 70};
  for (std::size_t i = 0; i < waits_ms.size(); ++i) {
    EXPECT_NEAR((video.times_s[lasting[i + 1]] - video.times_s[lasting[i]]) * 1000, waits_ms[i], 2.0)
        << shots[i];
  }
  // The last picture stays while the game runs and its last tone sounds.
  EXPECT_NEAR(video.duration_s * 1000, std::max(GameTimeMs(script), TonesEndMs(dir_ / "tones")), 1.0);
}

TEST_F(VideoRun, AShotsFlightHasAFrameAStepAndEndsOnTheLastPicture) {
  const std::string script =
      "wait:300 enter wait:200 up up up up up up up up up up up up up up up up up up up up up up up up up up "
      "up up up up right right right right right right right right right right right right right right right "
      "right right right right right right right right right right right right right right right "
      "shot:aim enter wait:1000 shot:end";
  Run(script);
  const DecodedVideo video = DecodeVideo(dir_ / "run.webm", dir_, {true, false});
  ASSERT_EQ(video.width, 640);
  ASSERT_GT(video.rgb.size(), 50U);  // one frame for every step of the flight
  EXPECT_LE(LargestDifference(video.rgb.back(), Shot("end"), 2), 3);
  const auto aim = std::find_if(video.rgb.begin(), video.rgb.end(), [&](const std::string& frame) {
    return LargestDifference(frame, Shot("aim"), 2) <= 3;
  });
  EXPECT_NE(aim, video.rgb.end());
  for (std::size_t i = 1; i < video.times_s.size(); ++i) {
    EXPECT_GT(video.times_s[i], video.times_s[i - 1]) << i;
  }
  EXPECT_NEAR(video.duration_s * 1000, std::max(GameTimeMs(script), TonesEndMs(dir_ / "tones")), 1.0);
}

/// The tone log's lines: start tick, frequency, ticks.
struct LoggedTone {
  std::uint64_t start_tick = 0;
  std::uint32_t frequency_hz = 0;
  std::uint32_t ticks = 0;
};

std::vector<LoggedTone> ReadToneLog(const fs::path& path) {
  std::vector<LoggedTone> tones;
  std::ifstream log(path);
  for (LoggedTone tone; log >> tone.start_tick >> tone.frequency_hz >> tone.ticks;) tones.push_back(tone);
  return tones;
}

/// The frequency of a sounding stretch, from its first and last rising zero crossings.
double MeasuredFrequency(const std::vector<float>& sound, std::size_t from, std::size_t to) {
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to && i < sound.size(); ++i) {
    if (sound[i - 1] < 0 && sound[i] >= 0) {
      const double at = static_cast<double>(i - 1) + -sound[i - 1] / (sound[i] - sound[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings < 3 ? 0 : (crossings - 1) * 48000.0 / (last - first);
}

TEST_F(VideoRun, ABattlesSoundIsItsToneLogAtItsTimesAndPitches) {
  Run(std::string("@").append(BUMBA_SOURCE_DIR).append("/tests/regression/battles/five_shells.script"));
  const std::vector<LoggedTone> tones = ReadToneLog(dir_ / "tones");
  ASSERT_GT(tones.size(), 10U);
  const std::vector<float> sound = DecodeSound(dir_ / "run.webm", dir_);
  const DecodedVideo video = DecodeVideo(dir_ / "run.webm", dir_, {});
  EXPECT_NEAR(static_cast<double>(sound.size()) / 48000.0, video.duration_s, 0.025);  // whole 20 ms packets
  constexpr double kSecondsPerTick = 2048.0 / 1193182.0;
  const auto sample_at = [](double seconds) { return static_cast<std::size_t>(seconds * 48000.0); };
  int onsets = 0;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const LoggedTone& tone = tones[i];
    const double start_s = static_cast<double>(tone.start_tick) * kSecondsPerTick;
    const double length_s = tone.ticks * kSecondsPerTick;
    if (tone.frequency_hz == 0) {
      // A rest is quiet once the tone before it has died away: a lossy coder leaves some noise,
      // at most a tenth of a tone's level (RMS; the coder's is about a thirteenth).
      double energy = 0;
      const std::size_t from = sample_at(start_s + 0.004);
      const std::size_t to = sample_at(start_s + length_s - 0.002);
      for (std::size_t s = from; s < to; ++s) energy += static_cast<double>(sound.at(s)) * sound.at(s);
      EXPECT_LT(std::sqrt(energy / static_cast<double>(to - from)), 0.1 * 0.2)
          << "rest at tick " << tone.start_tick;
      continue;
    }
    // A tone after silence starts within a millisecond of its game time: the first sample at half
    // the tone's level.
    if (i == 0 || tones[i - 1].frequency_hz == 0) {
      std::size_t s = sample_at(std::max(0.0, start_s - 0.005));
      while (s < sound.size() && std::abs(sound[s]) < 0.1F) ++s;
      EXPECT_NEAR(static_cast<double>(s) / 48000.0, start_s, 0.001) << "tone at tick " << tone.start_tick;
      ++onsets;
    }
    const double measured =
        MeasuredFrequency(sound, sample_at(start_s + length_s * 0.2), sample_at(start_s + length_s * 0.8));
    EXPECT_NEAR(measured, tone.frequency_hz, tone.frequency_hz * 0.005) << "tone at tick " << tone.start_tick;
  }
  EXPECT_GT(onsets, 5);
}

TEST_F(VideoRun, ScaleAndAspectSetThePictureSize) {
  struct Case {
    std::vector<std::string> options;
    int width;
    int height;
  };
  const std::vector<Case> cases = {
      {{}, 640, 400},
      {{"--video-scale=4"}, 1280, 800},
      {{"--video-aspect"}, 640, 480},
      {{"--video-aspect", "--video-scale", "6"}, 1920, 1440},
  };
  for (const Case& c : cases) {
    Run("wait:100 shot:menu", c.options);
    const DecodedVideo video = DecodeVideo(dir_ / "run.webm", dir_, {});
    EXPECT_EQ(video.width, c.width);
    EXPECT_EQ(video.height, c.height);
    EXPECT_FALSE(video.times_s.empty());
  }
}

TEST_F(VideoRun, TheReadmesVideoIsWhatItsScriptMakes) {
  // As scripts/readme_pictures.sh makes it; after a change to the game's pictures or tones, run it.
  // Its pictures are lossless, the same whatever libvpx made them; its sound is the same length
  // (another libopus codes it a little otherwise).
  const auto result =
      RunHeadlessTool({"run", "--video", (dir_ / "one-shot.webm").string(), "--video-aspect", "--state",
                       (dir_ / "state.json").string(),
                       std::string("@").append(BUMBA_SOURCE_DIR).append("/docs/one-shot.script")});
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path readme = BUMBA_SOURCE_DIR "/docs/one-shot.webm";
  // Each decoded picture's time, length and checksum.
  const auto pictures = [](const fs::path& webm) {
    return ShellOutput("ffmpeg -v error -i " + ShellQuoted(webm.string()) +
                       " -map 0:v -fps_mode passthrough -pix_fmt yuv420p -f framemd5 -");
  };
  const std::string kept = pictures(readme);
  EXPECT_GT(std::count(kept.begin(), kept.end(), '\n'), 100);
  EXPECT_TRUE(kept == pictures(dir_ / "one-shot.webm"));
  EXPECT_EQ(DecodeSound(readme, dir_).size(), DecodeSound(dir_ / "one-shot.webm", dir_).size());
  EXPECT_LT(fs::file_size(readme), 300U * 1024U);
}

using testing::FullDisk;

TEST_F(FullDisk, AVideoThatDoesNotFitIsToldAndLeavesNothing) {
  const ScratchDir shots("full-shots");  // the battle's last shot, kept off the small disk
  const auto result = RunHeadlessTool(
      {"run", "--video", (scratch_ / "run.webm").string(), "--state", "/dev/null", "--shots",
       shots.path().string(),
       std::string("@").append(BUMBA_SOURCE_DIR).append("/tests/regression/battles/five_shells.script")});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("(No space left on device)"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_empty(scratch_.path()));
}

#endif  // BUMBA_WITH_VIDEO

/// What a folder holds, by name.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(VideoOptions, BadOptionsPlacesAndFailedRunsAreRefusedAndLeaveNoFile) {
  const ScratchDir dir("video-refused");
  const std::string video = (dir / "x.webm").string();
  fs::create_directory(dir / "shots");
  fs::create_directory(dir / "shots" / "taken.png");  // a shot that cannot be written: the run fails
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
    int status = 2;
  };
  std::vector<Case> cases = {
      {{"run", "--video", video, "--video-scale", "3", "enter"}, "--video-scale: 3 is not 2, 4, 6 or 8"},
      {{"run", "--video", video, "--video-scale=1", "enter"}, "--video-scale: 1 is not 2, 4, 6 or 8"},
      {{"run", "--video", video, "--video-scale=10", "enter"}, "--video-scale: 10 is not 2, 4, 6 or 8"},
      {{"run", "--video-aspect", "enter"}, "--video-scale and --video-aspect do nothing without --video"},
      {{"run", "--video=", "enter"}, "--video needs a file name"},
  };
#ifdef BUMBA_WITH_VIDEO
  cases.push_back(
      {{"run", "--video", (dir / "no-such-folder" / "x.webm").string(), "enter"}, "cannot write "});
  cases.push_back(
      {{"run", "--shots", (dir / "shots").string(), "--video", video, "enter shot:taken"}, "cannot write "});
  // A script that never settles within the run's cap of polls.
  cases.push_back({{"run", "--max-polls", "5", "--shots", (dir / "shots").string(), "--video", video,
                    "enter shot:aiming"},
                   "stopped after 5 polls",
                   3});
#else
  cases.push_back({{"run", "--video", video, "enter"},
                   "this build writes no video (it was built without libvpx and libopus)"});
#endif
  for (const Case& c : cases) {
    const auto result = RunHeadlessTool(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.said;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"shots"}) << c.said;
  }
}

}  // namespace
}  // namespace bumba
