// SPDX-License-Identifier: MIT
#pragma once

// The headless tool as the tests run it: one way to start it, one scratch folder per test.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bumba::testing {

/// What one run of the tool did.
struct ToolResult {
  int status = -1;  // its exit status; -1 if it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

/// A fresh folder of its own under the system's temporary folder, removed with everything in it
/// when the object goes (unless kept, to look at after a failure).
class ScratchDir {
 public:
  /// Makes the folder; `label` starts its name.
  explicit ScratchDir(std::string_view label);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// The folder.
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  /// A file or folder inside it.
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  /// Leaves the folder in place when the object goes.
  void Keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

/// Runs bumbarabanovka-headless with these arguments (quoted, so each arrives exactly as given) and
/// this standard input, in `folder` when one is given, and collects what it prints.
/// `shell_prefix` runs first in the same POSIX shell (a limit: "ulimit -f 1 && "); Windows starts
/// the tool without a shell and takes none.
ToolResult RunHeadlessTool(const std::vector<std::string>& arguments, const std::string& input = "",
                           const std::string& shell_prefix = "", const std::filesystem::path& folder = {});

/// The tool started with these arguments and left running, its standard streams on the null
/// device, until Kill or the object's end ends it at once, as `kill -9` (on Windows
/// TerminateProcess) does: nothing of its own clean-up runs.
class RunningTool {
 public:
  explicit RunningTool(const std::vector<std::string>& arguments);
  ~RunningTool();
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  /// Ends it at once and waits until it is gone.
  void Kill();

 private:
  long long process_ = -1;  // the process id, on Windows the process's handle
};

/// One argument for the shell, single-quoted, any quote inside kept literally (on Windows: for a
/// command line, as its C library splits it).
std::string ShellQuoted(const std::string& argument);

/// The whole content of a file; empty if it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);

}  // namespace bumba::testing
