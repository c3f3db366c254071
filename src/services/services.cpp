// SPDX-License-Identifier: MIT
#include "services/services.h"

namespace bumba {
namespace {

/// Marks the port's menu open for as long as it runs, however it ends.
class MenuOpen {
 public:
  explicit MenuOpen(bool& open) : open_(open) { open_ = true; }
  ~MenuOpen() { open_ = false; }
  MenuOpen(const MenuOpen&) = delete;
  MenuOpen& operator=(const MenuOpen&) = delete;

 private:
  bool& open_;
};

}  // namespace

KeyCode Services::PollKey() {
  platform_.BeforePoll(display);
  const KeyCode key = keys_.Pop().value_or(KeyCode{});
  if (key != keys::kF10 || !on_menu_key || in_menu_ || display.mode() != ScreenMode::kGraphics) return key;
  const MenuOpen open(in_menu_);
  on_menu_key();
  return KeyCode{};  // the game's poll found nothing: it goes on where it stood
}

void Services::Pause(std::uint32_t counts) { platform_.Pause(counts, display); }

void Services::PlayTones(std::string_view tones) {
  InterpretTones(tones, tone_state_, [&](ToneEntry entry) {
    while (!tones_.Push(entry)) platform_.WaitForToneRoom();
    platform_.TonesQueued();  // the entry is queued: the timer must be running
  });
  if (!tone_state_.background) platform_.WaitForTonesPlayed();
}

float Services::ClockSeconds() {
  const TimeOfDay t = platform_.LocalTime();
  const int hundredths = ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
  // N fits a float exactly and the division is correctly rounded: N / 100 to the nearest single.
  return static_cast<float>(hundredths) / 100.0F;
}

}  // namespace bumba
