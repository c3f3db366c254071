// SPDX-License-Identifier: MIT
// Any byte string as the settings file. A file that reads has a write-then-read round trip: the
// settings written over it (its own values changed by the last bytes of the input) read back as
// written, a second write changes nothing, and every line the game does not own is still there,
// in its order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_config.h"

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

/// The key a `key=value` line sets, blanks trimmed; empty for a comment or another line.
std::string_view KeyOf(std::string_view line) {
  while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
  const std::size_t equals = line.find('=');
  if (line.empty() || line.front() == '#' || equals == std::string_view::npos) return {};
  std::string_view key = line.substr(0, equals);
  while (!key.empty() && Blank(key.back())) key.remove_suffix(1);
  return key;
}

/// The game's own keys: those a file written from nothing sets (with a window, so all of them).
const std::vector<std::string>& OwnedKeys() {
  static const std::vector<std::string> keys = [] {
    bumba::desktop::DesktopConfig config;
    config.window = bumba::desktop::PixelRect{0, 0, 1, 1};
    const std::string fresh = bumba::desktop::FormatDesktopConfig(config);
    std::vector<std::string> found;
    std::string_view rest = fresh;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view key = KeyOf(rest.substr(0, end));
      if (!key.empty()) found.emplace_back(key);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    return found;
  }();
  return keys;
}

/// True for a line that sets one of the game's own keys.
bool Owned(std::string_view line) {
  const std::string_view key = KeyOf(line);
  if (key.empty()) return false;
  for (const std::string& owned : OwnedKeys()) {
    if (key == owned) return true;
  }
  return false;
}

/// The lines the game does not own, in order (a last line without its newline counts as one).
std::vector<std::string_view> Foreign(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (!Owned(line)) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bumba::desktop::LoadedConfig loaded = bumba::desktop::ParseDesktopConfig(text);
  if (!loaded.problem.empty()) return 0;  // never written
  bumba::desktop::DesktopConfig config = loaded.config;
  if (size >= 4) {  // what the game changes at exit: the window's place, and fullscreen
    const auto byte = [&](std::size_t back) { return static_cast<int>(data[size - back]); };
    config.window = bumba::desktop::PixelRect{byte(1) - 128, byte(2) * 3, byte(3) + 1, byte(4) + 1};
    config.fullscreen = (byte(1) & 1) != 0;
  }
  const std::string written = bumba::desktop::FormatDesktopConfig(config, text);
  const bumba::desktop::LoadedConfig again = bumba::desktop::ParseDesktopConfig(written);
  Check(again.problem.empty());
  Check(again.config == config);
  Check(bumba::desktop::FormatDesktopConfig(config, written) == written);
  // An empty file is like none: it gets the header comment a new file begins with.
  if (!text.empty()) Check(Foreign(written) == Foreign(text));
  Check(text.starts_with(kBom) == written.starts_with(kBom));
  return 0;
}
