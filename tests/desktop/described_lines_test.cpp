// SPDX-License-Identifier: MIT
// --describe's lines on standard output: whole UTF-8 lines as they come, and a stream that
// cannot be written said once, the game going on.
#include "desktop/described_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "services/cp866.h"
#include "shell/screen_text.h"
#include "support/headless_tool.h"

namespace bumba::desktop {
namespace {

std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(static_cast<char>(c));
  return text;
}

TEST(DescribedLines, WritesEachLineInUtf8AtOnce) {
  const testing::ScratchDir dir("described");
  const std::string path = (dir / "out.txt").string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::FILE* errors = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(errors, nullptr);
  DescribedLines lines(out, errors);
  EXPECT_TRUE(lines.Say(kText<"Бой. Угол: 45"_cp866>));
  // Read through another handle: what was said is in the file already, not in a buffer.
  std::FILE* reader = std::fopen(path.c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(Contents(reader), "Бой. Угол: 45\n");
  EXPECT_TRUE(lines.Say("Main menu"));
  EXPECT_EQ(Contents(reader), "Бой. Угол: 45\nMain menu\n");
  EXPECT_EQ(Contents(errors), "");
  std::fclose(reader);
  std::fclose(out);
  std::fclose(errors);
}

TEST(DescribedLines, AStreamThatFailsIsSaidOnceAndStopsTheLines) {
#ifdef _WIN32
  GTEST_SKIP() << "no /dev/full";
#else
  std::FILE* full = std::fopen("/dev/full", "w");  // every write fails: no space left
  ASSERT_NE(full, nullptr);
  std::FILE* errors = std::tmpfile();
  ASSERT_NE(errors, nullptr);
  DescribedLines lines(full, errors);
  EXPECT_FALSE(lines.Say("Main menu"));
  EXPECT_FALSE(lines.Say("Battle"));
  const std::string said = Contents(errors);
  EXPECT_EQ(said.find("bumbarabanovka: --describe: cannot write to standard output ("), 0U) << said;
  EXPECT_NE(said.find("space"), std::string::npos) << said;  // the system's reason
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  std::fclose(full);
  std::fclose(errors);
#endif
}

}  // namespace
}  // namespace bumba::desktop
