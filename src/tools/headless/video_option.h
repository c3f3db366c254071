// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "harness/headless_game.h"
#include "harness/screen_movie.h"

namespace bumba::tool {

/// The run's --video: a WebM of every picture the game shows, from the moment it shows it, and
/// of its tones, written whole or not at all. A build without the video libraries has a stand-in
/// that refuses a path and otherwise does nothing.
class VideoOption {
 public:
  /// The video asked for at `path` (none when empty), its pictures enlarged to `size`.
  VideoOption(std::string path, MovieSize size);
  ~VideoOption();
  VideoOption(const VideoOption&) = delete;
  VideoOption& operator=(const VideoOption&) = delete;

  /// Opens the file for a video of `game`, which outlives this; why it cannot, if not.
  std::optional<std::string> Start(HeadlessGame& game);
  /// The screen stays as it is for `units` more game time (from the platform's time listener).
  void Show(std::uint64_t units);
  /// A tone began (from the platform's tone listener).
  void Tone(const PlayedTone& tone);
  /// After the run: ends the video with the picture on the screen; why it could not, if not.
  std::optional<std::string> Finish();
  /// Puts a video that was finished in its place (an unfinished one goes); false if it cannot.
  bool Commit();
  /// The path asked for.
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  struct Recording;

  std::string path_;
  MovieSize size_;
  std::unique_ptr<Recording> recording_;
};

}  // namespace bumba::tool
