// SPDX-License-Identifier: MIT
// The window's session, prepared before any window opens: the game's language from the replay,
// the command line and the settings file; the script to replay read with its cap; the place of the
// recording checked, each refusal said with the path.
#include "desktop/window_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_config.h"
#include "support/headless_tool.h"

namespace bumba::desktop {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Binary mode keeps the byte count exact on every platform, which the cap test relies on: no "\n"
// grows into two bytes. An existing file is replaced, and the temporary stream closes at the end
// of the statement, so the text is on disk before the caller reads it back.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(WindowSession, TheGamesLanguageIsTheReplaysElseTheCommandLinesElseTheSettingsFiles) {
  const ScratchDir dir("window-session");
  struct Case {
    const char* replay;  // the script replayed, or none
    std::optional<Language> lang;
    const char* settings;  // the settings file's text
    Language expected;
  };
  // Where several sources name a language, they disagree, so the expected value shows which one
  // won: "lang:ru" gives Russian although both the command line and the settings say English. An
  // empty settings file gives Russian, so the last row's English can only have come from the
  // settings.
  const std::vector<Case> cases = {
      {nullptr, std::nullopt, "language=en\n", Language::kEnglish},
      {nullptr, std::nullopt, "language=ru\n", Language::kRussian},
      {nullptr, std::nullopt, "", Language::kRussian},
      {nullptr, Language::kRussian, "language=en\n", Language::kRussian},
      {nullptr, Language::kEnglish, "language=ru\n", Language::kEnglish},
      {"lang:en enter", std::nullopt, "language=ru\n", Language::kEnglish},
      {"lang:ru enter", Language::kEnglish, "language=en\n", Language::kRussian},
      {"enter", std::nullopt, "language=en\n", Language::kEnglish},  // a replay naming none
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so it has to be written before the load that follows.
    WriteFile(dir / "settings.ini", c.settings);
    const LoadedConfig loaded = LoadDesktopConfig(dir / "settings.ini");
    Options options;
    options.language = c.lang;
    WindowSession session;
    // Without a script the optional stays empty, which is how a session without a replay looks to
    // GameLanguage.
    if (c.replay != nullptr) session.replay = ReadScript(c.replay);
    EXPECT_EQ(GameLanguage(options, loaded.config, session), c.expected)
        << (c.replay ? c.replay : "no replay") << " / " << c.settings;
  }
}

TEST(WindowSession, AReplayIsReadWholeUpToItsCapAndRefusedWithItsReasonElse) {
  const ScratchDir dir("window-session");
  const std::string line = "polls:1\n";
  // Builds a valid script of exactly kMaxScriptBytes: the cap rounded down to whole 8-byte lines,
  // then spaces for the remainder. With a cap of 16 MiB, 16777216 bytes make 2097152 lines and no
  // padding.
  std::string at_cap(kMaxScriptBytes - kMaxScriptBytes % line.size(), '\0');
  // Each replacement is as long as what it replaces, so the size holds and no zero byte is left.
  for (std::size_t i = 0; i < at_cap.size(); i += line.size()) at_cap.replace(i, line.size(), line);
  at_cap.append(kMaxScriptBytes - at_cap.size(), ' ');
  struct Case {
    const char* name;
    std::string text;
    std::string problem;  // empty: read
  };
  // The second text is the first plus one space, so only its length can be the reason for refusing
  // it.
  const std::vector<Case> cases = {
      {"at_cap.script", at_cap, ""},
      {"past_cap.script", at_cap + " ", "(more than 16 MiB)"},
      {"broken.script", "enter nonsense\n", "unknown script token 'nonsense'"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / c.name, c.text);
    // A new session for each case, so a replay read earlier cannot satisfy or spoil the checks
    // below.
    WindowSession session;
    const std::string problem = ReadReplay((dir / c.name).string(), session);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.name;
      ASSERT_TRUE(session.replay.has_value()) << c.name;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
      EXPECT_NE(problem.find(c.name), std::string::npos) << problem;  // says which file
      EXPECT_FALSE(session.replay.has_value()) << c.name;
    }
  }
  WindowSession session;
  EXPECT_NE(ReadReplay((dir / "none.script").string(), session).find("(no such file)"), std::string::npos);
  EXPECT_NE(ReadReplay(dir.path().string(), session), "");  // a folder is no script
}

TEST(WindowSession, TheRecordingsPlaceIsCheckedBeforeAnyWindowOpens) {
  const ScratchDir dir("window-session");
  WriteFile(dir / "old.script", "enter\n");
  struct Case {
    fs::path path;
    bool overwrite;
    const char* problem;  // empty: the place will do
  };
  // The folder is tried with overwriting allowed, so its refusal does not hang on the rule about
  // existing files.
  const std::vector<Case> cases = {
      {dir / "new.script", false, ""},
      {dir / "old.script", true, ""},
      {dir / "old.script", false, "already exists (--record-overwrite replaces it)"},
      {dir.path(), true, "not a file"},
      {dir / "missing" / "new.script", false, "(no such folder)"},
  };
  for (const Case& c : cases) {
    const std::string problem = CheckRecordingPlace(c.path.string(), c.overwrite);
    // Looks at the first character, since comparing the pointer with "" would compare addresses.
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << c.path;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
    }
  }
}

TEST(WindowSession, ALangThatDisagreesWithTheRecordingIsRefused) {
  Options options;
  // The path only supplies the name in the message; the script itself is put into the session
  // directly.
  options.replay_path = "game.script";
  WindowSession session;
  session.replay = ReadScript("lang:en enter");
  EXPECT_EQ(LanguageDisagreement(options, session), "");
  options.language = Language::kEnglish;
  EXPECT_EQ(LanguageDisagreement(options, session), "");
  options.language = Language::kRussian;
  EXPECT_EQ(LanguageDisagreement(options, session), "game.script was recorded with lang:en, not ru");
  // The command line still asks for Russian here, so the agreement comes from the script alone.
  session.replay = ReadScript("enter");  // a recording that names none agrees with any
  EXPECT_EQ(LanguageDisagreement(options, session), "");
}

}  // namespace
}  // namespace bumba::desktop
