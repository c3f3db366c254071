// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_gamepad.h"

#include <algorithm>
#include <optional>

namespace bumba::sdl {
namespace {

// Turns controller events into the game's keys. HandleEvent sorts the events: plugging in and out
// changes the list of open controllers, while buttons and the left stick go to the one key state,
// pad_, which all the controllers share. Keys that pad_ gives back are pushed to the caller's
// queue, and PumpRepeats adds those of a direction still held. Start must have succeeded for
// controller events to arrive, and it is tried only once.
std::optional<frontend::PadButton> ToPadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return frontend::PadButton::kA;
    case SDL_CONTROLLER_BUTTON_B: return frontend::PadButton::kB;
    case SDL_CONTROLLER_BUTTON_Y: return frontend::PadButton::kY;
    case SDL_CONTROLLER_BUTTON_BACK: return frontend::PadButton::kBack;
    case SDL_CONTROLLER_BUTTON_START: return frontend::PadButton::kStart;
    case SDL_CONTROLLER_BUTTON_GUIDE: return frontend::PadButton::kGuide;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return frontend::PadButton::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return frontend::PadButton::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return frontend::PadButton::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return frontend::PadButton::kRight;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return frontend::PadButton::kLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return frontend::PadButton::kRightShoulder;
    default: return std::nullopt;
  }
}

}  // namespace

void GamepadInput::Start() {
  if (tried_) return;
  tried_ = true;
  // SDL returns 0 for success. Only then does the destructor give the subsystem back, so a failed
  // start is not quit.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

GamepadInput::~GamepadInput() {
  // The controllers are closed while their subsystem still runs; their handles are of no use after
  // it quits.
  for (SDL_GameController* controller : open_) SDL_GameControllerClose(controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadInput::Open(Sint32 device_index) {
  if (SDL_GameController* controller = SDL_GameControllerOpen(device_index)) {
    // A controller already open (added at the start and announced again) is not kept twice.
    if (std::find(open_.begin(), open_.end(), controller) == open_.end()) {
      open_.push_back(controller);
    } else {
      // SDL hands back the same pointer for a controller already open and counts the opening, so
      // this close balances the second one and the first stays valid.
      SDL_GameControllerClose(controller);
    }
  }
}

void GamepadInput::Close(SDL_JoystickID instance) {
  // A removal names the controller by its instance id, where an addition gives a device index, so
  // the open list is searched for the joystick with that id.
  const auto gone = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* controller) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == instance;
  });
  if (gone != open_.end()) {
    SDL_GameControllerClose(*gone);
    open_.erase(gone);
  }
  // The held state is not kept per controller: a direction held on another one is let go too, and
  // the stick counts as centred until its next motion event.
  pad_.ReleaseAll();
  stick_x_ = stick_y_ = 0;
}

GamepadInput::Request GamepadInput::HandleEvent(const SDL_Event& event, Nanoseconds now_ns, Keys keys_go,
                                                KeyQueue& keys) {
  const bool deliver = keys_go == Keys::kToGame;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); return {};
    case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); return {};
    case SDL_CONTROLLERBUTTONDOWN:
      if (const std::optional<frontend::PadButton> button = ToPadButton(event.cbutton.button)) {
        const frontend::PadPress press = pad_.Press(*button, now_ns);
        // The press has reached pad_ even when its key is dropped, so a freeze request and the
        // button still get back to the caller.
        if (press.key && deliver) keys.Push(*press.key);  // a press: the queue decides, as for keys
        return {press.freeze, button};
      }
      return {};
    case SDL_CONTROLLERBUTTONUP:
      if (const std::optional<frontend::PadButton> button = ToPadButton(event.cbutton.button)) {
        pad_.Release(*button);
      }
      return {};
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_x_ = event.caxis.value;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_y_ = event.caxis.value;
      // An axis event carries one axis only. The other keeps its last value, so pad_ judges the
      // stick's whole position.
      if (const std::optional<KeyCode> key = pad_.StickMoved(stick_x_, stick_y_, now_ns); key && deliver) {
        keys.Push(*key);
      }
      return {};
    default: return {};
  }
}

void GamepadInput::PumpRepeats(Nanoseconds now_ns, KeyQueue& keys, const frontend::Backlog& backlog) {
  const std::optional<KeyCode> key = pad_.RepeatDue(now_ns);
  // The first argument marks the key as a repeat, which the backlog may refuse; a refused key is
  // not kept here for later.
  if (key && frontend::DeliversKeyEvent(true, backlog)) keys.Push(*key);
}

}  // namespace bumba::sdl
