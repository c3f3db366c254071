// SPDX-License-Identifier: MIT
#include "services/tones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/errors.h"
#include "services/services.h"
#include "support/param_name.h"

namespace bumba {
namespace {

std::vector<ToneEntry> Interpret(std::string_view tones, ToneState& state) {
  std::vector<ToneEntry> entries;
  InterpretTones(tones, state, [&](ToneEntry entry) { entries.push_back(entry); });
  return entries;
}

std::vector<ToneEntry> InterpretFresh(std::string_view tones) {
  ToneState state;
  return Interpret(tones, state);
}

struct SoundCase {
  const char* tones;
  std::vector<ToneEntry> entries;
};

void PrintTo(const SoundCase& c, std::ostream* out) { *out << '"' << c.tones << '"'; }

class GameSounds : public ::testing::TestWithParam<SoundCase> {};

// The game's four sounds, to the hertz and the tick.
TEST_P(GameSounds, GiveTheirNoteAndGap) {
  ToneState state;
  EXPECT_EQ(Interpret(GetParam().tones, state), GetParam().entries);
  EXPECT_TRUE(state.background);
}

INSTANTIATE_TEST_SUITE_P(Sounds, GameSounds,
                         ::testing::Values(SoundCase{"MB L20N20", {{196, 52}, {0, 7}}},
                                           SoundCase{"MB L20N30", {{349, 52}, {0, 7}}},
                                           SoundCase{"MB o3 f50", {{699, 21}, {0, 3}}},
                                           SoundCase{"MB o1 a20", {{220, 52}, {0, 7}}}),
                         [](const ::testing::TestParamInfo<SoundCase>& sound) {
                           return testing::ReadableName(sound.param.tones);
                         });

TEST(NoteFrequencyHz, HalvesTheTopOctaveRoundingHalvesUp) {
  struct Case {
    int octave;
    int semitone;
    std::uint32_t hz;
  };
  const Case cases[] = {
      {6, 0, 4186}, {6, 11, 7902},              // the table itself
      {4, 0, 1047},                             // 1046.5, half up
      {3, 5, 699},                              // 698.5, half up
      {2, 5, 349},                              // 349.25
      {1, 9, 220},  {1, 7, 196},   {0, 0, 65},  // 65.40625
      {0, 11, 123},                             // 123.46875
      {0, 9, 110},                              // 7040 / 64 exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoteFrequencyHz(c.octave, c.semitone), c.hz)
        << "octave " << c.octave << " semitone " << c.semitone;
  }
  EXPECT_THROW(NoteFrequencyHz(7, 0), IllegalFunctionCall);
  EXPECT_THROW(NoteFrequencyHz(-1, 0), IllegalFunctionCall);
  EXPECT_THROW(NoteFrequencyHz(3, 12), IllegalFunctionCall);
}

TEST(InterpretTones, StateCarriesOverBetweenStrings) {
  ToneState state;
  Interpret("MB o1 a20", state);
  EXPECT_EQ(state.octave, 1);
  EXPECT_EQ(state.default_length, 4);  // a note's own length does not become the default
  // The note number fixes its own octave, whatever octave the explosion left behind.
  EXPECT_EQ(Interpret("MB L20N20", state), (std::vector<ToneEntry>{{196, 52}, {0, 7}}));
  EXPECT_EQ(state.octave, 1);
  EXPECT_EQ(state.default_length, 20);
  // The firing sound sets no default length and sounds the same after either beep.
  const std::vector<ToneEntry> firing = Interpret("MB o3 f50", state);
  EXPECT_EQ(state.default_length, 20);
  EXPECT_EQ(state.octave, 3);
  EXPECT_EQ(Interpret("MB L20N30", state), (std::vector<ToneEntry>{{349, 52}, {0, 7}}));
  EXPECT_EQ(Interpret("MB o3 f50", state), firing);
}

TEST(InterpretTones, LettersUseTheDefaultLengthAndRestsAreOneSilentEntry) {
  ToneState state;
  state.octave = 4;
  // A quarter note: u = 200, sounding 175 units (262 ticks), gap 25 units (37 ticks).
  EXPECT_EQ(Interpret("C", state), (std::vector<ToneEntry>{{1047, 262}, {0, 37}}));
  // Shortest note: u = 12, sounding 10 units, gap 1 unit (1 tick).
  EXPECT_EQ(Interpret("L64 G", state), (std::vector<ToneEntry>{{6272 / 4, 15}, {0, 1}}));
  // Longest: u = 800, sounding 700 units, gap 100 units.
  EXPECT_EQ(Interpret("B1", state), (std::vector<ToneEntry>{{1976, 1050}, {0, 150}}));
  // A rest of the default length: the whole u = 12 silent, no gap.
  EXPECT_EQ(Interpret("N0", state), (std::vector<ToneEntry>{{0, 18}}));
  EXPECT_EQ(Interpret("L20 N0", state), (std::vector<ToneEntry>{{0, 60}}));
  // Note 84 is B of octave 6; note 1 is C of octave 0.
  EXPECT_EQ(Interpret("N84 N1", state), (std::vector<ToneEntry>{{7902, 52}, {0, 7}, {65, 52}, {0, 7}}));
  // At a tempo where a note is a single unit the sounding part is still 1 and no empty gap is queued.
  state.tempo = 1500;
  EXPECT_EQ(Interpret("C64", state), (std::vector<ToneEntry>{{1047, 1}}));
}

TEST(InterpretTones, BlanksAndCaseDoNotMatter) {
  const std::vector<ToneEntry> expected = InterpretFresh("MB L20N20");
  for (const char* tones : {"mb l20n20", " M B L 20 N 20 ", "\tmB\tL20\tn20\t", "Mb  l20   N20"}) {
    EXPECT_EQ(InterpretFresh(tones), expected) << '"' << tones << '"';
  }
  EXPECT_EQ(InterpretFresh("O3 F 50"), InterpretFresh("MB o3 f50"));
  EXPECT_TRUE(InterpretFresh("").empty());
  EXPECT_TRUE(InterpretFresh("   ").empty());
}

TEST(InterpretTones, ModeCommandsSwitchBackgroundAndForeground) {
  ToneState state;
  EXPECT_FALSE(state.background);
  Interpret("MB", state);
  EXPECT_TRUE(state.background);
  Interpret("mf", state);
  EXPECT_FALSE(state.background);
}

/// The services over the headless platform, recording what the tone timer plays.
struct ToneRig {
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform{keys, tones};
  Services services{platform, keys, tones};
  std::vector<PlayedTone> played;
  ToneRig() {
    platform.set_tone_listener([this](const PlayedTone& tone) { played.push_back(tone); });
  }
};

struct ErrorCase {
  const char* tones;
  std::size_t entries_before;
  std::size_t bad_at;  // the bad command's character, counted from 1
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
  *out << '"' << c.tones << "\", " << c.entries_before << " entries before, bad at " << c.bad_at;
}

std::string ErrorCaseName(const ::testing::TestParamInfo<ErrorCase>& info) {
  return testing::ReadableName(info.param.tones);
}

class MalformedTones : public ::testing::TestWithParam<ErrorCase> {};

// A bad command stops the string there with "Illegal function call" saying where it stands; what
// came before it has been handed over, and the services queue and play exactly that.
TEST_P(MalformedTones, ThrowAtTheBadCommandAfterTheEntriesBefore) {
  const ErrorCase& c = GetParam();
  ToneState state;
  std::vector<ToneEntry> entries;
  try {
    InterpretTones(c.tones, state, [&](ToneEntry entry) { entries.push_back(entry); });
    ADD_FAILURE() << "the string was accepted";
  } catch (const IllegalFunctionCall& error) {
    EXPECT_STREQ(error.what(), "Illegal function call");
    EXPECT_NE(error.where().find(" at character " + std::to_string(c.bad_at) + " ("), std::string::npos)
        << error.where();
  }
  EXPECT_EQ(entries.size(), c.entries_before);

  ToneRig rig;
  EXPECT_THROW(rig.services.PlayTones(c.tones), IllegalFunctionCall);
  rig.platform.WaitForTonesPlayed();
  ASSERT_EQ(rig.played.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(rig.played[i].frequency_hz, entries[i].frequency_hz) << "entry " << i;
    EXPECT_EQ(rig.played[i].ticks, entries[i].ticks) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedTones,
    ::testing::Values(
        // Lengths 1-64, octaves 0-6, notes 0-84.
        ErrorCase{"MB L0", 0, 4}, ErrorCase{"MB L65", 0, 4}, ErrorCase{"MB L0N20", 0, 4},
        ErrorCase{"MB L65N20", 0, 4}, ErrorCase{"L99", 0, 1}, ErrorCase{"L-1", 0, 1}, ErrorCase{"A0", 0, 1},
        ErrorCase{"A65", 0, 1}, ErrorCase{"MB o3 f0", 0, 7}, ErrorCase{"MB o3 f65", 0, 7},
        ErrorCase{"O7", 0, 1}, ErrorCase{"MB o7 a20", 0, 4}, ErrorCase{"N85", 0, 1},
        ErrorCase{"MB L20N85", 0, 7}, ErrorCase{"MB L20N20 N85", 2, 11}, ErrorCase{"MB L20N30 L0", 2, 11},
        // Commands without their number, or unknown.
        ErrorCase{"L", 0, 1}, ErrorCase{"L N20", 0, 1}, ErrorCase{"MB L N20", 0, 4}, ErrorCase{"O", 0, 1},
        ErrorCase{"N", 0, 1}, ErrorCase{"O3 N", 0, 4}, ErrorCase{"N20 L", 2, 5}, ErrorCase{"X", 0, 1},
        ErrorCase{"MB X20", 0, 4}, ErrorCase{"MB N20 X", 2, 8}, ErrorCase{"  C8 H", 2, 6},
        ErrorCase{"C#", 2, 2}, ErrorCase{"D-", 2, 2}, ErrorCase{"E.", 2, 2}, ErrorCase{"T120", 0, 1},
        ErrorCase{"MN", 0, 1}, ErrorCase{"MX", 0, 1}, ErrorCase{"M", 0, 1}, ErrorCase{"\x8F", 0, 1},
        // Long numbers saturate instead of overflowing, and are still out of range.
        ErrorCase{"L99999999999999999999", 0, 1}, ErrorCase{"MB L99999999999999999999N20", 0, 4},
        ErrorCase{"N20 O4294967302", 2, 5}, ErrorCase{"A18446744073709551617", 0, 1}),
    ErrorCaseName);

struct LegalCase {
  const char* name;
  const char* tones;
};

void PrintTo(const LegalCase& c, std::ostream* out) { *out << '"' << c.tones << '"'; }

class LegalToneString : public ::testing::TestWithParam<LegalCase> {};

// The values just inside each range still play, so that the checks are not stricter than the game.
TEST_P(LegalToneString, IsPlayed) {
  ToneRig rig;
  EXPECT_NO_THROW(rig.services.PlayTones(GetParam().tones));
  rig.platform.WaitForTonesPlayed();
  EXPECT_FALSE(rig.played.empty());
}

INSTANTIATE_TEST_SUITE_P(EdgesOfTheRanges, LegalToneString,
                         ::testing::Values(LegalCase{"Length1", "MB L1N20"},
                                           LegalCase{"Length64", "MB L64N20"},
                                           LegalCase{"Octave0", "MB o0 c"}, LegalCase{"Octave6", "MB o6 b64"},
                                           LegalCase{"Note84", "MB L20N84"}, LegalCase{"Rest", "MB L20N0"}),
                         [](const ::testing::TestParamInfo<LegalCase>& legal) { return legal.param.name; });

TEST(InterpretTones, LeadingZerosAreStillTheSameNumber) {
  EXPECT_EQ(InterpretFresh("L00000000000000000020 N000020"), InterpretFresh("L20N20"));
}

}  // namespace
}  // namespace bumba
