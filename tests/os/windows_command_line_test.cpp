// SPDX-License-Identifier: MIT
// The headless tool's command line on Windows: split as Windows splits it, every argument UTF-8,
// whatever the ANSI code page holds.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/windows/command_line.h"

namespace bumba::windows {
namespace {

using Arguments = std::vector<std::string>;

TEST(WindowsCommandLine, EveryArgumentComesWholeAsUtf8) {
  const struct {
    const wchar_t* line;
    Arguments arguments;
  } cases[] = {
      {L"tool.exe run @script", {"tool.exe", "run", "@script"}},
      // Cyrillic, which no Western code page holds; a blank inside quotes.
      {L"tool.exe draw --out \"Пётр И.\\танк.png\" C4",
       {"tool.exe", "draw", "--out", "Пётр И.\\танк.png", "C4"}},
      // A character beyond the first plane, a surrogate pair in UTF-16: four bytes.
      {L"tool.exe @\U0001D11E.script", {"tool.exe", "@\xF0\x9D\x84\x9E.script"}},
      // An empty argument stays one; an escaped quote is a quote.
      {L"tool.exe --state \"\" \"say \\\"hi\\\"\"", {"tool.exe", "--state", "", "say \"hi\""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << "command line: " << testing::PrintToString(c.line);
  }
}

TEST(WindowsCommandLine, TheProgramsOwnStartWithItsName) {
  const Arguments arguments = Utf8Arguments();
  ASSERT_FALSE(arguments.empty());
  EXPECT_NE(arguments.front().find("bumba_tests"), std::string::npos) << arguments.front();
}

}  // namespace
}  // namespace bumba::windows
#endif  // _WIN32
