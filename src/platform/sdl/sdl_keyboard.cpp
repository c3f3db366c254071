// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_keyboard.h"

namespace bumba::sdl {

// The key table is written in USB HID usages; the host library's scancodes are the same numbers.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_Z == 29 && SDL_SCANCODE_RETURN == frontend::usage::kReturn);
static_assert(SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_F12 == frontend::usage::kF12 && SDL_SCANCODE_UP == 82);
static_assert(SDL_SCANCODE_KP_ENTER == frontend::usage::kKeypadEnter && SDL_SCANCODE_KP_8 == 96);
static_assert(SDL_SCANCODE_INSERT == 73 && SDL_SCANCODE_NONUSBACKSLASH == 100);

frontend::HostKey ToHostKey(const SDL_KeyboardEvent& event) {
  const Uint16 mod = event.keysym.mod;
  frontend::HostKey key;
  key.usage = static_cast<int>(event.keysym.scancode);
  key.shift = (mod & KMOD_SHIFT) != 0;
  key.ctrl = (mod & KMOD_CTRL) != 0;
  key.alt = (mod & KMOD_LALT) != 0;  // right Alt is AltGr on many layouts: it types characters
  key.num_lock = (mod & KMOD_NUM) != 0;
  return key;
}

void KeyboardInput::OnKeyDown(const SDL_KeyboardEvent& event, KeyQueue& keys,
                              const frontend::Backlog& backlog) {
  if (!frontend::DeliversKeyEvent(event.repeat != 0, backlog)) {
    expect_text_ = false;  // nor the character it would type
    return;
  }
  const frontend::RoutedKey routed = frontend::RouteKeyDown(ToHostKey(event));
  expect_text_ = routed.route == frontend::KeyRoute::kText;
  if (routed.route == frontend::KeyRoute::kKey) keys.Push(routed.code);  // a full queue loses the key
}

void KeyboardInput::OnText(const SDL_TextInputEvent& event, KeyQueue& keys) {
  // Text that follows a key the table already gave (Alt+letter, Ctrl+letter) is not typed twice.
  if (!expect_text_) return;
  for (const KeyCode& key : frontend::TextInputKeys(event.text)) keys.Push(key);
}

}  // namespace bumba::sdl
