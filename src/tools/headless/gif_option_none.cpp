// SPDX-License-Identifier: MIT
// The --gif of a build without giflib: a stand-in that says so.
#include <utility>

#include "tools/headless/gif_option.h"

namespace bumba::tool {

/// Nothing: this build records no GIF.
struct GifOption::Recording {};

GifOption::GifOption(std::string path, MovieSize size) : path_(std::move(path)), size_(size) {}

GifOption::~GifOption() = default;

std::optional<std::string> GifOption::Start(HeadlessGame& /*game*/) {
  if (path_.empty()) return std::nullopt;
  return "this build writes no GIF pictures";
}

void GifOption::Show(std::uint64_t /*units*/) {}

std::optional<std::string> GifOption::Finish(const Display& /*display*/) { return std::nullopt; }

bool GifOption::Commit() { return true; }

}  // namespace bumba::tool
