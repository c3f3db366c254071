// SPDX-License-Identifier: MIT
#include "support/headless_tool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
  // create_directories returns false when the folder is already there, so a name that happens to
  // be taken throws instead of two tests sharing one folder.
  if (!fs::create_directories(path_)) throw std::runtime_error("cannot make " + path_.string());
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!keep_) fs::remove_all(path_, ignored);
}

#ifdef _WIN32
namespace {

// One argument on a command line as the C library of the started program splits it again: in
// quotes, a quote as \", the backslashes before a quote (or the closing one) doubled.
std::string CommandLineQuoted(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean: before a letter
    // they go out as they were, while one before a quote becomes three, two for itself and one for
    // the quote.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // An argument ending in one backslash gets two here, else that backslash would escape the
  // closing quote and the next argument would run into this one.
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

// The tool's command line, each argument quoted, and the pointers to them that _spawnv takes.
struct ToolCommand {
  std::vector<std::string> quoted;
  std::vector<const char*> argv;

  explicit ToolCommand(const std::vector<std::string>& arguments)
      : quoted{CommandLineQuoted(BUMBA_HEADLESS_TOOL)} {
    for (const std::string& argument : arguments) quoted.push_back(CommandLineQuoted(argument));
    argv.reserve(quoted.size() + 1);
    // The pointers are taken only once `quoted` is complete, since a later push_back could move
    // the strings and leave them dangling.
    for (const std::string& argument : quoted) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
  }
};

// Runs the tool straight (no shell: cmd.exe would read quotes and carets of its own) with its
// standard streams on these files, in `folder` when one is given; its exit status.
int SpawnTool(const std::vector<std::string>& arguments, const fs::path& io, const fs::path& folder) {
  const ToolCommand command(arguments);
  const int streams[3] = {
      _wopen((io / "stdin").c_str(), _O_RDONLY | _O_BINARY),
      _wopen((io / "stdout").c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE),
      _wopen((io / "stderr").c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE)};
  // Text still buffered by this process must reach its own streams before descriptors 0 to 2 are
  // pointed elsewhere.
  std::fflush(nullptr);
  int saved[3];
  // The child inherits descriptors 0 to 2, so they are swapped in this process for the run, with
  // duplicates kept to put back afterwards.
  for (int fd = 0; fd < 3; ++fd) {
    saved[fd] = _dup(fd);
    _dup2(streams[fd], fd);
  }
  // The child also inherits the current folder, which belongs to the whole process, so it is
  // changed only around the spawn.
  const fs::path here = fs::current_path();
  if (!folder.empty()) fs::current_path(folder);
  const auto status = _spawnv(_P_WAIT, BUMBA_HEADLESS_TOOL, command.argv.data());
  if (!folder.empty()) fs::current_path(here);
  for (int fd = 0; fd < 3; ++fd) {
    _dup2(saved[fd], fd);
    _close(saved[fd]);
    _close(streams[fd]);
  }
  return static_cast<int>(status);
}

}  // namespace

std::string ShellQuoted(const std::string& argument) { return CommandLineQuoted(argument); }

RunningTool::RunningTool(const std::vector<std::string>& arguments) {
  const ToolCommand command(arguments);
  std::fflush(nullptr);
  process_ = _spawnv(_P_NOWAIT, BUMBA_HEADLESS_TOOL, command.argv.data());
  // _spawnv reports failure as -1, the same value that marks "nothing running" for Kill.
  if (process_ == -1) throw std::runtime_error("cannot start the tool");
}

void RunningTool::Kill() {
  if (process_ == -1) return;
  const auto process = reinterpret_cast<HANDLE>(process_);  // NOLINT(performance-no-int-to-ptr)
  TerminateProcess(process, 137);
  // TerminateProcess only asks for the end; the wait makes sure the process is gone before Kill
  // returns.
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  process_ = -1;
}

ToolResult RunHeadlessTool(const std::vector<std::string>& arguments, const std::string& input,
                           const std::string& shell_prefix, const fs::path& folder) {
  if (!shell_prefix.empty()) throw std::runtime_error("a shell prefix needs a POSIX shell");
  const ScratchDir io("tool-io");
  // The unnamed stream closes at the end of this statement, so the input is fully on disk before
  // the tool opens it.
  std::ofstream(io / "stdin", std::ios::binary) << input;
  ToolResult result;
  result.status = SpawnTool(arguments, io.path(), folder);
  result.out = ReadFileText(io / "stdout");
  result.err = ReadFileText(io / "stderr");
  return result;
}
#else
std::string ShellQuoted(const std::string& argument) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

RunningTool::RunningTool(const std::vector<std::string>& arguments) {
  // No shell is involved, so the words go unquoted; they are copied because argv needs writable
  // char pointers, and `words` must not change once those are taken.
  std::vector<std::string> words = {BUMBA_HEADLESS_TOOL};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {0, 1, 2}) {
    // These opens happen in the child, so this process keeps its own streams.
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, BUMBA_HEADLESS_TOOL, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, and the file actions are already released when
  // this throws.
  if (failed != 0) throw std::runtime_error("cannot start the tool");
  process_ = pid;
}

void RunningTool::Kill() {
  if (process_ == -1) return;
  ::kill(static_cast<pid_t>(process_), SIGKILL);
  ::waitpid(static_cast<pid_t>(process_), nullptr, 0);
  process_ = -1;
}

ToolResult RunHeadlessTool(const std::vector<std::string>& arguments, const std::string& input,
                           const std::string& shell_prefix, const fs::path& folder) {
  const ScratchDir io("tool-io");
  std::ofstream(io / "stdin", std::ios::binary) << input;
  // The prefix goes in unquoted, so it must end where a command can follow, as "timeout 5 " or
  // "ulimit -f 1 && " do.
  std::string command = shell_prefix;
  // With && the tool does not run at all if the folder cannot be entered.
  if (!folder.empty()) command.append("cd ").append(ShellQuoted(folder.string())).append(" && ");
  command.append(ShellQuoted(BUMBA_HEADLESS_TOOL));
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string&&.
  for (const std::string& argument : arguments) command.append(" ").append(ShellQuoted(argument));
  // The redirections belong to the tool's command alone, so what the prefix prints is not
  // collected.
  command.append(" <").append(ShellQuoted((io / "stdin").string()));
  command.append(" >").append(ShellQuoted((io / "stdout").string()));
  command.append(" 2>").append(ShellQuoted((io / "stderr").string()));
  const int raw = std::system(command.c_str());
  ToolResult result;
  // system returns a wait status, not an exit status; a shell that could not be started or was
  // ended by a signal gives -1.
  result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFileText(io / "stdout");
  result.err = ReadFileText(io / "stderr");
  return result;
}
#endif

// Shared by both platforms' versions; after an explicit Kill it does nothing, because process_ is
// -1 again.
RunningTool::~RunningTool() { Kill(); }

std::string ReadFileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // The streambuf iterators keep blanks and line ends, which formatted reading would skip; a file
  // that did not open is at its end at once and gives an empty string.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace bumba::testing
