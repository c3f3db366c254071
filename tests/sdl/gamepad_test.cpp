// SPDX-License-Identifier: MIT
// Gamepads through the host library's game controllers, played with its virtual joystick: the
// buttons and the left stick give the game's keys, a held direction repeats through the held-key
// rule, a pad plugged in, out and in again while playing works each time, and one plugged in before
// the window looks for gamepads is taken once it does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "frontend/viewer_keys.h"
#include "platform/sdl/sdl_gamepad.h"

namespace bumba::sdl {
namespace {

constexpr Nanoseconds kMs = 1'000'000;

class VirtualPad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    input_ = std::make_unique<GamepadInput>();
    input_->Start();
    Plug();
  }
  void TearDown() override {
    Unplug();
    input_.reset();
    SDL_Quit();
  }

  void Plug(std::size_t open_after = 1) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    Pump();
    ASSERT_EQ(input_->open_count(), open_after);
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    Pump();
  }
  // Lets the library turn the virtual joystick's state into events and hands them to the input.
  void Pump(Nanoseconds now_ns = 0, GamepadInput::Keys keys_go = GamepadInput::Keys::kToGame) {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      const GamepadInput::Request request = input_->HandleEvent(event, now_ns, keys_go, keys_);
      if (request.toggle_freeze) ++freezes_;
      if (request.pressed) pressed_.push_back(*request.pressed);
    }
  }
  void Button(SDL_GameControllerButton button, bool down, Nanoseconds now_ns = 0) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0), 0) << SDL_GetError();
    Pump(now_ns);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, axis, value), 0) << SDL_GetError();
    Pump();
  }
  std::vector<KeyCode> Taken() {
    std::vector<KeyCode> taken;
    while (const auto key = keys_.Pop()) taken.push_back(*key);
    return taken;
  }

  std::unique_ptr<GamepadInput> input_;
  SDL_Joystick* joystick_ = nullptr;
  KeyQueue keys_;
  int freezes_ = 0;
  std::vector<frontend::PadButton> pressed_;
};

TEST_F(VirtualPad, ButtonsAndStickGiveTheGameKeys) {
  const SDL_GameControllerButton buttons[] = {
      SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_X,
  };
  for (const SDL_GameControllerButton button : buttons) {
    Button(button, true);
    Button(button, false);
  }
  // Nine buttons give eight keys: Y and Back both type F1, and the releases type nothing.
  EXPECT_EQ(Taken(), (std::vector<KeyCode>{keys::kEnter, keys::kEsc, keys::kF1, keys::kF1, keys::kUp,
                                           keys::kDown, keys::kLeft, keys::kRight}));  // X gives nothing
  Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(freezes_, 1);
  EXPECT_TRUE(Taken().empty());

  Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  // Centring the stick ends the push down, so the next push gives Left alone.
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_EQ(Taken(), (std::vector<KeyCode>{keys::kDown, keys::kLeft}));
}

TEST_F(VirtualPad, AHeldDirectionRepeatsOnlyWhenNothingWaits) {
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, 0);
  EXPECT_EQ(Taken().size(), 1U);
  // The first repeat is due 500 ms after the press, and later ones are tried here at steps of 40
  // ms.
  input_->PumpRepeats(499 * kMs, keys_, {});
  EXPECT_TRUE(Taken().empty());
  input_->PumpRepeats(500 * kMs, keys_, {});
  EXPECT_EQ(Taken(), std::vector<KeyCode>{keys::kDown});
  input_->PumpRepeats(540 * kMs, keys_, {0, 1});  // a beep still waits: this repeat is dropped
  input_->PumpRepeats(580 * kMs, keys_, {1, 0});  // a key still waits
  EXPECT_TRUE(Taken().empty());
  // The repeats dropped at 540 and 580 ms are not made up for: one key comes, not three.
  input_->PumpRepeats(620 * kMs, keys_, {});
  EXPECT_EQ(Taken().size(), 1U);
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  input_->PumpRepeats(10'000 * kMs, keys_, {});
  EXPECT_TRUE(Taken().empty());
  // -1 means that no repeat is due.
  EXPECT_EQ(input_->next_repeat_ns(), -1);
}

TEST_F(VirtualPad, PluggedOutAndInAgainWhilePlaying) {
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 0);
  Unplug();  // held as it goes: nothing repeats after
  EXPECT_EQ(input_->open_count(), 0U);
  EXPECT_EQ(input_->next_repeat_ns(), -1);
  Plug();
  Button(SDL_CONTROLLER_BUTTON_A, true);
  // The one Left is from the press before unplugging; it stayed in the queue because nothing took
  // it until now.
  EXPECT_EQ(Taken(), (std::vector<KeyCode>{keys::kLeft, keys::kEnter}));
}

TEST_F(VirtualPad, OnePluggedInBeforeTheStartIsTakenOnceStarted) {
  Unplug();
  input_ = std::make_unique<GamepadInput>();  // a window before its first picture
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  Plug(0);  // there, but not looked for yet
  input_->Start();
  Pump();
  EXPECT_EQ(input_->open_count(), 1U);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(Taken(), std::vector<KeyCode>{keys::kEnter});
}

// While a replay plays, the game's keys are dropped and the presses go to its viewer: the d-pad as
// the cursor keys, the shoulders to the shots.
TEST_F(VirtualPad, ReplayViewerGetsThePressesTheGameDoesNot) {
  using frontend::PadButton;
  const SDL_GameControllerButton buttons[] = {SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                              SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                              SDL_CONTROLLER_BUTTON_DPAD_LEFT};
  for (const SDL_GameControllerButton button : buttons) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, 1), 0) << SDL_GetError();
    Pump(0, GamepadInput::Keys::kDropped);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, 0), 0) << SDL_GetError();
    Pump(0, GamepadInput::Keys::kDropped);
  }
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(pressed_,
            (std::vector<PadButton>{PadButton::kLeftShoulder, PadButton::kRightShoulder, PadButton::kLeft}));
  std::vector<std::optional<ViewerCommand>> commands;
  for (const PadButton button : pressed_) commands.push_back(frontend::ViewerPadCommand(button));
  EXPECT_EQ(commands, (std::vector<std::optional<ViewerCommand>>{
                          ViewerCommand::kPreviousShot, ViewerCommand::kNextShot, ViewerCommand::kBack}));
}

TEST_F(VirtualPad, NothingIsTypedWhileTheGameIsPaused) {
  Pump();
  // Set directly, since Button would pump with the default kToGame and type the key.
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
  Pump(0, GamepadInput::Keys::kDropped);
  EXPECT_TRUE(Taken().empty());
}

}  // namespace
}  // namespace bumba::sdl
