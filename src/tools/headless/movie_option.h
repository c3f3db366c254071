// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "harness/headless_game.h"
#include "harness/screen_movie.h"

namespace bumba::tool {

/// What one kind of movie makes of the run: its pictures, each as the movie times it, and where
/// it has sound, the game's tones.
class MovieEncoder {
 public:
  virtual ~MovieEncoder() = default;
  MovieEncoder() = default;
  MovieEncoder(const MovieEncoder&) = delete;
  MovieEncoder& operator=(const MovieEncoder&) = delete;

  /// Takes a finished picture, shown from `start` for `length` of the movie's steps; false if it
  /// cannot.
  virtual bool AddPicture(std::span<const std::uint8_t> indices, std::uint64_t start,
                          std::uint32_t length) = 0;
  /// Game time is at `now` units, and every tone that began before it has been told.
  virtual void ReachTime(std::uint64_t /*now*/) {}
  /// A tone began.
  virtual void AddTone(const PlayedTone& /*tone*/) {}
  /// Ends the movie at game time `now`, its last picture taken; false, `error` saying why where it
  /// can, if it could not.
  virtual bool Finish(std::uint64_t now, std::string& error) = 0;
  /// Why a picture could not be taken, where the encoder knows.
  [[nodiscard]] virtual std::string error() const { return {}; }
};

/// A kind of movie as this build makes it: a GIF, a WebM video.
struct MovieFormat {
  /// The encoder for a movie of `width` x `height` in `palette` into `file`; null, `error` saying
  /// why, if it cannot start. Null where this build makes none of this kind.
  std::unique_ptr<MovieEncoder> (*create)(std::FILE* file, int width, int height, const Palette& palette,
                                          std::string& error) = nullptr;
  std::uint64_t units_per_step = 1;  // game time units in one step of the movie's own time
  bool after_error = true;           // a run that ends in an error still ends the movie, and keeps it
  std::string_view missing;          // what a run that asks for one is told where the build has none
};

/// --gif: every picture the game shows, each for as long as the game's own time keeps it on screen.
MovieFormat GifFormat();
/// --video: a WebM of every picture the game shows, from the moment it shows it, and of its tones.
MovieFormat VideoFormat();

/// A movie the run was asked for (--gif, --video), written whole or not at all. Where the build
/// makes none of its kind, a path is refused; without a path it does nothing.
class MovieOption {
 public:
  /// The movie of `format` asked for at `path` (none when empty), its pictures enlarged to `size`.
  MovieOption(MovieFormat format, std::string path, MovieSize size);
  ~MovieOption();
  MovieOption(const MovieOption&) = delete;
  MovieOption& operator=(const MovieOption&) = delete;

  /// Opens the file for a movie of `game`, which outlives this; why it cannot, if not.
  std::optional<std::string> Start(HeadlessGame& game);
  /// The screen stays as it is for `units` more game time (from the platform's time listener).
  void Show(std::uint64_t units);
  /// A tone began (from the platform's tone listener).
  void Tone(const PlayedTone& tone);
  /// After the run (one that ended in an error where its format says so): ends the movie with the
  /// picture on the screen; why it could not, if not.
  std::optional<std::string> Finish();
  /// Puts a movie that was finished in its place (an unfinished one goes); false if it cannot.
  bool Commit();
  /// The path asked for.
  [[nodiscard]] const std::string& path() const { return path_; }
  /// Whether a run that ended in an error still ends this movie.
  [[nodiscard]] bool after_error() const { return format_.after_error; }

 private:
  struct Recording;

  MovieFormat format_;
  std::string path_;
  MovieSize size_;
  std::unique_ptr<Recording> recording_;
};

}  // namespace bumba::tool
