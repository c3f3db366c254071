// SPDX-License-Identifier: MIT
#pragma once

#include "platform/headless/headless_platform.h"
#include "portmenu/port_menu.h"
#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// One whole game over the headless platform: the two queues that the platform and the services
/// share, the platform, the services and the game's state. Two screens' worth of memory: keep it
/// on the heap. F10 opens the port's menu, as in every front-end, with its choices kept in memory.
struct HeadlessGame {
  HeadlessGame() { menu.Install(); }

  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform{keys, tones};
  Services services{platform, keys, tones};
  GameState state;
  PortMenu menu{services, state, PortChoices{}};
};

}  // namespace bumba
