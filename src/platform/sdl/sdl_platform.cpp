// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "desktop/desktop_places.h"
#include "desktop/screenshot_files.h"
#include "files/file_calls.h"
#include "files/files.h"
#include "frontend/viewer_keys.h"
#include "image/png_writer.h"
#include "services/errors.h"
#include "services/escape.h"

namespace bumba::sdl {
namespace {

// Ties the game's polls, pauses and tone waits to the window, so that events are taken, pictures
// shown and time kept while the game sits inside one of these calls. Input flows from DrainEvents
// or WaitForEvent through HandleEvent to the window's own keys, the replay viewer or the game's
// key queue. Closing only sets closed_; the waits then end and ThrowIfClosed unwinds the game. A
// freeze blocks inside HandleEvent, and its length is added to frozen_ns_, by which SleepUntil and
// GameNow correct their times. Pictures pass through Show, which keeps shown_ and the pacer in
// step with the window.
constexpr Nanoseconds kMillisecond = 1'000'000;

}  // namespace

FrameTrace::FrameTrace() {
  const char* path = std::getenv("BUMBA_TRACE_FRAMES");
  // Unset or empty means no trace: file_ stays null, and the note methods return at once.
  if (path == nullptr || *path == '\0') return;
  path_ = path;
  if (files::NotRegularReason(path).empty()) {
    file_ = std::fopen(path, "w");  // read line by line as the game runs: written in place
    return;
  }
  // A FIFO or a device is opened without waiting for a reader: one with none is said, never a hang.
  std::string error;
  const files::calls::Handle handle = files::calls::OpenStream(path, error);
  file_ = handle == files::calls::kNone ? nullptr : files::calls::StreamOf(handle);
  if (file_ == nullptr) {
    std::fprintf(stderr, "bumbarabanovka: no frame trace into %s (%s)\n", EscapedPath(path).c_str(),
                 error.c_str());
  }
}

FrameTrace::~FrameTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

void FrameTrace::Note(const char* what, Nanoseconds at_ns) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%s %lld\n", what, static_cast<long long>(at_ns));
  // Flushed after each line, so a reader following the file sees the event now and not when a
  // buffer fills.
  std::fflush(file_);
}

void FrameTrace::NoteClock(const TimeOfDay& time) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "clock %02d:%02d:%02d.%02d\n", time.hours, time.minutes, time.seconds, time.hundredths);
  std::fflush(file_);
}

void FrameTrace::NoteExplosion(const ExplosionRecord& blast) {
  if (file_ == nullptr) return;
  // Nine significant digits are enough to read a 32-bit float back exactly.
  std::fprintf(file_, "explosion %.9g %.9g %.9g\n", static_cast<double>(blast.x),
               static_cast<double>(blast.y), static_cast<double>(blast.radius));
  std::fflush(file_);
}

void FrameTrace::NoteLanding(const Display& display, const ViewerLanding& landing,
                             const std::vector<std::uint64_t>* shot_ms) {
  if (file_ == nullptr) return;
  // The list of shots heads the landings, so it is written only before the first one; landings_ is
  // raised further down.
  if (landings_ == 0 && shot_ms != nullptr) {
    std::fputs("shots", file_);
    for (const std::uint64_t ms : *shot_ms) std::fprintf(file_, " %llu", static_cast<unsigned long long>(ms));
    std::fputc('\n', file_);
  }
  std::fprintf(file_, "landing %llu from %llu %llu\n", static_cast<unsigned long long>(landing.poll),
               static_cast<unsigned long long>(landing.from_poll),
               static_cast<unsigned long long>(landing.from_ms));
  std::fflush(file_);
  // The number goes up before it is used, so a trace into "t" puts its first picture into
  // "t.landing-1.png". It goes up even if the picture cannot be opened, which keeps the numbers in
  // step with the landing lines.
  const std::string picture = path_ + ".landing-" + std::to_string(++landings_) + ".png";
  if (std::FILE* out = std::fopen(picture.c_str(), "wb")) {
    const std::vector<std::uint8_t> png = EncodeScreenPng(display);
    std::fwrite(png.data(), 1, png.size(), out);
    std::fclose(out);
  }
}

SdlPlatform::SdlPlatform(Window& window, ToneOutput& tone_output, KeyQueue& keys, ToneQueue& tones,
                         WhenInactive when_inactive)
    : window_(window),
      tone_output_(tone_output),
      keys_(keys),
      tones_(tones),
      pacer_(window.refresh_ns(), window.present_early_ns()),
      pause_clock_(frontend::kMaxPauseDebtNs),
      when_inactive_(when_inactive) {
  // SDL sends text events only while text input is on, and characters typed through the layout
  // reach the game by them.
  SDL_StartTextInput();
}

Nanoseconds SdlPlatform::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SdlPlatform::BeforePoll(const Display& display) {
  if (described_ != nullptr && described_lines_ != nullptr) {
    if (const std::optional<std::string> line = describer_.AtPoll(*described_, Now()).said) {
      described_lines_->Say(*line);
    }
  }
  // Kept for SaveScreenshot, which runs from an event and is handed no display; the pointer is
  // borrowed from the caller.
  display_ = &display;
  // The window's first events (its focus, the keyboard's and the pointer's state, each asked of
  // the display server) take longer than the main menu needs to show: they are taken after the
  // first frame. Nothing they say changes that frame, and a key typed meanwhile waits for them.
  if (first_frame_shown_) DrainEvents();
  ThrowIfClosed();
  // The flag is cleared before the drawing, so one request gives one redraw. It repeats the
  // window's picture and leaves the choice of showing the new one to the pacing below.
  if (redraw_) {
    redraw_ = false;
    window_.Redraw();
  }
  UpdateStatus();
  frontend::PollView view;
  view.differs_from_shown = !shown_->Matches(display);
  view.quiet_polls = settle_->AtPoll(display);
  view.key_waiting = keys_.size() > 0;

  frontend::PacePoll(pacer_, pause_clock_, view, Now(),
                     {.wait_to_present =
                          [this](Nanoseconds until_ns) {
                            while (Now() < until_ns && !closed_) WaitForEvent(until_ns);
                            ThrowIfClosed();
                          },
                      .present = [this, &display] { Show(display); },
                      .idle =
                          [this] {
                            tone_output_.CloseWhenSilent();
                            WaitForEvent(Now() + frontend::IdleWaitNs(Replaying(), pacer_.refresh_ns()));
                            ThrowIfClosed();
                          }});
  // Closes what AtPoll began above. The queue is counted again, since the waits in between may
  // have brought a key.
  settle_->EndPoll(keys_.size() > 0);
}

/// A pause's steps in the window (frontend::PacePause).
struct SdlPlatform::PauseSteps {
  // Hands the pacing code this window's clock, events and picture without giving it the platform
  // itself. It holds references only and lives no longer than the Pause call that makes it.
  SdlPlatform& window;
  const Display& display;

  static Nanoseconds Now() { return SdlPlatform::Now(); }
  void TakeEvents() const {
    window.DrainEvents();
    window.ThrowIfClosed();
  }
  [[nodiscard]] bool DiffersFromShown() const { return !window.shown_->Matches(display); }
  void SleepUntil(Nanoseconds until_ns) const { window.SleepUntil(until_ns); }
  void Present() const { window.Show(display); }
  // The total of finished freezes; the difference between two readings is the time frozen between
  // them.
  [[nodiscard]] Nanoseconds FrozenNs() const { return window.frozen_ns_; }
};

void SdlPlatform::Pause(std::uint32_t counts, const Display& display) {
  settle_->Paused();
  display_ = &display;
  PauseSteps steps{*this, display};
  frontend::PacePause(pacer_, pause_clock_, frontend::PauseLength(counts), steps);
  UpdateStatus();
  // SleepUntil leaves early on closing without throwing, so the check is made once the pause is
  // over.
  ThrowIfClosed();
}

void SdlPlatform::TonesQueued() { tone_output_.Wake(); }

void SdlPlatform::WaitForToneRoom() {
  // Fewer than the capacity means room for at least one entry. Each wait that runs out takes the
  // window's events, so a full queue does not leave the window deaf or a close unheard.
  while (!tones_.WaitUntilFewerThan(ToneQueue::Capacity(), 10)) {
    DrainEvents();
    ThrowIfClosed();
  }
}

void SdlPlatform::WaitForTonesPlayed() {
  // Both are asked: the last entry has left the queue while it is still sounding.
  while (tones_.size() > 0 || tone_output_.busy()) {
    // The end of a tone sends no SDL event, so the wait is cut into slices of two milliseconds to
    // look again.
    WaitForEvent(Now() + 2 * kMillisecond);
    ThrowIfClosed();
  }
}

TimeOfDay SdlPlatform::LocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const std::tm local = desktop::CalendarTime(seconds, true);
  const auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
  const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10;
  TimeOfDay time;
  time.hours = local.tm_hour;
  time.minutes = local.tm_min;
  time.seconds = std::min(local.tm_sec, 59);  // a leap second reads as :59
  // 987 ms past the second gives 98. The clamp covers a conversion to time_t that rounds up, which
  // would make the remainder negative.
  time.hundredths = static_cast<int>(std::clamp<long long>(hundredths, 0, 99));
  trace_.NoteClock(time);
  return time;
}

void SdlPlatform::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  // Repeats come after the waiting events, so a direction whose release is already queued does not
  // repeat once more.
  if (!frozen_ && !Replaying()) gamepad_.PumpRepeats(Now(), keys_, {keys_.size(), tones_.size()});
}

void SdlPlatform::WaitForEvent(Nanoseconds until_ns) {
  // A held gamepad direction repeats, and a line waiting to be said is said, in time.
  SayWhenDue();
  const Nanoseconds repeat_ns = gamepad_.next_repeat_ns();
  // A negative time means that no direction is held. Otherwise the repeat may shorten the caller's
  // wait, which is why callers that need the full time loop.
  if (repeat_ns >= 0) until_ns = std::min(until_ns, repeat_ns);
  if (const std::optional<Nanoseconds> said_ns = describer_.due_ns()) until_ns = std::min(until_ns, *said_ns);
  const Nanoseconds remaining = until_ns - Now();
  if (remaining <= 0) {
    DrainEvents();
    return;
  }
  // Rounded up: 1.2 ms left becomes a timeout of 2. Rounding down would turn the last part of a
  // millisecond into a timeout of 0, and the caller's loop would spin.
  const int timeout_ms = static_cast<int>((remaining + kMillisecond - 1) / kMillisecond);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) HandleEvent(event);
  DrainEvents();
  SayWhenDue();
}

void SdlPlatform::SayWhenDue() {
  if (described_lines_ == nullptr) return;
  if (const std::optional<std::string> line = describer_.SayWhenDue(Now())) described_lines_->Say(*line);
}

void SdlPlatform::FinishDescribing() {
  if (described_lines_ == nullptr) return;
  if (const std::optional<std::string> line = describer_.TakeWaiting()) described_lines_->Say(*line);
}

void SdlPlatform::SleepUntil(Nanoseconds until_ns) {
  // Coarse waits take events as they come; the last couple of milliseconds are slept precisely.
  // A freeze of the player's in between moves the end on by as long as it lasted.
  const Nanoseconds frozen_at_start = frozen_ns_;
  // The end is worked out anew on each pass, as handling an event may hold a whole freeze: a sleep
  // until 100 ms with 30 ms frozen in it ends at 130.
  for (Nanoseconds now = Now(); now < until_ns + frozen_ns_ - frozen_at_start && !closed_; now = Now()) {
    const Nanoseconds remaining = until_ns + frozen_ns_ - frozen_at_start - now;
    if (remaining > 2 * kMillisecond) {
      SDL_Event event;
      // Stops at least a millisecond short, since the timeout may overrun: with 5.5 ms left it
      // waits 4, and the remaining 1.5 go to the precise sleep.
      if (SDL_WaitEventTimeout(&event, static_cast<int>((remaining - kMillisecond) / kMillisecond)) != 0) {
        HandleEvent(event);
      }
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(remaining));
    }
  }
  // The precise sleep takes no events; those that came during it are handled here.
  DrainEvents();
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    // Only noted here. The loops that handle events look at the flag, and ThrowIfClosed raises the
    // stop outside the event handling.
    case SDL_QUIT: closed_ = true; break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_TEXTINPUT:
      if (!frozen_ && !Replaying()) keyboard_.OnText(event.text, keys_);
      break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    case SDL_MOUSEMOTION:
      pointer_.Moved(Now());
      window_.ShowPointer(pointer_.Visible(Now(), window_.fullscreen()));
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redraw_ = true; break;
    case SDL_AUDIODEVICEREMOVED:
      if (event.adevice.iscapture == 0) tone_output_.DeviceLost(event.adevice.which);
      break;
    default: HandlePadEvent(event); break;
  }
  // WaitWhileFrozen handles events through this same method; without the second test each event
  // during a freeze would start another wait inside the first.
  if (frozen_ && !waiting_frozen_) WaitWhileFrozen();
}

void SdlPlatform::HandlePadEvent(const SDL_Event& event) {
  // A replay takes no game keys from the gamepad either: its buttons work the viewer. Start still
  // freezes the game.
  const bool replaying = Replaying();
  const auto keys_go = !frozen_ && !replaying ? GamepadInput::Keys::kToGame : GamepadInput::Keys::kDropped;
  const GamepadInput::Request request = gamepad_.HandleEvent(event, Now(), keys_go, keys_);
  if (request.toggle_freeze) SetFrozen(!frozen_);
  // Read after the toggle above, so a press that has just frozen the game does not also work the
  // viewer.
  if (request.pressed && replaying && !frozen_) {
    if (const std::optional<ViewerCommand> command = frontend::ViewerPadCommand(*request.pressed)) {
      replay_->Command(*command);
      UpdateStatus();
    }
  }
}

void SdlPlatform::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED: redraw_ = true; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      redraw_ = true;
      window_.NoteGeometry();
      break;
    case SDL_WINDOWEVENT_MOVED: window_.NoteGeometry(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A game the player froze is not marked as frozen by focus, so coming back to the window
      // does not set it going.
      if (when_inactive_ == WhenInactive::kFreeze && !frozen_) {
        frozen_by_focus_ = true;
        SetFrozen(true);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (frozen_by_focus_) SetFrozen(false);
      break;
    default: break;
  }
}

void SdlPlatform::SetFrozen(bool frozen) {
  frozen_ = frozen;
  if (!frozen) frozen_by_focus_ = false;
  // There are three reasons for silence, and the tones go on only when none is left: unfreezing
  // during a hold keeps them still.
  tone_output_.Freeze(frozen || held_ || sound_held_);
  UpdateStatus();
}

void SdlPlatform::HoldGame(bool held) {
  held_ = held;
  tone_output_.Freeze(frozen_ || held_ || sound_held_);
}

void SdlPlatform::set_language(Language language) {
  language_ = language;
  UpdateStatus();
}

void SdlPlatform::WaitWhileFrozen() {
  // The game thread stays here, inside whatever call it made, until the player goes on: the
  // game's state, its pause counts and its tones all stand still.
  waiting_frozen_ = true;
  frozen_since_ = Now();
  // Closing ends the wait with frozen_ still set, so a frozen game can be quit.
  while (frozen_ && !closed_) {
    if (redraw_) {
      redraw_ = false;
      window_.Redraw();
    }
    UpdateStatus();
    SDL_Event event;
    // The timeout brings the loop round without events, so a notice in the title can run out
    // during a freeze.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(frontend::kIdleWaitNs / kMillisecond)) != 0) {
      HandleEvent(event);
    }
  }
  // The finished freeze joins the total before the flag falls; until then GameNow counts the
  // running one from frozen_since_.
  frozen_ns_ += Now() - frozen_since_;
  waiting_frozen_ = false;
}

Nanoseconds SdlPlatform::GameNow() const {
  const Nanoseconds now = Now();
  // At 100 ms, with 20 ms of earlier freezes and one running since 90, the game's time is 70 and
  // stays 70 until the freeze ends.
  return now - frozen_ns_ - (waiting_frozen_ ? now - frozen_since_ : 0);
}

std::int64_t SdlPlatform::GameNowMs() const { return GameNow() / kMillisecond; }

void SdlPlatform::UpdateStatus() {
  const Nanoseconds now = Now();
  std::string_view notice = notice_.At(now);
  std::string viewer;
  // A notice goes before the replay's position in the title. The position's text lives in viewer,
  // declared outside this block, because notice is only a view of it and is read below.
  if (notice.empty() && Replaying()) {
    if (const std::optional<ViewerStatus> status = replay_->status()) {
      viewer = frontend::ViewerStatusText(*status);
      notice = viewer;
    }
  }
  window_.SetTitle(desktop::WindowTitle(frozen_, notice, language_));
  // Hiding the pointer makes the X library look for a cursor theme first, most of a millisecond
  // the main menu need not wait for; there is nothing under the pointer before the first frame.
  if (first_frame_shown_) window_.ShowPointer(pointer_.Visible(now, window_.fullscreen()));
}

void SdlPlatform::HandleKeyDown(const SDL_KeyboardEvent& event) {
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  const bool enter =
      event.keysym.scancode == SDL_SCANCODE_RETURN || event.keysym.scancode == SDL_SCANCODE_KP_ENTER;
  if (alt && enter) {  // the window's own key, not the game's
    // Repeats are swallowed, so holding the keys does not flip the window back and forth, and the
    // Enter does not reach the game either.
    if (event.repeat == 0) window_.ToggleFullscreen();
    return;
  }
  switch (event.keysym.scancode) {  // the window's own keys
    case SDL_SCANCODE_F11:
      if (event.repeat == 0) window_.ToggleFullscreen();
      return;
    case SDL_SCANCODE_F12:
      if (event.repeat == 0) SaveScreenshot();
      return;
    case SDL_SCANCODE_PAUSE:
      // Works while frozen as well, since it stands before the test that drops keys; otherwise
      // this key could not end a freeze.
      if (event.repeat == 0) SetFrozen(!frozen_);
      return;
    default: break;
  }
  if (frozen_) return;  // the game stands still: keys pressed meanwhile are not typed ahead
  if (Replaying()) {
    HandleReplayKey(event);
    return;
  }
  trace_.Note("key", Now());
  keyboard_.OnKeyDown(event, keys_, {keys_.size(), tones_.size()});
}

void SdlPlatform::WaitUntilMs(std::int64_t until_ms) {
  const Nanoseconds until_ns = until_ms * kMillisecond;  // of the game's own time
  // Measured in game time, so a freeze adds to the wait. A replay that stops, or a viewer's
  // command that asks for something, ends it early.
  while (Replaying() && !replay_->asked() && GameNow() < until_ns) {
    // The title's position moves on at least once a second.
    WaitForEvent(Now() +
                 std::min(until_ns - GameNow(), std::min(frontend::kIdleWaitNs, pacer_.refresh_ns() * 15)));
    UpdateStatus();
    ThrowIfClosed();
  }
}

void SdlPlatform::HandleReplayKey(const SDL_KeyboardEvent& event) {
  const std::optional<ViewerCommand> command = frontend::ViewerKeyCommand(event.keysym.scancode);
  if (command && (event.repeat == 0 || frontend::ViewerCommandRepeats(*command))) {
    replay_->Command(*command);
    UpdateStatus();
  }
  // A new press is passed to replay_keys_ even if it was a viewer command, along with whether it
  // was Escape; its answer decides if the replay stops.
  if (event.repeat != 0 || !replay_keys_.Pressed(event.keysym.scancode == SDL_SCANCODE_ESCAPE)) return;
  replay_->Stop();  // the game goes on under the keys from here
  std::fputs("bumbarabanovka: replay stopped\n", stderr);
}

void SdlPlatform::ViewerShow(const Display& display, const ViewerLanding& landing) {
  display_ = &display;
  const std::optional<ViewerStatus> status = replay_->status();
  // The status may be absent, and then no list of shots is handed on. The landing is noted before
  // Show, so its line precedes the picture's own.
  trace_.NoteLanding(display, landing, status ? status->shot_ms : nullptr);
  Show(display);
  UpdateStatus();
}

void SdlPlatform::ViewerStandStill(const Display& display) {
  display_ = &display;
  // An exposed window is repaired here, as no poll comes by while the viewer stands still.
  if (redraw_) {
    redraw_ = false;
    window_.Redraw();
  }
  if (!shown_->Matches(display)) Show(display);
  UpdateStatus();
  WaitForEvent(Now() + frontend::kIdleWaitNs);
  ThrowIfClosed();
}

void SdlPlatform::ViewerHoldSound(bool hold) {
  sound_held_ = hold;
  tone_output_.Freeze(frozen_ || held_ || sound_held_);
}

void SdlPlatform::Show(const Display& display) {
  trace_.Note("show", Now());
  window_.Present(display);
  // Taken only after the window has the picture, so Matches compares later displays with what was
  // really presented.
  shown_->Take(display);
  const Nanoseconds now = Now();
  pacer_.Presented(now);
  // Uses the same reading the pacer got. The gap from the "show" line is the time spent presenting
  // and recording the picture.
  trace_.Note("present", now);
  first_frame_shown_ = true;
  gamepad_.Start();  // once the player sees the game
}

void SdlPlatform::SaveScreenshot() {
  // No poll, pause or viewer call has handed over a display yet, so there is nothing to save.
  if (display_ == nullptr) return;
  PngOptions options;
  // Pixels 5 wide and 6 high make 320 x 200 into 1600 by 1200 parts, which is 4:3.
  options.pixel_aspect = PixelAspect{5, 6};  // the 320 x 200 picture is seen at 4:3
  const std::vector<std::uint8_t> png = EncodeScreenPng(*display_, options);
  const desktop::SavedScreenshot shot = desktop::SaveScreenshotFile(png, desktop::ScreenshotPlaces());
  if (shot.saved) {
    // The places come from the environment: shown escaped, as every name a message echoes.
    std::fprintf(stderr, "bumbarabanovka: screenshot saved: %s\n", EscapedPath(shot.path.string()).c_str());
    // The title gets the bare file name to stay short; the full path goes to stderr.
    notice_.Show("screenshot saved: " + Escaped(shot.path.filename().string()), Now());
  } else {
    const std::string why = Escaped(shot.error, kEchoedPathCharacters);
    std::fprintf(stderr, "bumbarabanovka: screenshot not saved: %s\n", why.c_str());
    notice_.Show("screenshot not saved: " + why, Now());
  }
  UpdateStatus();
}

void SdlPlatform::ThrowIfClosed() const {
  if (closed_) throw StopRequested(0);
}

}  // namespace bumba::sdl
