// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_platform.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "image/png_writer.h"
#include "services/errors.h"

namespace bumba::sdl {
namespace {

constexpr Nanoseconds kMillisecond = 1'000'000;
// With nothing to show and no key, a poll waits this long for an event before it returns.
constexpr Nanoseconds kIdleWait = 500 * kMillisecond;
// Overrun of a run of pauses that is made up in the next ones.
constexpr Nanoseconds kMaxPauseDebt = 100 * kMillisecond;
constexpr int kMaxScreenshots = 1000;

}  // namespace

FrameTrace::FrameTrace() {
  const char* path = std::getenv("BUMBA_TRACE_FRAMES");
  if (path != nullptr && *path != '\0') file_ = std::fopen(path, "w");
}

FrameTrace::~FrameTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

void FrameTrace::Note(const char* what, Nanoseconds at_ns) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%s %lld\n", what, static_cast<long long>(at_ns));
  std::fflush(file_);
}

void FrameTrace::NoteClock(const TimeOfDay& time) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "clock %02d:%02d:%02d.%02d\n", time.hours, time.minutes, time.seconds, time.hundredths);
  std::fflush(file_);
}

SdlPlatform::SdlPlatform(Window& window, ToneOutput& tone_output, KeyQueue& keys, ToneQueue& tones)
    : window_(window),
      tone_output_(tone_output),
      keys_(keys),
      tones_(tones),
      pacer_(window.refresh_ns(), window.present_early_ns()),
      pause_clock_(kMaxPauseDebt) {
  SDL_StartTextInput();
}

Nanoseconds SdlPlatform::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SdlPlatform::BeforePoll(const Display& display) {
  display_ = &display;
  DrainEvents();
  ThrowIfClosed();
  if (redraw_) {
    redraw_ = false;
    window_.Redraw();
  }
  PollView view;
  view.differs_from_shown = !shown_->Matches(display);
  view.quiet_polls = settle_->AtPoll(display);
  view.key_waiting = keys_.size() > 0;

  switch (pacer_.AtPoll(view, Now())) {
    case PollAction::kCarryOn: break;
    case PollAction::kPresent:
      while (Now() < pacer_.next_present_ns() && !closed_) WaitForEvent(pacer_.next_present_ns());
      ThrowIfClosed();
      Show(display);
      break;
    case PollAction::kWait:
      pause_clock_.Forgive();  // the game waits for a key: no pause is owed any more
      tone_output_.CloseWhenSilent();
      WaitForEvent(Now() + kIdleWait);
      ThrowIfClosed();
      break;
  }
  settle_->EndPoll(keys_.size() > 0);
}

void SdlPlatform::Pause(std::uint32_t counts, const Display& display) {
  settle_->Paused();
  display_ = &display;
  const Nanoseconds start = Now();
  const Nanoseconds deadline = pause_clock_.Begin(start, PauseLength(counts));
  DrainEvents();
  ThrowIfClosed();
  const Nanoseconds present_at = pacer_.PresentInPause(!shown_->Matches(display), start, deadline);
  if (present_at >= 0) {
    SleepUntil(present_at);
    Show(display);
  }
  SleepUntil(deadline);
  pause_clock_.End(Now());
  ThrowIfClosed();
}

void SdlPlatform::TonesQueued() { tone_output_.Wake(); }

void SdlPlatform::WaitForToneRoom() {
  while (!tones_.WaitUntilFewerThan(ToneQueue::kCapacity, 10)) {
    DrainEvents();
    ThrowIfClosed();
  }
}

void SdlPlatform::WaitForTonesPlayed() {
  while (tones_.size() > 0 || tone_output_.busy()) {
    WaitForEvent(Now() + 2 * kMillisecond);
    ThrowIfClosed();
  }
}

TimeOfDay SdlPlatform::LocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
  const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10;
  TimeOfDay time;
  time.hours = local.tm_hour;
  time.minutes = local.tm_min;
  time.seconds = std::min(local.tm_sec, 59);  // a leap second reads as :59
  time.hundredths = static_cast<int>(std::clamp<long long>(hundredths, 0, 99));
  trace_.NoteClock(time);
  return time;
}

void SdlPlatform::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void SdlPlatform::WaitForEvent(Nanoseconds until_ns) {
  const Nanoseconds remaining = until_ns - Now();
  if (remaining <= 0) {
    DrainEvents();
    return;
  }
  const int timeout_ms = static_cast<int>((remaining + kMillisecond - 1) / kMillisecond);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) HandleEvent(event);
  DrainEvents();
}

void SdlPlatform::SleepUntil(Nanoseconds until_ns) {
  // Coarse waits take events as they come; the last couple of milliseconds are slept precisely.
  for (Nanoseconds now = Now(); now < until_ns && !closed_; now = Now()) {
    const Nanoseconds remaining = until_ns - now;
    if (remaining > 2 * kMillisecond) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>((remaining - kMillisecond) / kMillisecond)) != 0) {
        HandleEvent(event);
      }
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(remaining));
    }
  }
  DrainEvents();
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_TEXTINPUT: keyboard_.OnText(event.text, keys_); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        redraw_ = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redraw_ = true; break;
    case SDL_AUDIODEVICEREMOVED:
      if (event.adevice.iscapture == 0) tone_output_.DeviceLost(event.adevice.which);
      break;
    default: break;
  }
}

void SdlPlatform::HandleKeyDown(const SDL_KeyboardEvent& event) {
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  const bool enter =
      event.keysym.scancode == SDL_SCANCODE_RETURN || event.keysym.scancode == SDL_SCANCODE_KP_ENTER;
  if (alt && enter) {  // the window's own key, not the game's
    if (event.repeat == 0) window_.ToggleFullscreen();
    return;
  }
  if (event.keysym.scancode == SDL_SCANCODE_F12) {
    if (event.repeat == 0) SaveScreenshot();
    return;
  }
  trace_.Note("key", Now());
  keyboard_.OnKeyDown(event, keys_, {keys_.size(), tones_.size()});
}

void SdlPlatform::Show(const Display& display) {
  trace_.Note("show", Now());
  window_.Present(display);
  shown_->Take(display);
  const Nanoseconds now = Now();
  pacer_.Presented(now);
  trace_.Note("present", now);
}

void SdlPlatform::SaveScreenshot() {
  if (display_ == nullptr) return;
  const std::vector<std::uint8_t> png = EncodeScreenPng(*display_);
  for (int number = 1; number < kMaxScreenshots; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "bumbarabanovka-%03d.png", number);
    // "x": never overwrite a picture that is already there.
    std::FILE* file = std::fopen(name, "wbx");
    if (file == nullptr) {
      if (std::filesystem::exists(name)) continue;
      break;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (written && closed) {
      std::fprintf(stderr, "bumbarabanovka: screenshot %s\n", name);
      return;
    }
    std::remove(name);
    break;
  }
  std::fputs("bumbarabanovka: could not write a screenshot in the current folder\n", stderr);
}

void SdlPlatform::ThrowIfClosed() const {
  if (closed_) throw StopRequested(0);
}

}  // namespace bumba::sdl
