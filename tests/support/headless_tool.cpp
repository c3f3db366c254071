// SPDX-License-Identifier: MIT
#include "support/headless_tool.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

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

#ifdef _WIN32
// cmd.exe: double quotes (no argument of the tests holds one).
std::string ShellQuoted(const std::string& argument) { return "\"" + argument + "\""; }

std::string ShellInFolder(const std::filesystem::path& folder) {
  return "cd /d " + ShellQuoted(folder.string()) + " && ";
}

namespace {
// cmd /c drops the first and the last quote of a line that starts with one: one more pair for it.
std::string ForShell(const std::string& command) { return "\"" + command + "\""; }
int ExitStatus(int raw) { return raw; }
}  // namespace
#else
std::string ShellQuoted(const std::string& argument) {
  std::string quoted = "'";
  for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ShellInFolder(const std::filesystem::path& folder) {
  return "cd " + ShellQuoted(folder.string()) + " && ";
}

namespace {
std::string ForShell(const std::string& command) { return command; }
int ExitStatus(int raw) { return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
}  // namespace
#endif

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
  ToolResult result;
  result.status = ExitStatus(std::system(ForShell(command).c_str()));
  result.out = ReadFileText(io / "stdout");
  result.err = ReadFileText(io / "stderr");
  return result;
}

std::string ReadFileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace bumba::testing
