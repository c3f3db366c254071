// SPDX-License-Identifier: MIT
// The game in a web page: the same game, the page's canvas, keys and sound.
#include <exception>

#include "platform/web/page.h"
#include "platform/web/web_platform.h"
#include "services/errors.h"
#include "services/services.h"
#include "shell/game.h"

int main() {
  bumba::KeyQueue keys;
  bumba::ToneQueue tones;
  bumba::web::WebPlatform platform(keys, tones);
  bumba::Services services(platform, keys, tones);
  bumba::GameState state;
  state.language = bumba_english() == 1 ? bumba::Language::kEnglish : bumba::Language::kRussian;
  try {
    const int status = bumba::RunGame(services, state);
    bumba_ended(status);
    return status;
  } catch (const bumba::IllegalFunctionCall& failure) {
    bumba_failed(failure.what());
  } catch (const std::exception& failure) {
    bumba_failed(failure.what());
  }
  return 1;
}
