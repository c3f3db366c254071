// SPDX-License-Identifier: MIT
// The game in a web page: the same game, the page's canvas, keys and sound. Every game is recorded
// as a run script for the page to share or save; a recording the page was opened with plays first.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/web/page.h"
#include "platform/web/web_platform.h"
#include "portmenu/port_menu.h"
#include "services/errors.h"
#include "services/services.h"
#include "session/replay_viewer.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "session/session_stack.h"
#include "session/sessions.h"
#include "shell/game.h"

namespace {

constexpr double kReadingWaitMs = 1000;  // the page wakes the game as soon as it has read it

// The game's own time in ms: the page's clock less what the player kept the game frozen, as the
// replay's waits and the viewer count it.
std::int64_t NowMs() { return static_cast<std::int64_t>(emscripten_get_now() - BumbaFrozenMs()); }

/// The recording the page was given to play, read; none when there is none, or when it cannot
/// be played (the page then says why). Its length is said in the page's language.
std::optional<bumba::Script> ReplayScript(bumba::Language page_language) {
  while (BumbaReplayWaiting() != 0) BumbaSleep(kReadingWaitMs);
  const int size = BumbaReplaySize();
  if (size <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  BumbaReplayCopy(text.data());
  try {
    bumba::Script script = bumba::ReadScript(text);
    if (!script.empty()) {
      BumbaReplayLength(bumba::RecordingLength(script, page_language).c_str());  // said before it plays
      return script;
    }
    BumbaReplayRefused("it holds nothing to play");
  } catch (const bumba::ScriptError& error) {
    BumbaReplayRefused(error.what());
  }
  return std::nullopt;
}

/// A value the page kept, if it is one of `low` to `high`.
std::optional<int> Kept(int value, int low, int high) {
  if (value < low || value > high) return std::nullopt;
  return value;
}

/// The menu's choices the page kept, each checked (what a page stores may be anything).
bumba::PortChoices KeptChoices(const std::array<int, bumba::web::kChoiceFields>& fields) {
  bumba::PortChoices choices;
  choices.volume_percent = Kept(fields[bumba::web::kChoiceVolume], 0, bumba::kLoudestVolume).value_or(100);
  choices.muted = fields[bumba::web::kChoiceMuted] == 1;
  choices.remember_settings = fields[bumba::web::kChoiceRemember] != 0;
  choices.fullscreen = fields[bumba::web::kChoiceFullscreen] == 1;
  choices.scaling =
      static_cast<bumba::PortScaling>(Kept(fields[bumba::web::kChoiceScaling], 0, 2).value_or(0));
  choices.aspect = static_cast<bumba::PortAspect>(Kept(fields[bumba::web::kChoiceAspect], 0, 1).value_or(0));
  choices.pause_when_inactive = fields[bumba::web::kChoicePauseWhenInactive] == 1;
  return choices;
}

/// The Settings screen's choices the page kept, when they are to be remembered, are all good and
/// are not the first of each.
std::optional<bumba::GameSettings> KeptSettings(const std::array<int, bumba::web::kChoiceFields>& fields) {
  const auto tank = Kept(fields[bumba::web::kChoiceTank], 1, 3);
  const auto shell = Kept(fields[bumba::web::kChoiceShell], 1, 4);
  const auto fence = Kept(fields[bumba::web::kChoiceFence], 1, 3);
  const auto sound = Kept(fields[bumba::web::kChoiceSound], 1, 2);
  if (fields[bumba::web::kChoiceRemember] == 0 || !tank || !shell || !fence || !sound) return std::nullopt;
  if (*tank == 1 && *shell == 1 && *fence == 1 && *sound == 1) return std::nullopt;
  return bumba::GameSettings{static_cast<float>(*tank), static_cast<float>(*shell),
                             static_cast<float>(*fence), static_cast<float>(*sound)};
}

/// The page's side of the port's menu: the sound, full screen, the picture and the language go to
/// the page, which keeps them for the next visit.
class PageChoices final : public bumba::PortHost {
 public:
  explicit PageChoices(bumba::web::WebPlatform& page) : page_(page) {}

  void Changed(bumba::PortChange change, const bumba::PortChoices& choices,
               bumba::Language language) override {
    if (change == bumba::PortChange::kScaling || change == bumba::PortChange::kAspect) {
      page_.set_fit({choices.scaling, choices.aspect});
    }
    BumbaChoose(choices.volume_percent, choices.muted ? 1 : 0, choices.remember_settings ? 1 : 0,
                language == bumba::Language::kEnglish ? 1 : 0, choices.fullscreen ? 1 : 0,
                static_cast<int>(choices.scaling), static_cast<int>(choices.aspect),
                choices.pause_when_inactive ? 1 : 0);
  }

  // The sound button and the full-screen keys change these behind the menu's back.
  void Refresh(bumba::PortChoices& choices) override {
    std::array<int, bumba::web::kChoiceFields> fields{};
    BumbaChoices(fields.data());
    const bumba::PortChoices kept = KeptChoices(fields);
    choices.volume_percent = kept.volume_percent;
    choices.muted = kept.muted;
    choices.fullscreen = kept.fullscreen;
  }

 private:
  bumba::web::WebPlatform& page_;
};

/// One game from `start` over `platform`, recorded from its start for the page to share or save;
/// `now_ms` is the clock its recording marks keys with; `replaying` tells whether a replay plays.
int PlayOnce(bumba::web::WebPlatform& page, bumba::Platform& platform, bumba::KeyQueue& keys,
             bumba::ToneQueue& tones, const bumba::GameState& start,
             const std::function<std::int64_t()>& now_ms, const std::function<bool()>& replaying) {
  BumbaGameStarted();
  bumba::GameState state = start;
  bumba::ScriptRecorder recorder(
      [](std::string_view text) {
        BumbaRecord(text.data(), static_cast<int>(text.size()));
        return true;
      },
      now_ms);
  std::array<char, 32> date{};
  BumbaUtcDate(date.data(), static_cast<int>(date.size()));
  recorder.WriteHeader(BUMBA_VERSION, date.data(), state.language, state.remembered);
  bumba::RecordingSession recording(platform, keys, recorder);
  bumba::Services services(recording, keys, tones);
  // The menu's choices as the page keeps them now (a game started afresh takes the last ones).
  std::array<int, bumba::web::kChoiceFields> kept{};
  BumbaChoices(kept.data());
  const bumba::PortChoices choices = KeptChoices(kept);
  page.set_fit({choices.scaling, choices.aspect});
  PageChoices host(page);
  bumba::PortMenu menu(services, state, choices, &host);
  menu.Install();
  services.on_screen_change = [&state, &menu, &replaying] {
    const bumba::GameSettings& settings = state.settings;
    if (replaying() || !menu.choices().remember_settings || settings.PlayerModel < 1) return;
    BumbaKeepSettings(static_cast<int>(settings.PlayerModel), static_cast<int>(settings.ShellType),
                      static_cast<int>(settings.FenceType), static_cast<int>(settings.Sound));
  };
  page.set_described(&state);  // what the game shows, in words, for the page's live region
  services.on_explosion = [](const bumba::ExplosionRecord& blast) {
    BumbaExplosion(static_cast<double>(blast.x), static_cast<double>(blast.y),
                   static_cast<double>(blast.radius));
  };
  const int status = bumba::RunGame(services, state);
  recorder.Finish();
  return status;
}

/// The game, after the recording the page was given, if any, played in the viewer (a seek back
/// starts the game afresh, and its recording with it; the keys' moments are the replay's).
int Play(bumba::KeyQueue& keys, bumba::ToneQueue& tones, bumba::web::WebPlatform& page) {
  bumba::GameState start;
  start.language = BumbaEnglish() == 1 ? bumba::Language::kEnglish : bumba::Language::kRussian;
  std::array<int, bumba::web::kChoiceFields> kept{};
  BumbaChoices(kept.data());
  start.remembered = KeptSettings(kept);
  std::optional<bumba::Script> script = ReplayScript(start.language);
  // A recording shows the texts it was played in (one that names none, Russian), with its settings.
  if (script) {
    start.language = bumba::ScriptLanguage(*script).value_or(bumba::Language::kRussian);
    start.remembered = bumba::ScriptSettings(*script);
  }
  // Each game is recorded over what the stack gives it, so the stack records nothing itself.
  bumba::ReplayViewer* viewer = nullptr;
  bumba::SessionStack sessions(
      page, keys, std::move(script), {NowMs, [&page](std::int64_t until_ms) { page.WaitUntilMs(until_ms); }},
      nullptr, [&](bumba::Script replay) {
        auto made = std::make_unique<bumba::ReplayViewer>(page, page, keys, tones, std::move(replay), start);
        viewer = made.get();
        return made;
      });
  page.set_replay(sessions.control());
  const std::function<std::int64_t()> now_ms = [&viewer] {
    return viewer != nullptr ? viewer->replay_ms() : NowMs();
  };
  const std::function<bool()> replaying = [&sessions] { return sessions.replaying(); };
  const int status = sessions.Play([&](bumba::Platform& platform) {
    return PlayOnce(page, platform, keys, tones, start, now_ms, replaying);
  });
  page.set_replay(nullptr);
  return status;
}

}  // namespace

int main() {
  bumba::KeyQueue keys;
  bumba::ToneQueue tones;
  bumba::web::WebPlatform platform(keys, tones);
  try {
    const int status = Play(keys, tones, platform);
    BumbaEnded(status);
    return status;
  } catch (const bumba::IllegalFunctionCall& failure) {
    BumbaFailed(failure.what());
  } catch (const std::exception& failure) {
    BumbaFailed(failure.what());
  }
  return 1;
}
