// SPDX-License-Identifier: MIT
// Any byte string as a tone string: it is queued and played by the headless tone timer, or it
// stops with IllegalFunctionCall. Every entry the timer plays must last at least one tick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/headless_platform.h"
#include "services/errors.h"
#include "services/services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bumba::KeyQueue keys;
  bumba::ToneQueue tones;
  bumba::HeadlessPlatform platform(keys, tones);
  platform.set_tone_listener([](const bumba::PlayedTone& tone) {
    if (tone.ticks == 0) std::abort();  // an empty entry would leave the timer with nothing to time
  });
  bumba::Services services(platform, keys, tones);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    services.PlayTones(text);
  } catch (const bumba::IllegalFunctionCall&) {
    // A malformed string is the program's one error; the notes before it stay queued.
  }
  platform.WaitForTonesPlayed();
  if (tones.size() != 0) std::abort();  // the timer must drain everything that was queued
  return 0;
}
