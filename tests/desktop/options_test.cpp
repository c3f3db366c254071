// SPDX-License-Identifier: MIT
#include "desktop/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace bumba::desktop {
namespace {

// Runs argument lists through ParseCommandLine and checks the action, the options and the error
// text that come back. Options that were not given must stay distinguishable from given ones, so
// that the settings file can supply them. Anything the parser cannot use turns the whole line into
// a usage error with a message.
CommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }

TEST(CommandLine, PresentationOptions) {
  const CommandLine none = Parse({});
  EXPECT_EQ(none.action, CommandAction::kPlay);
  // 0 means that no scale was given; it cannot be asked for, as --scale takes 1 to 16.
  EXPECT_EQ(none.options.scale, 0);
  EXPECT_FALSE(none.options.fullscreen || none.options.mute);

  const CommandLine all = Parse({"--fullscreen", "--scale", "3", "--mute"});
  EXPECT_EQ(all.action, CommandAction::kPlay);
  EXPECT_TRUE(all.options.fullscreen);
  EXPECT_TRUE(all.options.mute);
  EXPECT_EQ(all.options.scale, 3);
  EXPECT_EQ(Parse({"--scale=16"}).options.scale, 16);
  EXPECT_FALSE(none.options.volume_percent.has_value());  // the settings file's level
  // Zero is a real level, so absence needs an empty optional and not a special number.
  EXPECT_EQ(Parse({"--volume", "0"}).options.volume_percent, 0);
  EXPECT_EQ(Parse({"--volume=100"}).options.volume_percent, 100);
  EXPECT_FALSE(none.options.language.has_value());  // the settings file's
  EXPECT_EQ(Parse({"--lang", "en"}).options.language, Language::kEnglish);
  EXPECT_EQ(Parse({"--lang=ru"}).options.language, Language::kRussian);
  EXPECT_FALSE(none.options.describe);
  EXPECT_TRUE(Parse({"--lang", "en", "--describe"}).options.describe);
}

TEST(CommandLine, RecordAndReplayTakeAFileEitherWay) {
  const CommandLine both = Parse({"--record", "a.script", "--replay=b.script", "--record-overwrite"});
  EXPECT_EQ(both.action, CommandAction::kPlay);
  EXPECT_EQ(both.options.record_path, "a.script");
  EXPECT_EQ(both.options.replay_path, "b.script");
  EXPECT_TRUE(both.options.record_overwrite);
  const CommandLine plain = Parse({"--record=--mute"});  // a file name, whatever it looks like
  // Text after '=' is taken literally, so --mute becomes the path here and does not switch the
  // sound off.
  EXPECT_EQ(plain.options.record_path, "--mute");
  EXPECT_FALSE(plain.options.record_overwrite || plain.options.mute);
}

TEST(CommandLine, HelpAndVersionWinOverTheRest) {
  EXPECT_EQ(Parse({"--help"}).action, CommandAction::kHelp);
  EXPECT_EQ(Parse({"--mute", "--version"}).action, CommandAction::kVersion);
  EXPECT_NE(UsageText().find("--scale N"), std::string::npos);
  EXPECT_NE(UsageText().find("--record FILE"), std::string::npos);
  EXPECT_NE(UsageText().find("--replay FILE"), std::string::npos);
}

TEST(CommandLine, OptionsEndAtDoubleDash) {
  // A closing "--" with nothing behind it is accepted. In the error table below, anything after it
  // is an operand, and the game takes none.
  const CommandLine line = Parse({"--mute", "--lang", "EN", "--"});
  ASSERT_EQ(line.action, CommandAction::kPlay) << line.error;
  EXPECT_TRUE(line.options.mute);
  EXPECT_EQ(line.options.language, Language::kEnglish);  // in any case
  EXPECT_EQ(Parse({"--lang", "de"}).error, "--lang: de is not en or ru");
}

TEST(CommandLine, AnythingElseIsAUsageError) {
  // 0 and 17 are the nearest values outside the scale's range, as 101 is for the volume. Names
  // have to match in full: --volumes, --recordings and --language are not read as longer or
  // shorter forms of known options. A switch such as --describe refuses a value.
  const std::vector<std::vector<std::string_view>> bad = {
      {"--scale"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--scale", "2x"},
      {"--scale="},
      {"--scale", "-1"},
      {"--bogus"},
      {"game.bas"},
      {"-"},
      {"--fullscreen", "extra"},
      {"--volume", "101"},
      {"--volume=-1"},
      {"--volume"},
      {"--volumes=3"},
      {"--record"},
      {"--record="},
      {"--replay"},
      {"--recordings", "x"},
      {"--lang"},
      {"--lang", "de"},
      {"--lang="},
      {"--language=en"},
      {"--", "--mute"},
      {"--mute", "--", "x"},
      {"--describe=1"},
  };
  for (const auto& args : bad) {
    const CommandLine line = Parse(args);
    EXPECT_EQ(line.action, CommandAction::kUsageError) << args.back();
    // A usage error must come with a message for the player.
    EXPECT_FALSE(line.error.empty());
  }
}

}  // namespace
}  // namespace bumba::desktop
