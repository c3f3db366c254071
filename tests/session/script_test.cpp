// SPDX-License-Identifier: MIT
#include "session/script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace bumba {
namespace {

// The twelve keys come first in the text, so entry i of the expected list lines up with token i of
// the script; the six other tokens follow at 12 to 17.
TEST(ReadScript, ReadsEveryKindOfTokenWhateverItsCase) {
  const auto script = ReadScript(
                          "Up DOWN left right enter esc F1   # a comment: down up\n"
                          "+esc char:65 CHAR:255 scan:0 scan:59\tpolls:0 polls:7 wait:250\n"
                          "clock:09:05:03.07 CLOCK:23:59:59.99 shot:Main-menu_1.x")
                          .Unpacked();
  // The variable may share its name with the namespace: a name before :: is looked up only among
  // namespaces, types and templates, so keys::kUp still finds the constant inside the variable's
  // own initialiser.
  const std::vector<KeyCode> keys = {
      keys::kUp, keys::kDown, keys::kLeft,       keys::kRight,       keys::kEnter,     keys::kEsc,
      keys::kF1, keys::kEsc,  KeyCode::Char(65), KeyCode::Char(255), KeyCode::Scan(0), KeyCode::Scan(59)};
  // Twelve keys and six more make 18. The ASSERT stops the test here on a wrong count, before the
  // fixed indexes below could run past the end.
  ASSERT_EQ(script.size(), keys.size() + 6);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(script[i].action, ScriptAction::kKey) << i;
    EXPECT_EQ(script[i].key, keys[i]) << i;
    // Index 7 is "+esc", the one key written with a plus; the "esc" at index 5 is the same key
    // without it, so the flag comes from the plus and not from the key.
    EXPECT_EQ(script[i].at_once, i == 7) << i;
  }
  EXPECT_EQ(script[12].action, ScriptAction::kPolls);
  // polls:0 stays in the script as a token with amount 0; it isn't dropped as having no effect.
  EXPECT_EQ(script[12].amount, 0U);
  EXPECT_EQ(script[13].amount, 7U);
  EXPECT_EQ(script[14].action, ScriptAction::kWait);
  EXPECT_EQ(script[14].amount, 250U);
  EXPECT_EQ(script[15].action, ScriptAction::kClock);
  EXPECT_EQ(script[15].time.hours, 9);
  EXPECT_EQ(script[15].time.minutes, 5);
  EXPECT_EQ(script[15].time.seconds, 3);
  EXPECT_EQ(script[15].time.hundredths, 7);
  EXPECT_EQ(script[16].time.hundredths, 99);
  EXPECT_EQ(script[17].action, ScriptAction::kShot);
  EXPECT_EQ(script[17].name, "Main-menu_1.x");  // the name keeps its case
}

// A hash needs no space before it: "enter#esc esc" gives enter alone, and the reading of tokens
// starts again on the next line with up.
TEST(ReadScript, CommentsEndTokensAndRunToTheEndOfTheLine) {
  EXPECT_TRUE(ReadScript("").empty());
  EXPECT_TRUE(ReadScript("  # only a comment\n\t\n").empty());
  const auto script = ReadScript("enter#esc esc\nup # down\n# esc\n").Unpacked();
  ASSERT_EQ(script.size(), 2U);
  EXPECT_EQ(script[0].key, keys::kEnter);
  EXPECT_EQ(script[1].key, keys::kUp);
}

TEST(ReadScript, RejectsUnknownTokensAndBadNumbers) {
  // The number ranges differ by token: char takes 1 to 255, so char:0 is refused, while scan takes
  // 0 to 255. Clock fields need their exact form, so a missing or three-digit hundredths part is
  // refused too.
  const std::vector<std::string> bad = {
      "jump",
      "up2",
      "+",
      "++up",
      "+polls:3",
      "char:",
      "char:0",
      "char:256",
      "char:-1",
      "char:+5",
      "char:6x",
      "scan:256",
      "polls:",
      "polls:-1",
      "polls:1.5",
      "polls:99999999999",
      "wait:",
      "wait:1e3",
      "clock:",
      "clock:24:00:00.00",
      "clock:12:60:00.00",
      "clock:12:00:60.00",
      "clock:12:00:00.100",
      "clock:12:00:00",
      "clock:12-00-00.00",
      "clock:123:00:00.00",
      "shot:",
      "shot:../up",
      "shot:a/b",
      "shot:.hidden",
      "shot:.",
      "shot:a b#",
      "shot:name\\x",
      "shot:%2e",
  };
  // Each bad text stands between two good keys, so one bad token is enough to refuse the whole
  // script. "shot:a b#" fails on its second word: the space ends the name at "a", b is no known
  // token, and the hash hides the "down" after it.
  for (const std::string& token : bad) {
    EXPECT_THROW(ReadScript("up " + token + " down"), ScriptError) << token;
  }
}

TEST(ReadScript, AnErrorSaysOnWhichLineAndATooLongScriptIsRefused) {
  // A recording cut short in the middle of a token: the message names the line and the token.
  try {
    ReadScript("# header\npolls:3 +up\npolls:12 +ent");
    ADD_FAILURE() << "a truncated token was read";
  } catch (const ScriptError& error) {
    EXPECT_EQ(std::string(error.what()), "line 3: unknown script token '+ent'");
  }
  const std::string longest(kMaxScriptBytes, ' ');
  // The limit is inclusive: exactly kMaxScriptBytes of blanks are still read, and give a script
  // without tokens.
  EXPECT_TRUE(ReadScript(longest).empty());
  EXPECT_THROW(ReadScript(longest + "x"), ScriptError);
}

TEST(ReadScript, EachNumberIsReadUpToItsCapAndRefusedOnePast) {
  struct Case {
    std::string token;
    std::optional<std::uint64_t> amount;  // none: refused
  };
  const std::vector<Case> cases = {
      {"polls:0", 0},
      {"polls:" + std::to_string(kMaxScriptPolls), kMaxScriptPolls},
      {"polls:" + std::to_string(kMaxScriptPolls + 1), std::nullopt},
      {"wait:4294967295", 4294967295U},
      {"wait:4294967296", std::nullopt},
  };
  // An amount past its cap throws; it is neither clamped nor wrapped. For wait the cap is the
  // largest 32-bit value, so 4294967296 would turn into 0 if it were cut to 32 bits.
  for (const Case& c : cases) {
    if (c.amount) {
      const auto script = ReadScript(c.token);
      ASSERT_EQ(script.size(), 1U) << c.token;
      EXPECT_EQ(script.front().amount, *c.amount) << c.token;
    } else {
      EXPECT_THROW(ReadScript(c.token), ScriptError) << c.token;
    }
  }
}

// A mark belongs to its own line only. The first line's 1.500 s goes to both of its tokens, polls
// as well as key, and to nothing on the lines after it.
TEST(ReadScript, ATimeMarkGoesToTheTokensBeforeItOnItsLine) {
  const auto script = ReadScript("polls:3 +up  " + TimeMark(1500) +
                                 "\npolls:2 +down # at 2 s\n+enter #at 0.020 s \nesc # at 1.5 s\n")
                          .Unpacked();
  ASSERT_EQ(script.size(), 6U);
  EXPECT_EQ(script[0].at_ms, 1500U);
  EXPECT_EQ(script[1].at_ms, 1500U);
  EXPECT_FALSE(script[2].at_ms || script[3].at_ms);  // "2 s" is no mark: three decimals it takes
  // "#at 0.020 s " is still a mark: the space after the hash may be missing and one may trail at
  // the end. 0.020 s is 20 ms.
  EXPECT_EQ(script[4].at_ms, 20U);
  // "1.5 s" has one decimal where a mark has three, so it is read as an ordinary comment and esc
  // gets no time.
  EXPECT_FALSE(script[5].at_ms);
}

TEST(ReadScript, TheCompactFormKeepsTheLargestValuesAndLongNames) {
  const std::string name(300, 'n');  // its length takes two bytes
  const auto script = ReadScript("wait:4294967295 polls:1000000 +scan:255 char:255 shot:" + name +
                                 " # at 4294967.295 s\nclock:23:59:59.99\n+f10 # at 0.000 s")
                          .Unpacked();
  ASSERT_EQ(script.size(), 7U);
  EXPECT_EQ(script[0].amount, 4294967295U);
  EXPECT_EQ(script[1].amount, 1000000U);
  EXPECT_EQ(script[2].key, KeyCode::Scan(255));
  EXPECT_TRUE(script[2].at_once);
  EXPECT_EQ(script[3].key, KeyCode::Char(255));
  EXPECT_FALSE(script[3].at_once);
  EXPECT_EQ(script[4].name, name);
  // One mark at the end of the line reaches all five tokens before it, the long shot name
  // included, at the largest 32-bit millisecond count.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(script[i].at_ms, 4294967295U) << i;
  EXPECT_FALSE(script[5].at_ms);  // a line without a mark
  EXPECT_EQ(script[5].time.hundredths, 99);
  EXPECT_EQ(script[6].at_ms, 0U);
  // A token takes no more than its text: two bytes for a key of a line of three.
  std::string keys;
  for (int i = 0; i < 1000; ++i) keys += "up\n";
  EXPECT_EQ(ReadScript(keys).packed_bytes(), 2000U);
}

TEST(RecordingLength, IsTheLastTimeMarkOrElseTheKeysAndPolls) {
  struct Case {
    std::string script;
    std::string english;
    std::string russian;
  };
  // With time marks the largest one counts, wherever it stands, rounded to the nearest second:
  // 12'501 ms gives 13 s and 400 ms gives 0 s. 3'727'400 ms is 3727 s, which is 3600 + 2 * 60 + 7,
  // or 1 h 02 min 07 s. Without marks, polls are added up, 5000 + 210 = 5210, and a wait adds
  // nothing.
  const Case cases[] = {
      {"lang:ru\npolls:40 +up " + TimeMark(1'499) + "\npolls:3 +down " + TimeMark(12'501) + "\n", "13 s",
       "13 с"},
      {"+up " + TimeMark(187'000) + "\n+enter " + TimeMark(3'000) + "\n", "3 min 07 s",
       "3 мин 07 с"},  // the latest
      {"+esc " + TimeMark(3'727'400) + "\n", "1 h 02 min 07 s", "1 ч 02 мин 07 с"},
      {"+esc " + TimeMark(36'000'000) + "\n", "10 h 00 min 00 s", "10 ч 00 мин 00 с"},
      {"+esc " + TimeMark(600'000) + "\n", "10 min 00 s", "10 мин 00 с"},
      {"+esc " + TimeMark(400) + "\n", "0 s", "0 с"},
      {"up polls:5000 down polls:210 wait:300", "2 keys, 5210 polls", "2 клавиши, 5210 опросов"},
      {"enter", "1 key, 0 polls", "1 клавиша, 0 опросов"},
      {"", "0 keys, 0 polls", "0 клавиш, 0 опросов"},
  };
  for (const auto& [script, english, russian] : cases) {
    // The language of the answer is the argument's, not the script's: the first case holds lang:ru
    // and must still give "13 s" here.
    EXPECT_EQ(RecordingLength(ReadScript(script), Language::kEnglish), english) << script;
    EXPECT_EQ(RecordingLength(ReadScript(script), Language::kRussian), russian) << script;
  }
}

// The Russian form follows the last digit, except that 11 to 14 at the end take the form of 5. So
// 21 and 101 go with 1, and 1002 with 2, but 111 and 112 go with 5.
TEST(RecordingLength, CountsKeysAndPollsInRussianPluralForms) {
  // As many keys as polls, and the length said in English and in Russian.
  const std::tuple<int, std::string, std::string> cases[] = {
      {1, "1 key, 1 poll", "1 клавиша, 1 опрос"},
      {2, "2 keys, 2 polls", "2 клавиши, 2 опроса"},
      {4, "4 keys, 4 polls", "4 клавиши, 4 опроса"},
      {5, "5 keys, 5 polls", "5 клавиш, 5 опросов"},
      {11, "11 keys, 11 polls", "11 клавиш, 11 опросов"},
      {12, "12 keys, 12 polls", "12 клавиш, 12 опросов"},
      {14, "14 keys, 14 polls", "14 клавиш, 14 опросов"},
      {21, "21 keys, 21 polls", "21 клавиша, 21 опрос"},
      {22, "22 keys, 22 polls", "22 клавиши, 22 опроса"},
      {25, "25 keys, 25 polls", "25 клавиш, 25 опросов"},
      {101, "101 keys, 101 polls", "101 клавиша, 101 опрос"},
      {111, "111 keys, 111 polls", "111 клавиш, 111 опросов"},
      {112, "112 keys, 112 polls", "112 клавиш, 112 опросов"},
      {1002, "1002 keys, 1002 polls", "1002 клавиши, 1002 опроса"},
  };
  for (const auto& [count, english, russian] : cases) {
    std::string script;
    // The script has no time marks, so the length falls back to counts: one "up" per key, then a
    // single polls token that carries the whole number.
    for (int i = 0; i < count; ++i) script += "up ";
    script += "polls:" + std::to_string(count);
    EXPECT_EQ(RecordingLength(ReadScript(script), Language::kEnglish), english);
    EXPECT_EQ(RecordingLength(ReadScript(script), Language::kRussian), russian);
  }
}

TEST(ReadScript, TheLanguageComesFirstOrNotAtAll) {
  const auto english = ReadScript("# recorded in English\nLANG:en\nclock:12:00:00.00 enter");
  ASSERT_EQ(english.size(), 3U);
  EXPECT_EQ(english.front().action, ScriptAction::kLanguage);
  EXPECT_EQ(ScriptLanguage(english), Language::kEnglish);
  EXPECT_EQ(ScriptLanguage(ReadScript(LanguageToken(Language::kRussian))), Language::kRussian);
  EXPECT_EQ(ScriptLanguage(ReadScript(LanguageToken(Language::kEnglish) + " up")), Language::kEnglish);
  EXPECT_FALSE(ScriptLanguage(ReadScript("up down")));
  // A script with no tokens has no language either; the answer is empty, not a default.
  EXPECT_FALSE(ScriptLanguage({}));
  for (const char* bad : {"lang:", "lang:de", "lang:english", "lang:en,ru"}) {
    EXPECT_THROW(ReadScript(bad), ScriptError) << bad;
  }
  // Read after a key, the texts would change under a game already running: refused, by line.
  try {
    ReadScript("lang:en\nup lang:ru");
    ADD_FAILURE() << "a second language was read";
  } catch (const ScriptError& error) {
    EXPECT_EQ(std::string(error.what()),
              "line 2: the language token 'lang:ru' must come before every other token");
  }
  // Any token before the language refuses it, not just a key: here a clock setting is enough.
  EXPECT_THROW(ReadScript("clock:12:00:00.00 lang:en"), ScriptError);
}

TEST(ReadScript, SettingsComeFirstOrRightAfterTheLanguage) {
  for (const char* good : {"settings:3,4,2,2 up", "lang:en settings:3,4,2,2 up", "SETTINGS:1,1,1,1"}) {
    const Script script = ReadScript(good);
    ASSERT_TRUE(ScriptSettings(script).has_value()) << good;
  }
  const std::optional<GameSettings> read = ScriptSettings(ReadScript("lang:en settings:3,4,2,2"));
  ASSERT_TRUE(read.has_value());
  // Writing the settings back gives the text they were read from, which shows that the four
  // numbers keep their order and values.
  EXPECT_EQ(SettingsToken(*read), "settings:3,4,2,2");
  EXPECT_FALSE(ScriptSettings(ReadScript("lang:en up")).has_value());
  // The four numbers count from 1 and have limits of their own: 3,4,2,2 is read above, while 4 in
  // first place, 5 in second, 4 in third or 3 in fourth is refused. Four numbers must be there,
  // none of them blank, and no key may come before them.
  for (const char* bad : {"settings:", "settings:1,1,1", "settings:1,1,1,1,1", "settings:4,1,1,1",
                          "settings:1,5,1,1", "settings:1,1,4,1", "settings:1,1,1,3", "settings:0,1,1,1",
                          "settings:1,,1,1", "up settings:1,1,1,1", "lang:en up settings:1,1,1,1"}) {
    EXPECT_THROW(ReadScript(bad), ScriptError) << bad;
  }
}

TEST(ScriptText, KeysAndTimesAreWrittenAsTheyAreRead) {
  for (const KeyCode key : {keys::kUp, keys::kEsc, keys::kF1, KeyCode::Char(97), KeyCode::Char(255),
                            KeyCode::Scan(0), KeyCode::Scan(83)}) {
    std::string token = "+";
    const auto script =
        ReadScript(token.append(KeyToken(key))).Unpacked();  // appended: GCC 12 -O3 warns falsely on +
    ASSERT_EQ(script.size(), 1U) << KeyToken(key);
    // A recording can be replayed only if the token written for a key reads back as the same key,
    // whether it has a name, a character code or a scan code.
    EXPECT_EQ(script[0].key, key) << KeyToken(key);
  }
  EXPECT_EQ(KeyToken(keys::kEnter), "enter");
  EXPECT_EQ(FormatTimeOfDay({7, 8, 9, 1}), "07:08:09.01");
  const auto time = ParseTimeOfDay(FormatTimeOfDay({23, 59, 59, 99}));
  ASSERT_TRUE(time.has_value());
  // The last moment of a day is 86399 * 100 + 99 = 8639999 hundredths, one short of the full day,
  // so midnight counts as 0.
  EXPECT_EQ(HundredthsSinceMidnight(*time), kHundredthsPerDay - 1);
}

TEST(ShotNames, OnlyPlainFileNamesAreAccepted) {
  // A dot is refused only at the start of a name: "x..y" passes, while ".", ".." and ".a" fail,
  // which keeps names that mean a directory out.
  for (const char* good : {"a", "main_menu", "A-1.b", "x..y", "3"}) EXPECT_TRUE(IsSafeShotName(good)) << good;
  for (const char* bad : {"", ".", "..", ".a", "a/b", "/a", "a\\b", "a b", "ä", "a:b", "a*"}) {
    EXPECT_FALSE(IsSafeShotName(bad)) << bad;
  }
}

}  // namespace
}  // namespace bumba
