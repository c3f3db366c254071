// SPDX-License-Identifier: MIT
// Any byte string as user-dirs.dirs: the pictures folder it names is empty or an absolute path
// (under the home folder when it says $HOME), never a relative one that would put screenshots
// wherever the game was started.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "desktop/screenshot_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string folder = bumba::desktop::PicturesDirFromUserDirs(text, "/home/player").string();
  if (!folder.empty() && folder.front() != '/') std::abort();
  if (text.find("$HOME") == std::string_view::npos && folder.starts_with("/home/player") &&
      text.find("/home/player") == std::string_view::npos) {
    std::abort();  // the home folder came from nowhere
  }
  return 0;
}
