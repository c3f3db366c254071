// SPDX-License-Identifier: MIT
#pragma once

#include "platform/headless/headless_platform.h"
#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// One whole game over the headless platform: the two queues that the platform and the services
/// share, the platform, the services and the game's state. Two screens' worth of memory: keep it
/// on the heap.
struct HeadlessGame {
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform{keys, tones};
  Services services{platform, keys, tones};
  GameState state;
};

}  // namespace bumba
