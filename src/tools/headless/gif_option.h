// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "harness/headless_game.h"
#include "harness/screen_movie.h"

namespace bumba::tool {

/// The run's --gif: every picture the game shows, each for as long as the game's own time keeps it
/// on screen, written whole or not at all. A build without giflib has a stand-in that refuses a
/// path and otherwise does nothing.
class GifOption {
 public:
  /// The GIF asked for at `path` (none when empty), its frames enlarged to `size`.
  GifOption(std::string path, MovieSize size);
  ~GifOption();
  GifOption(const GifOption&) = delete;
  GifOption& operator=(const GifOption&) = delete;

  /// Opens the file for a GIF of `game`, which outlives this; why it cannot, if not.
  std::optional<std::string> Start(HeadlessGame& game);
  /// The screen stays as it is for `units` more game time (from the platform's time listener).
  void Show(std::uint64_t units);
  /// After the run: ends the GIF with the picture on `display`; why it could not, if not.
  std::optional<std::string> Finish(const Display& display);
  /// Puts a GIF that was finished in its place (an unfinished one goes); false if it cannot.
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
