// SPDX-License-Identifier: MIT
// The --video of a build with libvpx and libopus.
#include "tools/headless/video_option.h"

#include <ratio>
#include <utility>

#include "files/files.h"
#include "services/escape.h"
#include "video/battle_video.h"

namespace bumba::tool {
namespace {

/// Sound samples in one game time unit, as an exact fraction.
using SamplesPerUnit = std::ratio_multiply<TimeBase::GameUnit, std::ratio<video::kSoundRateHz>>;

std::uint64_t SampleAt(std::uint64_t units) { return units * SamplesPerUnit::num / SamplesPerUnit::den; }

}  // namespace

/// The open file, the video in it and the movie that hands it the pictures.
struct VideoOption::Recording {
  HeadlessGame* game = nullptr;
  std::unique_ptr<files::OutputFile> file;
  std::unique_ptr<video::BattleVideo> video;
  std::unique_ptr<ScreenMovie> movie;
  bool finished = false;
};

VideoOption::VideoOption(std::string path, MovieSize size) : path_(std::move(path)), size_(size) {}

VideoOption::~VideoOption() = default;

std::optional<std::string> VideoOption::Start(HeadlessGame& game) {
  if (path_.empty()) return std::nullopt;
  auto recording = std::make_unique<Recording>();
  recording->game = &game;
  recording->file = std::make_unique<files::OutputFile>(files::PathFromUtf8(path_));
  if (recording->file->file() == nullptr) {
    return "cannot write " + EscapedPath(path_) + " (" + recording->file->error() + ")";
  }
  std::string error;
  recording->video =
      video::BattleVideo::Create(recording->file->file(), ScreenMovie::Width(size_),
                                 ScreenMovie::Height(size_), game.services.display.palette(), error);
  if (!recording->video) return "cannot write " + EscapedPath(path_) + " (" + error + ")";
  // The movie counts in milliseconds: each picture from the millisecond the game showed it.
  recording->movie = std::make_unique<ScreenMovie>(
      HeadlessPlatform::kUnitsPerMillisecond, size_,
      [recording = recording.get()](std::span<const std::uint8_t> indices, std::uint32_t duration_ms) {
        return recording->video->AddPicture(indices, recording->movie->total_cs(), duration_ms);
      });
  recording_ = std::move(recording);
  return std::nullopt;
}

void VideoOption::Show(std::uint64_t units) {
  if (!recording_) return;
  HeadlessGame& game = *recording_->game;
  // Every tone that begins before now has been told: the sound is whole up to here.
  recording_->video->SoundUntil(SampleAt(game.platform.now()));
  recording_->movie->Show(game.services.display, units);
}

void VideoOption::Tone(const PlayedTone& tone) {
  if (recording_) recording_->video->AddTone(tone.start_tick, {tone.frequency_hz, tone.ticks});
}

std::optional<std::string> VideoOption::Finish() {
  if (!recording_) return std::nullopt;
  HeadlessGame& game = *recording_->game;
  std::string error;
  const std::uint64_t end_ms = game.platform.now() / HeadlessPlatform::kUnitsPerMillisecond;
  recording_->finished =
      recording_->movie->Finish(game.services.display) && recording_->video->Finish(end_ms, error);
  if (recording_->finished) return std::nullopt;
  if (error.empty()) error = recording_->video->error();
  return "cannot write " + EscapedPath(path_) + (error.empty() ? "" : " (" + error + ")");
}

bool VideoOption::Commit() { return !recording_ || !recording_->finished || recording_->file->Commit(); }

}  // namespace bumba::tool
