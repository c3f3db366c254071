// SPDX-License-Identifier: MIT
// What the longest script takes in memory: a few times its own size, in the tool and in the
// window, from a file, standard input or a link (a script was once read at 136 bytes a token,
// 779 MB for 16 MiB of keys). Measured as the peak resident set of the child that reads it.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "session/script.h"
#include "support/headless_tool.h"

namespace bumba {
namespace {

#ifndef _WIN32  // the peak is measured with wait4
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers' own memory is no figure of the game's
#else
constexpr bool kSanitized = false;
#endif
#endif

/// How a child ran: its exit status and the most memory it held, in KiB.
struct ChildRun {
  int status = -1;
  long peak_kib = 0;
};

#ifndef _WIN32
/// Runs `program` with `arguments`, standard input from `input` (or nothing), its output dropped.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& input) {
  std::vector<char*> argv;
  std::vector<std::string> owned = arguments;
  owned.insert(owned.begin(), program);
  argv.reserve(owned.size() + 1);
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (child > 0 && ::wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
    run.peak_kib = usage.ru_maxrss;  // KiB on Linux
  }
  return run;
}
#endif

TEST(ScriptMemory, TheLongestScriptTakesAtMostFourTimesItsSize) {
#ifdef _WIN32
  GTEST_SKIP() << "the peak is measured with wait4";
#else
  if (kSanitized) GTEST_SKIP() << "sanitizers keep memory of their own";
  const testing::ScratchDir scratch("script-memory");
  const std::string keys = (scratch / "keys.script").string();
  {
    std::ofstream out(keys, std::ios::binary);
    for (std::size_t written = 0; written + 3 <= kMaxScriptBytes; written += 3) out << "up\n";
  }
  // And 16 MiB that packs badly: its link is 5.5 million characters.
  const std::string mixed = (scratch / "mixed.script").string();
  {
    std::ofstream out(mixed, std::ios::binary);
    std::uint32_t random = 1;
    std::size_t written = 0;
    for (;;) {
      random = random * 1'103'515'245U + 12'345U;
      const std::string line = "polls:" + std::to_string(random % 1'000'000U) +
                               " +char:" + std::to_string(random % 255U + 1) + "\n";
      if (written + line.size() > kMaxScriptBytes) break;
      out << line;
      written += line.size();
    }
  }
  const std::string tool = BUMBA_HEADLESS_TOOL;
  for (const std::string& script : {keys, mixed}) {
    std::string command = tool;
    command.append(" link @").append(script).append(" >").append(script).append(".link");
    const ChildRun link = RunChild("/bin/sh", {"-c", command}, "");
    ASSERT_EQ(link.status, 0);
  }
  const std::string link_text = testing::ReadFileText(keys + ".link");
  struct Case {
    const char* label;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    int status;
  };
  // Each run reads the whole script and stops at its first poll (or before its window opens).
  std::vector<Case> cases = {
      {"run @FILE", tool, {"run", "--max-polls", "1", "@" + keys}, "", 3},
      {"run -", tool, {"run", "--max-polls", "1", "-"}, keys, 3},
      {"link @FILE", tool, {"link", "@" + keys}, "", 0},
      {"run --link LINK", tool, {"run", "--max-polls", "1", "--link", link_text}, "", 3},
      {"link @FILE, packing badly", tool, {"link", "@" + mixed}, "", 0},
      {"run --link @FILE, packing badly",
       tool,
       {"run", "--max-polls", "1", "--link", "@" + mixed + ".link"},
       "",
       3},
      {"run --link -, packing badly", tool, {"run", "--max-polls", "1", "--link", "-"}, mixed + ".link", 3},
  };
#ifdef BUMBA_GAME
  // The window reads its replay before anything else, then refuses a recording over a file.
  cases.push_back({"the window's --replay", BUMBA_GAME, {"--replay", keys, "--record", keys}, "", 2});
#endif
  constexpr long kLimitKib = 4 * static_cast<long>(kMaxScriptBytes >> 10U);
  for (const Case& c : cases) {
    const ChildRun run = RunChild(c.program, c.arguments, c.input);
    EXPECT_EQ(run.status, c.status) << c.label;
    EXPECT_LE(run.peak_kib, kLimitKib) << c.label;
    EXPECT_GT(run.peak_kib, static_cast<long>(kMaxScriptBytes >> 10U))
        << c.label << ": the script was read whole";
    std::printf("%s: peak %.1f MiB\n", c.label, static_cast<double>(run.peak_kib) / 1024);
  }
#endif
}

}  // namespace
}  // namespace bumba
