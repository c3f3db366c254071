// SPDX-License-Identifier: MIT
// The game in a web page: the same game, the page's canvas, keys and sound. Every game is recorded
// as a run script for the page to share or save; a recording the page was opened with plays first.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "platform/web/page.h"
#include "platform/web/web_platform.h"
#include "portmenu/port_menu.h"
#include "services/errors.h"
#include "services/services.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "session/session_stack.h"
#include "shell/game.h"

namespace {

constexpr double kReadingWaitMs = 1000;  // the page wakes the game as soon as it has read it

std::int64_t NowMs() { return static_cast<std::int64_t>(emscripten_get_now()); }

/// The recording the page was given to play, read; none when there is none, or when it cannot
/// be played (the page then says why).
std::optional<bumba::Script> ReplayScript() {
  while (BumbaReplayWaiting() != 0) BumbaSleep(kReadingWaitMs);
  const int size = BumbaReplaySize();
  if (size <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  BumbaReplayCopy(text.data());
  try {
    bumba::Script script = bumba::ReadScript(text);
    if (!script.empty()) {
      BumbaReplayLength(bumba::RecordingLength(script).c_str());  // said before it plays
      return script;
    }
    BumbaReplayRefused("it holds nothing to play");
  } catch (const bumba::ScriptError& error) {
    BumbaReplayRefused(error.what());
  }
  return std::nullopt;
}

int Play(bumba::KeyQueue& keys, bumba::ToneQueue& tones, bumba::web::WebPlatform& page) {
  bumba::GameState state;
  state.language = BumbaEnglish() == 1 ? bumba::Language::kEnglish : bumba::Language::kRussian;
  std::optional<bumba::Script> script = ReplayScript();
  // A recording shows the texts it was played in (one that names none, Russian).
  if (script) state.language = bumba::ScriptLanguage(*script).value_or(bumba::Language::kRussian);
  bumba::ScriptRecorder recorder(
      [](std::string_view text) {
        BumbaRecord(text.data(), static_cast<int>(text.size()));
        return true;
      },
      NowMs);
  std::array<char, 32> date{};
  BumbaUtcDate(date.data(), static_cast<int>(date.size()));
  recorder.WriteHeader(BUMBA_VERSION, date.data(), state.language);
  bumba::SessionStack sessions(page, keys, std::move(script),
                               {NowMs, [&page](std::int64_t until_ms) { page.WaitUntilMs(until_ms); }},
                               &recorder);
  page.set_replay(sessions.control());
  bumba::Services services(sessions.top(), keys, tones);
  bumba::PortMenu menu(services, state, bumba::PortChoices{});
  menu.Install();
  page.set_described(&state);  // what the game shows, in words, for the page's live region
  services.on_explosion = [](const bumba::ExplosionRecord& blast) {
    BumbaExplosion(static_cast<double>(blast.x), static_cast<double>(blast.y),
                   static_cast<double>(blast.radius));
  };
  const int status = bumba::RunGame(services, state);
  recorder.Finish();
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
