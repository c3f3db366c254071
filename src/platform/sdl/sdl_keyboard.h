// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include "frontend/held_keys.h"
#include "frontend/key_map.h"
#include "services/key_queue.h"

namespace bumba::sdl {

/// Turns the host's key and text events into the game's waiting keys.
class KeyboardInput {
 public:
  /// A key went down (or repeated): its KeyCode goes into the queue, or its text will; a repeat
  /// only when nothing waits for the game (DeliversKeyEvent).
  void OnKeyDown(const SDL_KeyboardEvent& event, KeyQueue& keys, const frontend::Backlog& backlog);
  /// The layout typed some text: each character goes into the queue as its code page 866 code.
  void OnText(const SDL_TextInputEvent& event, KeyQueue& keys);

 private:
  bool expect_text_ = false;  // the last key down types its character through the text event
};

/// The USB HID usage of a key event, and the modifiers that count for the PC keyboard.
frontend::HostKey ToHostKey(const SDL_KeyboardEvent& event);

}  // namespace bumba::sdl
