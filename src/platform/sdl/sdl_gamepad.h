// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/gamepad_keys.h"
#include "frontend/held_keys.h"
#include "services/key_queue.h"

namespace bumba::sdl {

using frontend::Nanoseconds;

/// Gamepads as the host library's game controllers, plugged in before the start or while playing:
/// their buttons and left stick become the game's keys (GamepadKeys), their repeats pass the
/// held-key rule, and Start asks for the game to freeze (or go on).
class GamepadInput {
 public:
  GamepadInput() = default;
  ~GamepadInput();
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  /// Opens the game controller subsystem, once (later calls do nothing); without it there are
  /// simply no gamepads. The window calls it after its first picture: looking for controllers takes
  /// longer than all the rest of the start (tens of milliseconds under Wine), and the ones already
  /// plugged in are announced by the events that follow it.
  void Start();
  /// Whether the game's keys from a gamepad reach it now.
  enum class Keys : std::uint8_t { kToGame, kDropped };
  /// What an event asks of the window beyond the game's keys: the freeze toggled (Start), and the
  /// button pressed, for a replay's viewer.
  struct Request {
    bool toggle_freeze = false;
    std::optional<frontend::PadButton> pressed;
  };

  /// Takes a controller event (any other asks nothing); its key goes into `keys` if they go to the
  /// game.
  Request HandleEvent(const SDL_Event& event, Nanoseconds now_ns, Keys keys_go, KeyQueue& keys);
  /// Gives a held direction's repeat that is due, if the backlog lets it through.
  void PumpRepeats(Nanoseconds now_ns, KeyQueue& keys, const frontend::Backlog& backlog);
  /// When the next repeat is due; -1 when none is held.
  [[nodiscard]] Nanoseconds next_repeat_ns() const { return pad_.next_repeat_ns(); }
  /// Number of controllers open.
  [[nodiscard]] std::size_t open_count() const { return open_.size(); }

 private:
  /// A controller was plugged in (or was there at the start): `device_index` as the event names it.
  void Open(Sint32 device_index);
  /// The controller `instance` went away: whatever it held is let go.
  void Close(SDL_JoystickID instance);

  bool tried_ = false;
  bool started_ = false;
  std::vector<SDL_GameController*> open_;
  frontend::GamepadKeys pad_{};
  int stick_x_ = 0;
  int stick_y_ = 0;
};

}  // namespace bumba::sdl
