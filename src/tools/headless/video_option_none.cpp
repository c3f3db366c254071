// SPDX-License-Identifier: MIT
// The --video of a build without libvpx and libopus: a stand-in that says so.
#include <utility>

#include "tools/headless/video_option.h"

namespace bumba::tool {

/// Nothing: this build records no video.
struct VideoOption::Recording {};

VideoOption::VideoOption(std::string path, MovieSize size) : path_(std::move(path)), size_(size) {}

VideoOption::~VideoOption() = default;

std::optional<std::string> VideoOption::Start(HeadlessGame& /*game*/) {
  if (path_.empty()) return std::nullopt;
  return "this build writes no video (it was built without libvpx and libopus)";
}

void VideoOption::Show(std::uint64_t /*units*/) {}

void VideoOption::Tone(const PlayedTone& /*tone*/) {}

std::optional<std::string> VideoOption::Finish() { return std::nullopt; }

bool VideoOption::Commit() { return true; }

}  // namespace bumba::tool
