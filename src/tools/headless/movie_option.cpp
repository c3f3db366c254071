// SPDX-License-Identifier: MIT
// A movie of the run, whatever its kind: the file, the screen movie that times the pictures, and
// the encoder of its format.
#include "tools/headless/movie_option.h"

#include <utility>

#include "files/files.h"
#include "services/escape.h"

namespace bumba::tool {

/// The open file, the encoder that writes into it and the screen movie that feeds it.
struct MovieOption::Recording {
  HeadlessGame* game = nullptr;
  std::unique_ptr<files::OutputFile> file;
  std::unique_ptr<MovieEncoder> encoder;
  std::unique_ptr<ScreenMovie> movie;
  bool finished = false;
};

MovieOption::MovieOption(MovieFormat format, std::string path, MovieSize size)
    : format_(format), path_(std::move(path)), size_(size) {}

MovieOption::~MovieOption() = default;

std::optional<std::string> MovieOption::Start(HeadlessGame& game) {
  if (path_.empty()) return std::nullopt;
  if (format_.create == nullptr) return std::string(format_.missing);
  auto recording = std::make_unique<Recording>();
  recording->game = &game;
  recording->file = std::make_unique<files::OutputFile>(files::PathFromUtf8(path_));
  if (recording->file->file() == nullptr) {
    return "cannot write " + EscapedPath(path_) + " (" + recording->file->error() + ")";
  }
  std::string error;
  recording->encoder = format_.create(recording->file->file(), ScreenMovie::Width(size_),
                                      ScreenMovie::Height(size_), game.services.display.palette(), error);
  if (!recording->encoder) return "cannot write " + EscapedPath(path_) + " (" + error + ")";
  // Each picture leaves the movie when the next one shows, from the step at which it began.
  recording->movie = std::make_unique<ScreenMovie>(
      format_.units_per_step, size_,
      [recording = recording.get()](std::span<const std::uint8_t> indices, std::uint32_t length) {
        return recording->encoder->AddPicture(indices, recording->movie->total_cs(), length);
      });
  recording_ = std::move(recording);
  return std::nullopt;
}

void MovieOption::Show(std::uint64_t units) {
  if (!recording_) return;
  HeadlessGame& game = *recording_->game;
  recording_->encoder->ReachTime(game.platform.now());
  recording_->movie->Show(game.services.display, units);
}

void MovieOption::Tone(const PlayedTone& tone) {
  if (recording_) recording_->encoder->AddTone(tone);
}

std::optional<std::string> MovieOption::Finish() {
  if (!recording_) return std::nullopt;
  HeadlessGame& game = *recording_->game;
  std::string error;
  recording_->finished = recording_->movie->Finish(game.services.display) &&
                         recording_->encoder->Finish(game.platform.now(), error);
  if (recording_->finished) return std::nullopt;
  if (error.empty()) error = recording_->encoder->error();
  return "cannot write " + EscapedPath(path_) + (error.empty() ? "" : " (" + error + ")");
}

bool MovieOption::Commit() { return !recording_ || !recording_->finished || recording_->file->Commit(); }

}  // namespace bumba::tool
