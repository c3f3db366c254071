// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bumba::video {

/// What the two tracks of a battle's video hold.
struct WebmTracks {
  int width = 0;   // the picture's pixels
  int height = 0;  //
  int audio_rate_hz = 48000;
  std::vector<std::uint8_t> audio_private;  // the sound codec's header (OpusHead)
  std::uint64_t audio_delay_ns = 0;         // samples the sound decoder drops at the start
  std::uint64_t audio_preroll_ns = 0;       // how far before a seek the sound decoder starts
};

/// A WebM file (Matroska's web subset) of one VP9 picture track and one Opus sound track. Frames
/// of both tracks are put in time order as they come, and each cluster starts at a picture key
/// frame (or when it grows long). The clusters are kept until the end, when the file is written
/// in one go with its length, its duration and its index of key frames (the cues) in front, as
/// players want them to seek at once, and as a pipe, which cannot go back, can take it. A
/// battle's coded frames are small (well under a megabyte a minute).
class WebmWriter {
 public:
  /// The two tracks' numbers in the file.
  static constexpr std::uint8_t kPictureTrack = 1;
  static constexpr std::uint8_t kSoundTrack = 2;

  /// A file of `tracks`, to be written to `out` (which stays open and the caller's).
  WebmWriter(std::FILE* out, WebmTracks tracks);

  /// Adds one coded frame of `track` at `time_ms` (times within a track never go down).
  void Add(std::uint8_t track, std::uint64_t time_ms, bool key, std::span<const std::uint8_t> bytes);
  /// Writes the file, `duration_ms` long; false (and `error` says why) if it could not.
  bool Finish(std::uint64_t duration_ms, std::string& error);

 private:
  struct Frame {
    std::uint8_t track = 0;
    std::uint64_t time_ms = 0;
    bool key = false;
    std::vector<std::uint8_t> bytes;
  };
  struct Cue {
    std::uint64_t time_ms = 0;
    std::uint64_t cluster_at = 0;  // from the first cluster
  };

  /// Takes frames in time order while both tracks have one waiting (all of them when `all`).
  void Interleave(bool all);
  void Put(const Frame& frame);
  void CloseCluster();
  /// The cues, with the clusters `clusters_at` bytes into the segment's data.
  [[nodiscard]] std::vector<std::uint8_t> CuesElement(std::uint64_t clusters_at) const;

  std::FILE* out_;
  WebmTracks tracks_;
  std::vector<std::uint8_t> clusters_;  // the closed clusters, one after another
  std::deque<Frame> picture_;
  std::deque<Frame> sound_;
  std::vector<std::uint8_t> cluster_;  // the open cluster's blocks
  std::uint64_t cluster_time_ms_ = 0;
  bool cluster_open_ = false;
  std::vector<Cue> cues_;
};

}  // namespace bumba::video
