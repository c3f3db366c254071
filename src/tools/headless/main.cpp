// SPDX-License-Identifier: MIT
// bumbarabanovka-headless: the game's drawing, tone and game services without a window, for tests
// and tools. Sub-commands: draw, play, run.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/headless/tool.h"

namespace bumba::tool {

int UsageError(std::string_view reason) {
  if (!reason.empty())
    std::fprintf(stderr, "bumbarabanovka-headless: %.*s\n", static_cast<int>(reason.size()), reason.data());
  std::fputs(
      "usage: bumbarabanovka-headless draw [--at X,Y] [--out FILE.png] STRING...\n"
      "       bumbarabanovka-headless play STRING...\n"
      "       bumbarabanovka-headless run [--clock HH:MM:SS.CC] [--shots DIR] [--tones FILE] [--state FILE] "
      "SCRIPT\n",
      stderr);
  return kExitUsage;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return content.str();
}

}  // namespace bumba::tool

int main(int argc, char** argv) {
  using namespace bumba::tool;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.empty()) return UsageError();
  const std::string_view command = arguments.front();
  const Arguments rest = Arguments(arguments).subspan(1);
  if (command == "draw") return RunDraw(rest);
  if (command == "play") return RunPlay(rest);
  if (command == "run") return RunRun(rest);
  return UsageError("unknown command '" + std::string(command) + "'");
}
