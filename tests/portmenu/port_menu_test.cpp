// SPDX-License-Identifier: MIT
// The port's menu on F10: it leaves the game exactly where it stood, its choices reach the
// front-end, and the language it switches to redraws the screen on show as the game draws it in
// that language.
#include "portmenu/port_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "portmenu/redraw_texts.h"
#include "services/errors.h"
#include "services/key_code.h"
#include "session/script.h"
#include "shell/texts.h"
#include "support/game_harness.h"

namespace bumba {
namespace {

using keys::kDown;
using keys::kEnter;
using keys::kEsc;
using keys::kF1;
using keys::kF10;
using keys::kLeft;
using keys::kRight;
using keys::kUp;

/// Keys put in together once the game has settled (a later one waits in the queue meanwhile).
using Step = std::vector<KeyCode>;

/// Plays `steps` from where the game stands, each once the game has settled, then stops it.
void PlaySteps(testing::GameHarness& harness, const std::vector<Step>& steps) {
  std::size_t next = 0;
  long polls = 0;
  harness.platform.set_poll_hook([&](const Display&) {
    if (++polls > 10'000'000) throw std::runtime_error("the game did not settle");
    if (!harness.platform.settled()) return;
    polls = 0;
    if (next == steps.size()) throw StopRequested(testing::GameHarness::kStoppedByHarness);
    for (const KeyCode& key : steps[next]) harness.keys.Push(key);
    ++next;
  });
  RunGame(harness.services, harness.state);
  harness.platform.set_poll_hook({});
}

/// What a game left behind: its picture, its values, its explosions and every tone it played.
struct Outcome {
  PixelBuffer pixels{};
  std::vector<std::tuple<float, float, float>> explosions;
  std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint32_t>> tones;
  std::vector<float> values;
};

Outcome Play(const std::vector<Step>& steps, Language language = Language::kRussian) {
  testing::GameHarness harness;
  harness.state.language = language;
  Outcome outcome;
  harness.services.on_explosion = [&](const ExplosionRecord& blast) {
    outcome.explosions.emplace_back(blast.x, blast.y, blast.radius);
  };
  PlaySteps(harness, steps);
  outcome.pixels = harness.services.display.pixels();
  for (const PlayedTone& tone : harness.played) {
    outcome.tones.emplace_back(tone.start_tick, tone.frequency_hz, tone.ticks);
  }
  const GameState& state = harness.state;
  outcome.values = {state.battle.Shots,     state.battle.AngleDeg,
                    state.battle.Speed,     state.battle.TargetX,
                    state.battle.MineArmed, state.settings.PlayerModel,
                    state.settings.Sound,   state.menus.SettingsCursor,
                    state.menus.EnterFlag,  static_cast<float>(state.screen)};
  return outcome;
}

void ExpectSame(const Outcome& made, const Outcome& expected, const std::string& name) {
  EXPECT_TRUE(made.pixels == expected.pixels) << name << ": the picture differs";
  EXPECT_EQ(made.explosions, expected.explosions) << name;
  EXPECT_EQ(made.tones, expected.tones) << name;
  EXPECT_EQ(made.values, expected.values) << name;
}

// The menu's own tour: the cursor moved, a page turned, Esc back, F10 to close.
const std::vector<Step> kMenuKeys = {{kF10},  {kDown},  {kDown}, {kDown}, {kDown}, {kDown},
                                     {kDown}, {kEnter}, {kEsc},  {kUp},   {kF10}};

std::vector<Step> Joined(std::vector<Step> first, const std::vector<Step>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// From the menu's first item to the picture's page.
const std::vector<Step> kOpenPicture = {{kDown}, {kDown}, {kDown}, {kEnter}};

TEST(PortMenu, LeavesTheGameWhereItStood) {
  struct Case {
    std::string name;
    std::vector<Step> before;
    std::vector<Step> after;
  };
  // While aiming; in the middle of a flight (F10 waits behind the Enter that fired, and the
  // flight's polls take it); on the settings screen; on a page of the notes.
  const std::vector<Case> cases = {
      {"aiming", {{kEnter}, {kUp}, {kUp}, {kRight}}, {{kLeft}, {kEnter}, {kDown}, {kEnter}}},
      {"flight", {{kEnter}, {kUp}, {kRight}, {kEnter, kF10}}, {{kUp}, {kEnter}}},
      {"settings", {{kDown}, {kEnter}, {kEnter}}, {{kDown}, {kEnter}, {kEsc}}},
      {"notes", {{kDown}, {kDown}, {kDown}, {kEnter}, {kDown}}, {{kDown}, {kEsc}}},
  };
  for (const Case& c : cases) {
    std::vector<Step> with_menu = c.before;
    if (c.name == "flight") {
      with_menu = Joined(with_menu, {{kDown}, {kF10}});  // the flight's F10 opened it already
    } else {
      with_menu = Joined(with_menu, kMenuKeys);
    }
    with_menu = Joined(with_menu, c.after);
    std::vector<Step> without = Joined(c.before, c.after);
    if (c.name == "flight") without[3] = {kEnter};
    ExpectSame(Play(with_menu), Play(without), c.name);
  }
}

TEST(PortMenu, TheLanguageSwitchedRedrawsTheScreenAsTheOtherLanguageDrawsIt) {
  // Each screen reached in one language and switched in the menu shows what the same keys show
  // in the other, and the game goes on in it.
  const std::vector<std::pair<std::string, std::vector<Step>>> screens = {
      {"main menu", {}},
      {"settings", {{kDown}, {kEnter}, {kEnter}, {kDown}, {kDown}, {kDown}, {kEnter}}},
      {"notes", {{kDown}, {kDown}, {kDown}, {kEnter}, {kDown}}},
      {"battle help", {{kEnter}, {kUp}, {kF1}}},
      {"main menu again", {{kDown}, {kEnter}, {kEsc}}},
  };
  const std::vector<Step> switch_language = {{kF10}, {kEnter}, {kEsc}};
  for (const auto& [name, keys] : screens) {
    for (const Language from : kLanguages) {
      const Language to = from == Language::kRussian ? Language::kEnglish : Language::kRussian;
      const Outcome switched = Play(Joined(keys, switch_language), from);
      EXPECT_TRUE(switched.pixels == Play(keys, to).pixels) << name << " from " << LanguageCode(from);
      const std::vector<Step> on = {{kDown}, {kEsc}};
      EXPECT_TRUE(Play(Joined(Joined(keys, switch_language), on), from).pixels ==
                  Play(Joined(keys, on), to).pixels)
          << name << " from " << LanguageCode(from) << ", played on";
    }
  }
}

TEST(PortMenu, TheBattleGoesOnInTheNewLanguage) {
  // Switched while aiming: the status line is printed in English at once, and the explosions of
  // the shells fired afterwards are those of the same keys without the menu.
  const std::vector<Step> aim = {{kEnter}, {kUp}, {kUp}, {kRight}, {kEnter}, {kUp}};
  const std::vector<Step> fire = {{kRight}, {kEnter}, {kEnter}};
  const Outcome switched = Play(Joined(Joined(aim, {{kF10}, {kEnter}, {kEsc}}), fire));
  const Outcome plain = Play(Joined(aim, fire));
  EXPECT_EQ(switched.explosions, plain.explosions);
  EXPECT_EQ(switched.values, plain.values);
  testing::GameHarness harness;
  PlaySteps(harness, Joined(aim, {{kF10}, {kEnter}, {kEsc}}));
  ASSERT_EQ(harness.state.language, Language::kEnglish);
  testing::GameHarness english;
  english.state.language = Language::kEnglish;
  PlaySteps(english, aim);
  for (int y = 8; y < 16; ++y) {
    for (int x = 8; x < 312; ++x) {
      ASSERT_EQ(harness.pixel(x, y), english.pixel(x, y)) << "status line at " << x << "," << y;
    }
  }
}

/// A front-end that notes what the menu told it.
class NotedHost final : public PortHost {
 public:
  void Changed(PortChange change, const PortChoices& choices, Language language) override {
    changes.push_back(change);
    last = choices;
    language_told = language;
  }
  std::vector<PortChange> changes;
  PortChoices last{};
  Language language_told = Language::kRussian;
};

TEST(PortMenu, TellsTheFrontEndEachChoiceAsItIsMade) {
  struct Case {
    std::string name;
    std::vector<Step> keys;  // after F10
    std::vector<PortChange> told;
    PortChoices then;
  };
  const PortChoices defaults{};
  PortChoices quieter = defaults;
  quieter.volume_percent = 80;
  PortChoices silent = defaults;
  silent.volume_percent = 0;
  PortChoices muted = defaults;
  muted.muted = true;
  PortChoices pausing = defaults;
  pausing.pause_when_inactive = true;
  PortChoices forgetting = defaults;
  forgetting.remember_settings = false;
  PortChoices full = defaults;
  full.fullscreen = true;
  PortChoices filled = defaults;
  filled.scaling = PortScaling::kFill;
  PortChoices square = defaults;
  square.aspect = PortAspect::kSquare;
  const std::vector<Case> cases = {
      {"volume down twice", {{kDown}, {kLeft}, {kLeft}}, {PortChange::kVolume, PortChange::kVolume}, quieter},
      {"volume up at the loudest", {{kDown}, {kRight}}, {}, defaults},
      {"Enter at the loudest wraps", {{kDown}, {kEnter}}, {PortChange::kVolume}, silent},
      {"mute", {{kDown}, {kDown}, {kEnter}}, {PortChange::kMute}, muted},
      {"mute and back",
       {{kDown}, {kDown}, {kRight}, {kLeft}},
       {PortChange::kMute, PortChange::kMute},
       defaults},
      {"pause when inactive",
       {{kDown}, {kDown}, {kDown}, {kDown}, {kEnter}},
       {PortChange::kPauseWhenInactive},
       pausing},
      {"remember settings",
       {{kDown}, {kDown}, {kDown}, {kDown}, {kDown}, {kRight}},
       {PortChange::kRememberSettings},
       forgetting},
      {"the cursor stops at the top", {{kUp}, {kUp}, {kRight}}, {PortChange::kLanguage}, defaults},
      {"the keys page changes nothing",
       {{kDown}, {kDown}, {kDown}, {kDown}, {kDown}, {kDown}, {kEnter}, {kLeft}, {kEsc}},
       {},
       defaults},
      {"picture: fullscreen", Joined(kOpenPicture, {{kEnter}}), {PortChange::kFullscreen}, full},
      {"picture: whole multiples, back on the picture item, opened again and fill",
       Joined(Joined(kOpenPicture, {{kDown}, {kDown}, {kRight}, {kEsc}}),
              Joined({{kEnter}}, {{kDown}, {kDown}, {kRight}})),
       {PortChange::kScaling, PortChange::kScaling},
       filled},
      // Back leaves the cursor on the picture's item: Enter opens its page again.
      {"picture: square pixels, its page's Back, and 4:3 again",
       Joined(Joined(kOpenPicture, {{kDown}, {kDown}, {kDown}, {kEnter}, {kDown}, {kEnter}}),
              {{kEnter}, {kDown}, {kDown}, {kDown}, {kEnter}}),
       {PortChange::kAspect, PortChange::kAspect},
       defaults},
      {"picture: square pixels",
       Joined(kOpenPicture, {{kUp}, {kDown}, {kDown}, {kDown}, {kRight}}),
       {PortChange::kAspect},
       square},
      {"picture: no window to size", Joined(kOpenPicture, {{kDown}, {kRight}, {kEnter}}), {}, defaults},
  };
  for (const Case& c : cases) {
    testing::GameHarness harness;
    NotedHost host;
    PortMenu menu(harness.services, harness.state, PortChoices{}, &host);
    menu.Install();
    PlaySteps(harness, Joined(Joined({{kF10}}, c.keys), {{kEsc}}));
    EXPECT_EQ(host.changes, c.told) << c.name;
    EXPECT_EQ(menu.choices(), c.then) << c.name;
    EXPECT_EQ(harness.state.screen, ScreenId::kMainMenu) << c.name;
  }
}

TEST(PortMenu, BackToTheGameClosesItAndF10OnTheCreditsIsAnyKey) {
  testing::GameHarness harness;
  PlaySteps(
      harness,
      {{kF10}, {kUp}, {kDown}, {kDown}, {kDown}, {kDown}, {kDown}, {kDown}, {kDown}, {kDown}, {kEnter}});
  testing::GameHarness plain;
  PlaySteps(plain, {});
  EXPECT_TRUE(harness.services.display.pixels() == plain.services.display.pixels());
  // On the text screen of the credits F10 is a key like any other: it ends the game.
  testing::GameHarness credits;
  credits.Play({kEsc, kF10});
  EXPECT_EQ(credits.state.screen, ScreenId::kEnded);
}

TEST(RedrawTexts, LeavesATextDrawnOverAsItIs) {
  // The settings screen's title with a pixel of a drawing on one of its letters is not the
  // game's text any more: it stays; the hints below it are redrawn.
  testing::GameHarness russian;
  PlaySteps(russian, {{kDown}, {kEnter}});
  Display display = russian.services.display;
  display.PlotPoint(14 * 8 - 8 + 1, 8 + 1, 40);
  const Display before = display;
  GameState state;
  state.language = Language::kEnglish;
  RedrawTexts(display, state, Language::kRussian);
  for (int y = 8; y < 16; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(display.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    }
  }
  EXPECT_FALSE(display.pixels() == before.pixels());
  EXPECT_EQ(display.text_row(), before.text_row());
  EXPECT_EQ(display.text_column(), before.text_column());
  EXPECT_EQ(display.text_colour(), before.text_colour());
  EXPECT_EQ(display.pen(), before.pen());
}

TEST(PortMenuScript, F10HasItsName) {
  EXPECT_EQ(KeyToken(kF10), "f10");
  const std::vector<ScriptToken> script = ReadScript("F10 scan:68").Unpacked();
  ASSERT_EQ(script.size(), 2U);
  EXPECT_EQ(script[0].key, kF10);
  EXPECT_EQ(script[1].key, kF10);
}

}  // namespace
}  // namespace bumba
