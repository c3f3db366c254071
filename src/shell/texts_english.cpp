// SPDX-License-Identifier: MIT
// The game's texts in English: each on the row of its Russian counterpart, left-aligned ones from
// the same column, centred ones about the same column with the same rounding, every key name
// printed again in red over its brackets. Written shorter where a longer one would not fit.
#include "shell/texts.h"

namespace bumba {
namespace {

// Builds the English text set as compile-time constants, one table for each screen or part of one,
// which kEnglish gathers and EnglishTexts hands out by reference. Places stand beside the words,
// so a changed text often needs a changed column, above all where a red key name is printed over a
// longer line. The tables bear the same names as the Russian ones, and the unnamed namespace keeps
// the two sets from clashing at link time.
constexpr float kLabel = 3;    // a page's release label
constexpr float kHeading = 4;  // section headings
// Same scale as the colours in the tables below: 3 on the menu's release label, 4 on the red key
// names, 7 on plain hints. A PageLine gives a row, one of these and a text, but no column.
constexpr float kEntry = 7;    // the entries under them
constexpr float kSettingsColumn = 17;

// A centred column is the centre less half the length: the Russian settings item is 14 long from
// 13, so its centre is 13 + 7 = 20, and "Settings" with 8 starts at 20 - 4 = 16.
constexpr MainMenuTexts kMainMenu{
    {2, 33, 3, kText<"Beta 7a"_cp866>},
    {5, 12, 4, kText<"BUMBARABANOVKA ||"_cp866>},
    {{
        {10, 18, kText<"Start"_cp866>},
        {11, 16, kText<"Settings"_cp866>},
        {12, 17, kText<"Extras (none)"_cp866>},
        {13, 18, kText<"Help"_cp866>},
        {14, 18, kText<"Quit"_cp866>},
    }},
};

// The sentence on row 21 is split into five pieces around the arrow glyphs; a piece passes false
// when the next one goes on from it with kContinues. Columns of the red copies are counted by
// hand: "Use [" is 5 wide from 3, so the up arrow is at 8, and the down arrow at 8 + 1 + 7 = 16.
constexpr MenuHintTexts kMenuHints = {{
    {23, 10, 7, kText<"Press [esc] to exit"_cp866>},
    {21, 3, 7, kText<"Use ["_cp866>, false},
    {kContinues, 0, 0, kUpArrowGlyph, false},
    {kContinues, 0, 0, kText<"] and ["_cp866>, false},
    {kContinues, 0, 0, kDownArrowGlyph, false},
    {kContinues, 0, 0, kText<"] to pick a menu item"_cp866>},
    {21, 8, 4, kUpArrowGlyph},
    {21, 16, 4, kDownArrowGlyph},
    {23, 17, 4, kText<"esc"_cp866>},
    {22, 3, 7, kText<" Press [enter] to choose it"_cp866>},
    {22, 11, 4, kText<"enter"_cp866>},
}};

// The items share one left edge, and the two state words after them carry neither row nor column.
constexpr SettingsTexts kSettings{
    {2, 16, 7, kText<"Settings"_cp866>},
    {{
        {10, kSettingsColumn, kText<"Tank"_cp866>},
        {11, kSettingsColumn, kText<"Shell"_cp866>},
        {12, kSettingsColumn, kText<"Fence"_cp866>},
        {13, kSettingsColumn, kText<"Sound"_cp866>},
        {14, kSettingsColumn, kText<"Back"_cp866>},
    }},
    kText<"On"_cp866>,
    kText<"Off"_cp866>,
};

// Starts one column further left than kMenuHints, so the red arrows fall on 7 and 15. On row 23
// "Press [" takes 7 columns from 11, which puts the red "esc" on 18.
constexpr PageHintTexts kPageHints = {{
    {22, 2, 7, kText<"Use ["_cp866>, false},
    {kContinues, 0, 0, kUpArrowGlyph, false},
    {kContinues, 0, 0, kText<"] and ["_cp866>, false},
    {kContinues, 0, 0, kDownArrowGlyph, false},
    {kContinues, 0, 0, kText<"] to turn the pages"_cp866>},
    {22, 7, 4, kUpArrowGlyph},
    {22, 15, 4, kDownArrowGlyph},
    {23, 11, 7, kText<"Press [esc] to exit"_cp866>},
    {23, 18, 4, kText<"esc"_cp866>},
}};

// The array's length comes from its lines, so a page can grow without a count to change. A row
// left out, like 5 here, is a gap between lines.
constexpr std::array kPage1 = {
    PageLine{4, kLabel, kText<"Beta 3"_cp866>},
    PageLine{6, kHeading, kText<"Added:"_cp866>},
    PageLine{7, kEntry, kText<"A help screen"_cp866>},
    PageLine{8, kEntry, kText<"A tank model"_cp866>},
    PageLine{9, kEntry, kText<"You can fire five shots ../5"_cp866>},
    PageLine{10, kEntry, kText<"(one at a time)"_cp866>},
    PageLine{11, kEntry, kText<"Shells no longer fly off the screen"_cp866>},
    PageLine{12, kEntry, kText<"The cursor keys set angle and speed"_cp866>},
    PageLine{13, kEntry, kText<"Leave a battle with [esc]"_cp866>},
    PageLine{14, kEntry, kText<"Maximum speed 600"_cp866>},
    PageLine{15, kEntry, kText<"Maximum angle 70"_cp866>},
    PageLine{16, kEntry, kText<"Speed and angle can't go below 0"_cp866>},
    PageLine{17, kEntry, kText<"A shell that drops below the ground"_cp866>},
    PageLine{18, kEntry, kText<"line explodes"_cp866>},
};

constexpr std::array kPage2 = {
    PageLine{4, kLabel, kText<"Beta 4"_cp866>},
    PageLine{6, kHeading, kText<"Added:"_cp866>},
    PageLine{7, kEntry, kText<"A new shell"_cp866>},
    PageLine{8, kEntry, kText<"Stronger gravity"_cp866>},
    PageLine{9, kEntry, kText<"The tech school stands at random"_cp866>},
    PageLine{10, kEntry, kText<"In-game help (doesn't work yet)"_cp866>},
    PageLine{12, kHeading, kText<"Fixed:"_cp866>},
    PageLine{13, kEntry, kText<"The shot counting glitch"_cp866>},
    PageLine{14, kEntry, kText<"Partly, the status line glitch"_cp866>},
};

constexpr std::array kPage3 = {
    PageLine{4, kLabel, kText<"Beta 5"_cp866>},
    PageLine{6, kHeading, kText<"Added:"_cp866>},
    PageLine{7, kEntry, kText<"A settings screen"_cp866>},
    PageLine{8, kEntry, kText<"In-game help"_cp866>},
    PageLine{9, kEntry, kText<"New options in the settings"_cp866>},
    PageLine{10, kEntry, kText<"You can leave the battle while a"_cp866>},
    PageLine{11, kEntry, kText<"shell is in the air"_cp866>},
    PageLine{12, kEntry, kText<"Barbed wire, with the tech school"_cp866>},
    PageLine{13, kEntry, kText<"inside it"_cp866>},
};

constexpr std::array kPage4 = {
    PageLine{4, kLabel, kText<"Beta 6"_cp866>},
    PageLine{6, kHeading, kText<"Added:"_cp866>},
    PageLine{7, kEntry, kText<"Sound"_cp866>},
    PageLine{8, kEntry, kText<"New options in the settings"_cp866>},
    PageLine{9, kEntry, kText<"A mine that doubles the blast of a"_cp866>},
    PageLine{10, kEntry, kText<"shell going off next to it"_cp866>},
};

// The fullest page, down to row 21. The paging hints start on row 22, so one more line at the end
// would meet them.
constexpr std::array kPage5 = {
    PageLine{4, kLabel, kText<"Beta 7a"_cp866>},
    PageLine{6, kHeading, kText<"Added:"_cp866>},
    PageLine{7, kEntry, kText<"A new interface"_cp866>},
    PageLine{8, kEntry, kText<"While a shell flies, you can set a"_cp866>},
    PageLine{9, kEntry, kText<"new speed and angle"_cp866>},
    PageLine{10, kEntry, kText<"A totally random dude you can take"_cp866>},
    PageLine{11, kEntry, kText<"out (one day he'll shoot back, as a"_cp866>},
    PageLine{12, kEntry, kText<"sort of defence)"_cp866>},
    PageLine{14, kHeading, kText<"Idea:"_cp866>},
    PageLine{15, kEntry, kText<"Rewrite this game for Future Library"_cp866>},
    PageLine{16, kEntry, kText<"in 1024x768, with a mouse"_cp866>},
    PageLine{18, kHeading, kText<"Bugs:"_cp866>},
    PageLine{19, kEntry, kText<"The mine glitches now and then"_cp866>},
    PageLine{20, kEntry, kText<"The status line glitches"_cp866>},
    PageLine{21, kEntry, kText<"Whatever can glitch, does :)"_cp866>},
};

// The page count is part of each title's text, so a sixth page would mean rewriting all five.
constexpr ChangeLogTexts kChangeLog{
    kText<"Help"_cp866>,
    {{
        {kText<"Page 1 of 5"_cp866>, kPage1},
        {kText<"Page 2 of 5"_cp866>, kPage2},
        {kText<"Page 3 of 5"_cp866>, kPage3},
        {kText<"Page 4 of 5"_cp866>, kPage4},
        {kText<"Page 5 of 5"_cp866>, kPage5},
    }},
};

constexpr BattleHelpTexts kBattleHelp{
    kText<"Help"_cp866>,
    kText<"Page 1 of 1"_cp866>,
    {{
        {4, 2, 7, kText<"Press [esc] to leave the game or menu"_cp866>},
        {5, 2, 7, kText<"To fire, choose a speed and an angle,"_cp866>},
        {6, 2, 7, kText<"then press [enter]"_cp866>},
        {7, 2, 7, kText<"Speed and angle are set with the"_cp866>},
        {8, 2, 7, kText<"cursor keys"_cp866>},
    }},
};

// "/ 5" fixes the number of shots in the text itself. Both lines of the closing message are 13
// wide and start on 14; the red "enter" falls on 14 + 7 = 21.
constexpr BattleTexts kBattle{
    {{
        {23, 12, 7, kText<"Press [F1] for help"_cp866>},
        {23, 19, 4, kText<"F1"_cp866>},
    }},
    {kText<"Angle:"_cp866>, kText<"Speed:"_cp866>, kText<"Shots left:"_cp866>, kText<"/ 5"_cp866>},
    {{
        {10, 14, 7, kText<"Out of shells"_cp866>},
        {11, 14, 7, kText<"Press [enter]"_cp866>},
        {11, 21, 4, kText<"enter"_cp866>},
    }},
};

constexpr CreditsTexts kCredits = {{
    {9, 13, 14, kText<"Bumbarabanovka ||"_cp866>},
    {10, 4, 14, kText<"----------------------------------"_cp866>},
    {12, 5, 11, kText<"Thanks for playing!"_cp866>},
    {15, 17, 11, kText<"Beta 7a   18.04.2002"_cp866>},
}};

constexpr GameTexts kEnglish{
    kMainMenu, kMenuHints, kSettings, kPageHints, kChangeLog, kBattleHelp, kBattle, kCredits,
};

}  // namespace

// Refers to a constant filled at compile time, so it can be called at any point of start-up.
const GameTexts& EnglishTexts() { return kEnglish; }

}  // namespace bumba
