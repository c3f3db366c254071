// SPDX-License-Identifier: MIT
// Calls of the services outside their ranges are errors of the program: each stops with "Illegal
// function call", and what was done before the fault stays done. The values just inside each range
// must still work, so that the checks are not simply stricter than the game.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/display.h"
#include "services/errors.h"
#include "services/services.h"

namespace bumba {
namespace {

constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;

// The name ends up in the test's name, so it has to be unique within its table and made of
// letters, digits and underscores. The screen is entered before the call runs, because the same
// arguments can be legal on one screen and not on the other.
struct DisplayCall {
  const char* name;
  ScreenMode screen;
  std::function<void(Display&)> call;
};

// Without this generator the cases would be reported by index, and a failure would not say which
// range broke.
std::string NameOf(const ::testing::TestParamInfo<DisplayCall>& param) { return param.param.name; }

/// A display showing the given screen, as the game leaves it after entering that screen.
Display Showing(ScreenMode screen) {
  Display display;
  if (screen == ScreenMode::kGraphics) {
    display.EnterGraphicsScreen();
  } else {
    display.EnterTextScreen();
  }
  return display;
}

class IllegalDisplayCall : public ::testing::TestWithParam<DisplayCall> {};

// Each case gets a fresh display, so no cursor, colour or pen position carries over from the case
// before. The exception is caught by hand because its text is checked as well as its type.
TEST_P(IllegalDisplayCall, StopsWithIllegalFunctionCall) {
  Display display = Showing(GetParam().screen);
  try {
    GetParam().call(display);
    // Reached only if nothing was thrown. FAIL records the failure and returns from the test, so
    // it does not land in the catch below.
    FAIL() << "the call was accepted";
  } catch (const IllegalFunctionCall& error) {
    EXPECT_STREQ(error.what(), "Illegal function call");
  }
}

constexpr auto kGraphics = ScreenMode::kGraphics;
constexpr auto kText = ScreenMode::kText;

// Limits are tried one step outside: rows end at 25 and columns at 40, text colours at 255 on the
// graphics screen and 15 on the text screen. Two pi is about 6.2832, so 6.3 is just too far. In
// the last case a single move of 30000 would pass, as the legal table shows; it is the sum of the
// two that leaves the pen's range.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, IllegalDisplayCall,
    ::testing::Values(
        DisplayCall{"Row0", kGraphics, [](Display& d) { d.SetTextCursor(0, 1); }},
        DisplayCall{"Row26", kGraphics, [](Display& d) { d.SetTextCursor(26, 1); }},
        DisplayCall{"Column0", kGraphics, [](Display& d) { d.SetTextCursor(1, 0); }},
        DisplayCall{"Column41", kGraphics, [](Display& d) { d.SetTextCursor(1, 41); }},
        DisplayCall{"Row26OnTextScreen", kText, [](Display& d) { d.SetTextCursor(26, 1); }},
        DisplayCall{"Column41OnTextScreen", kText, [](Display& d) { d.SetTextCursor(1, 41); }},
        DisplayCall{"TextColour256", kGraphics, [](Display& d) { d.SetTextColour(256); }},
        DisplayCall{"TextColourMinus1", kGraphics, [](Display& d) { d.SetTextColour(-1); }},
        DisplayCall{"BackgroundOnGraphics", kGraphics, [](Display& d) { d.SetTextColour(7, 0); }},
        DisplayCall{"Foreground16OnText", kText, [](Display& d) { d.SetTextColour(16); }},
        DisplayCall{"Background8OnText", kText, [](Display& d) { d.SetTextColour(7, 8); }},
        DisplayCall{"NegativeRadius", kGraphics, [](Display& d) { d.DrawCircle(100, 100, -1, 4); }},
        DisplayCall{"NegativeArcRadius", kGraphics, [](Display& d) { d.DrawArc(100, 100, -3, 4, 5, 3); }},
        DisplayCall{"ArcStartBeyondTwoPi", kGraphics, [](Display& d) { d.DrawArc(100, 100, 3, 4, 6.3F, 3); }},
        DisplayCall{"ArcEndBeyondTwoPi", kGraphics, [](Display& d) { d.DrawArc(100, 100, 3, 4, 5, 7); }},
        DisplayCall{"ArcStartBelowMinusTwoPi", kGraphics,
                    [](Display& d) { d.DrawArc(100, 100, 3, 4, -6.3F, 3); }},
        DisplayCall{"ShapeOnTextScreen", kText, [](Display& d) { d.DrawShape("c4r3"); }},
        DisplayCall{"ShapeStrayComma", kGraphics, [](Display& d) { d.DrawShape("r3,4"); }},
        DisplayCall{"ShapeUnknownLetter", kGraphics, [](Display& d) { d.DrawShape("c4 r3 x"); }},
        DisplayCall{"ShapeColourWithoutNumber", kGraphics, [](Display& d) { d.DrawShape("cr3"); }},
        DisplayCall{"ShapeFillWithoutComma", kGraphics, [](Display& d) { d.DrawShape("p4 4"); }},
        DisplayCall{"ShapeFillWithoutBorder", kGraphics, [](Display& d) { d.DrawShape("p4,"); }},
        DisplayCall{"ShapeMoveOutOfPenRange", kGraphics, [](Display& d) { d.DrawShape("br30000 br30000"); }}),
    NameOf);

// A fixture of its own, since a TEST_P runs with all the tables instantiated for its fixture:
// sharing one would send legal calls to the test that expects a fault.
class LegalDisplayCall : public ::testing::TestWithParam<DisplayCall> {};

TEST_P(LegalDisplayCall, IsAccepted) {
  Display display = Showing(GetParam().screen);
  // Only acceptance is checked here, not what the call drew.
  EXPECT_NO_THROW(GetParam().call(display));
}

// Counterparts of the table above: row 25 against 26, colour 255 against 256, angle 6.28 against
// 6.3. Drawing colours reach further than text colours, so 297 passes. Coordinates off the screen
// are no error either. The last shape moves far on both axes, but neither axis adds up two long
// moves.
INSTANTIATE_TEST_SUITE_P(
    EdgesOfTheRanges, LegalDisplayCall,
    ::testing::Values(
        DisplayCall{"Row1Column1", kGraphics, [](Display& d) { d.SetTextCursor(1, 1); }},
        DisplayCall{"Row25Column40", kGraphics, [](Display& d) { d.SetTextCursor(25, 40); }},
        DisplayCall{"Row25Column40OnText", kText, [](Display& d) { d.SetTextCursor(25, 40); }},
        DisplayCall{"TextColour0", kGraphics, [](Display& d) { d.SetTextColour(0); }},
        DisplayCall{"TextColour255", kGraphics, [](Display& d) { d.SetTextColour(255); }},
        DisplayCall{"ColoursOfTheTextScreen", kText, [](Display& d) { d.SetTextColour(15, 7); }},
        DisplayCall{"DrawingColour297", kGraphics, [](Display& d) { d.FillBox(0, 0, 5, 5, 297); }},
        DisplayCall{"RadiusZero", kGraphics, [](Display& d) { d.DrawCircle(100, 100, 0, 4); }},
        DisplayCall{"CircleOffTheScreen", kGraphics, [](Display& d) { d.DrawCircle(-500, 900, 25, 4); }},
        DisplayCall{"ArcJustInsideTwoPi", kGraphics, [](Display& d) { d.DrawArc(100, 100, 3, 4, 6.28F, 0); }},
        DisplayCall{"FillSeedOffTheScreen", kGraphics, [](Display& d) { d.FloodFill(400, 100, 4); }},
        DisplayCall{"ShapeOffTheScreen", kGraphics,
                    [](Display& d) { d.DrawShape("bl300 c4 r30000 d30000"); }}),
    NameOf);

// A shape string is carried out as it is read, not checked as a whole first, so the commands
// before the bad letter have already drawn and moved the pen.
TEST(IllegalShapeString, KeepsWhatWasDrawnBeforeTheFault) {
  Display display = Showing(kGraphics);
  display.PlotBackground(10, 10);
  EXPECT_THROW(display.DrawShape("c4r3 x r5"), IllegalFunctionCall);
  // Both ends count: r3 from x 10 colours 10, 11, 12 and 13, and leaves the pen on 13.
  for (int x = 10; x <= 13; ++x) EXPECT_EQ(display.pixel(x, 10), 4) << "x " << x;
  // Had r5 still run after the fault, this pixel would be coloured and the pen would stand at 18.
  EXPECT_EQ(display.pixel(14, 10), 0);
  EXPECT_EQ(display.pen(), (Pen{13, 10}));
}

struct ToneCase {
  const char* name;
  const char* tones;
};

std::string NameOfTone(const ::testing::TestParamInfo<ToneCase>& param) { return param.param.name; }

/// The services over the headless platform, recording what the tone timer plays.
struct ToneRig {
  // The queues come before the platform and the services because members are built in the order
  // they are declared, and both are constructed from them.
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform{keys, tones};
  Services services{platform, keys, tones};
  std::vector<PlayedTone> played;
  ToneRig() {
    // The listener holds this rig's address, so a rig must stay where it was built; the tests keep
    // it as a local variable.
    platform.set_tone_listener([this](const PlayedTone& tone) { played.push_back(tone); });
  }
};

class IllegalToneString : public ::testing::TestWithParam<ToneCase> {};

TEST_P(IllegalToneString, StopsWithIllegalFunctionCall) {
  ToneRig rig;
  EXPECT_THROW(rig.services.PlayTones(GetParam().tones), IllegalFunctionCall);
}

// Lengths run from 1 to 64, whether set by L or written after a note, octaves from 0 to 6 and
// notes from 0 to 84. The twenty-digit length does not fit in 64 bits, so it must be refused and
// not wrap round to a legal value.
INSTANTIATE_TEST_SUITE_P(OutOfRange, IllegalToneString,
                         ::testing::Values(ToneCase{"Length0", "MB L0N20"}, ToneCase{"Length65", "MB L65N20"},
                                           ToneCase{"OwnLength0", "MB o3 f0"},
                                           ToneCase{"OwnLength65", "MB o3 f65"},
                                           ToneCase{"Octave7", "MB o7 a20"}, ToneCase{"Note85", "MB L20N85"},
                                           ToneCase{"LengthWithoutNumber", "MB L N20"},
                                           ToneCase{"UnknownCommand", "MB X20"},
                                           ToneCase{"HugeNumber", "MB L99999999999999999999N20"}),
                         NameOfTone);

class LegalToneString : public ::testing::TestWithParam<ToneCase> {};

TEST_P(LegalToneString, IsPlayed) {
  ToneRig rig;
  EXPECT_NO_THROW(rig.services.PlayTones(GetParam().tones));
  // The listener hears of a tone when it is played, not when it is queued, so the wait has to come
  // before the check.
  rig.platform.WaitForTonesPlayed();
  EXPECT_FALSE(rig.played.empty());
}

// Seven octaves of twelve notes give 84, the highest number. The rest, N0, must also reach the
// listener, as silence takes time in the queue too.
INSTANTIATE_TEST_SUITE_P(EdgesOfTheRanges, LegalToneString,
                         ::testing::Values(ToneCase{"Length1", "MB L1N20"}, ToneCase{"Length64", "MB L64N20"},
                                           ToneCase{"Octave0", "MB o0 c"}, ToneCase{"Octave6", "MB o6 b64"},
                                           ToneCase{"Note84", "MB L20N84"}, ToneCase{"Rest", "MB L20N0"}),
                         NameOfTone);

TEST(IllegalToneString, KeepsTheNotesQueuedBeforeTheFault) {
  ToneRig rig;
  EXPECT_THROW(rig.services.PlayTones("MB L20N20 N85"), IllegalFunctionCall);
  rig.platform.WaitForTonesPlayed();
  // One note makes two entries, its sound and the silence after it: N20 gives 52 ticks at 196 Hz
  // and 7 ticks at frequency 0. A third entry would mean that N85 had been queued. This is an
  // ASSERT because the lines below index into the list.
  ASSERT_EQ(rig.played.size(), 2U);
  EXPECT_EQ(rig.played[0].frequency_hz, 196U);
  EXPECT_EQ(rig.played[0].ticks, 52U);
  EXPECT_EQ(rig.played[1].frequency_hz, 0U);
  EXPECT_EQ(rig.played[1].ticks, 7U);
}

}  // namespace
}  // namespace bumba
