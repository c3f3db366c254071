// SPDX-License-Identifier: MIT
// The --gif of a build with giflib.
#include "tools/headless/gif_option.h"

#include <utility>

#include "files/files.h"
#include "image/gif_writer.h"
#include "services/escape.h"

namespace bumba::tool {

/// The open file, the GIF in it and the movie that feeds it.
struct GifOption::Recording {
  const Display* display = nullptr;
  // Members are destroyed in reverse order: the movie, whose callback points at the GIF, then the
  // GIF, which was created on the file's handle, then the file.
  std::unique_ptr<files::OutputFile> file;
  std::unique_ptr<GifWriter> gif;
  std::unique_ptr<ScreenMovie> movie;
  bool finished = false;
};

GifOption::GifOption(std::string path, MovieSize size) : path_(std::move(path)), size_(size) {}

// Defined here, where Recording is complete, because unique_ptr needs the full type to delete it.
GifOption::~GifOption() = default;

std::optional<std::string> GifOption::Start(HeadlessGame& game) {
  if (path_.empty()) return std::nullopt;
  // Built in a local and moved to recording_ only once every step has succeeded, so after a failed
  // start Show and Finish do nothing.
  auto recording = std::make_unique<Recording>();
  recording->file = std::make_unique<files::OutputFile>(files::PathFromUtf8(path_));
  if (recording->file->file() == nullptr) {
    return "cannot write " + EscapedPath(path_) + " (" + recording->file->error() + ")";
  }
  std::string error;
  recording->gif = GifWriter::Create(recording->file->file(), ScreenMovie::Width(size_),
                                     ScreenMovie::Height(size_), game.services.display.palette(), error);
  if (!recording->gif) return "cannot write " + EscapedPath(path_) + " (" + error + ")";
  // The callback keeps a plain pointer to the writer; moving `recording` later does not move the
  // writer itself.
  recording->movie = std::make_unique<ScreenMovie>(
      HeadlessPlatform::kUnitsPerHundredth, size_,
      [gif = recording->gif.get()](std::span<const std::uint8_t> indices, std::uint32_t delay_cs) {
        return gif->AddFrame(indices, delay_cs);
      });
  recording->display = &game.services.display;
  recording_ = std::move(recording);
  return std::nullopt;
}

void GifOption::Show(std::uint64_t units) {
  if (recording_) recording_->movie->Show(*recording_->display, units);
}

std::optional<std::string> GifOption::Finish(const Display& display) {
  if (!recording_) return std::nullopt;
  std::string error;
  // The movie ends first, since it may still pass frames to the writer. If it fails, Close is
  // skipped and `error` stays empty, so the message has no reason in brackets.
  recording_->finished = recording_->movie->Finish(display) && recording_->gif->Close(error);
  if (recording_->finished) return std::nullopt;
  return "cannot write " + EscapedPath(path_) + (error.empty() ? "" : " (" + error + ")");
}

// False only when a finished file fails to commit; with no recording or an unfinished one, the
// file's Commit is not called.
bool GifOption::Commit() { return !recording_ || !recording_->finished || recording_->file->Commit(); }

}  // namespace bumba::tool
