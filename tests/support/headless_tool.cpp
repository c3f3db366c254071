// SPDX-License-Identifier: MIT
#include "support/headless_tool.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace bumba::testing {
namespace {

namespace fs = std::filesystem;

}  // namespace

ScratchDir::ScratchDir(std::string_view label) {
  // Unique per process and object: the same test may run at once from several build folders.
  std::random_device random;
  path_ = fs::temp_directory_path() /
          ("bumba-" + std::string(label) + "-" + std::to_string(random()) + std::to_string(random()));
  if (!fs::create_directories(path_)) throw std::runtime_error("cannot make " + path_.string());
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!keep_) fs::remove_all(path_, ignored);
}

std::string ShellQuoted(const std::string& argument) {
  std::string quoted = "'";
  for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ToolResult RunHeadlessTool(const std::vector<std::string>& arguments, const std::string& input,
                           const std::string& shell_prefix) {
  const ScratchDir io("tool-io");
  std::ofstream(io / "stdin", std::ios::binary) << input;
  std::string command = shell_prefix + ShellQuoted(BUMBA_HEADLESS_TOOL);
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string&&.
  for (const std::string& argument : arguments) command.append(" ").append(ShellQuoted(argument));
  command.append(" <").append(ShellQuoted((io / "stdin").string()));
  command.append(" >").append(ShellQuoted((io / "stdout").string()));
  command.append(" 2>").append(ShellQuoted((io / "stderr").string()));
  const int raw = std::system(command.c_str());
  ToolResult result;
  result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFileText(io / "stdout");
  result.err = ReadFileText(io / "stderr");
  return result;
}

std::string ReadFileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace bumba::testing
