// SPDX-License-Identifier: MIT
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "frontend/held_keys.h"
#include "frontend/key_map.h"
#include "frontend/viewer_keys.h"
#include "platform/web/page.h"

namespace bumba::web {
namespace {

constexpr Nanoseconds kMillisecond = 1'000'000;
// The canvas shows a frame at the display's next refresh, whenever it is drawn.
constexpr Nanoseconds kRefresh = 16'666'667;
// A tone entry goes to the audio clock this long before it sounds: more than a late timer's delay
// plus how far ahead of its clock a browser renders sound (up to 30 ms seen).
constexpr Nanoseconds kToneLead = 60 * kMillisecond;
// An entry handed on later than this before its start may fall where the browser has rendered
// already: it is moved to a new run rather than cut short.
constexpr Nanoseconds kToneMargin = 40 * kMillisecond;

// Canvas pixels are R, G, B, A bytes: little-endian words with red lowest.
constexpr frontend::ChannelLayout kCanvasLayout{0, 8, 16, 0xFF000000U};

Nanoseconds Now() { return static_cast<Nanoseconds>(emscripten_get_now() * 1e6); }
// How long the player has kept the game frozen so far: the page keeps it asleep meanwhile.
Nanoseconds FrozenSoFar() { return static_cast<Nanoseconds>(BumbaFrozenMs() * 1e6); }
// The game's own time, which stands still while the player keeps it frozen.
Nanoseconds GameNow() { return Now() - FrozenSoFar(); }
Nanoseconds ToneClock() { return static_cast<Nanoseconds>(BumbaToneClockMs() * 1e6); }

// One code point as UTF-8, for the key map's text routing.
std::string Utf8(std::uint32_t code_point) {
  std::string text;
  if (code_point < 0x80) {
    text += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    text += static_cast<char>(0xC0 | (code_point >> 6));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    text += static_cast<char>(0xE0 | (code_point >> 12));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return text;  // beyond the first plane: no code page 866 character, nothing typed
}

// The buttons of the browser's standard gamepad mapping that the game answers to.
std::optional<frontend::PadButton> StandardPadButton(int index) {
  switch (index) {
    case 0: return frontend::PadButton::kA;
    case 1: return frontend::PadButton::kB;
    case 3: return frontend::PadButton::kY;
    case 4: return frontend::PadButton::kLeftShoulder;
    case 5: return frontend::PadButton::kRightShoulder;
    case 8: return frontend::PadButton::kBack;
    case 9: return frontend::PadButton::kStart;
    case 16: return frontend::PadButton::kGuide;
    case 12: return frontend::PadButton::kUp;
    case 13: return frontend::PadButton::kDown;
    case 14: return frontend::PadButton::kLeft;
    case 15: return frontend::PadButton::kRight;
    default: return std::nullopt;
  }
}

}  // namespace

WebPlatform::WebPlatform(KeyQueue& keys, ToneQueue& tones)
    : keys_(keys),
      tones_(tones),
      pacer_(kRefresh, 0),
      pause_clock_(frontend::kMaxPauseDebtNs),
      tone_schedule_(kToneLead, kToneMargin),
      shown_(std::make_unique<ScreenSnapshot>()),
      settle_(std::make_unique<SettleDetector>()),
      indices_(std::make_unique<PixelBuffer>()) {
  constexpr Nanoseconds kMs = 1'000'000;
  BumbaKeyRepeat(static_cast<int>(frontend::kRepeatDelayNs / kMs),
                 static_cast<int>(frontend::kRepeatPeriodNs / kMs));
}

void WebPlatform::BeforePoll(const Display& display) {
  if (described_ != nullptr) {
    const SpokenDescriber::Lines lines = describer_.AtPoll(*described_, Now());
    if (lines.changed) BumbaDescribe(lines.changed->data(), static_cast<int>(lines.changed->size()));
    if (lines.said) Speak(*lines.said);
  }
  display_ = &display;
  TakeEvents();
  TellReplaying();
  TellViewer();
  PumpTones();
  frontend::PollView view;
  view.differs_from_shown = redraw_ || !shown_->Matches(display);
  view.quiet_polls = settle_->AtPoll(display);
  view.key_waiting = keys_.size() > 0;

  frontend::PacePoll(pacer_, pause_clock_, view, Now(),
                     {.wait_to_present = [this](Nanoseconds until_ns) { SleepUntil(until_ns); },
                      .present = [this, &display] { Show(display); },
                      .idle =
                          [this] {
                            // A replay's keys come unasked: it is looked at again at the next refresh.
                            if (keys_.size() == 0) {
                              Nap(Now() + frontend::IdleWaitNs(Replaying(), kRefresh));
                            }
                          }});
  settle_->EndPoll(keys_.size() > 0);
}

/// A pause's steps in the page (frontend::PacePause). The page freezes the game by keeping it
/// asleep, and tells how long: a pause it froze in goes on for what was left of it.
struct WebPlatform::PauseSteps {
  WebPlatform& page;
  const Display& display;

  static Nanoseconds Now() { return web::Now(); }
  void TakeEvents() const {
    page.TakeEvents();
    page.PumpTones();
  }
  [[nodiscard]] bool DiffersFromShown() const { return page.redraw_ || !page.shown_->Matches(display); }
  void SleepUntil(Nanoseconds until_ns) const { page.SleepUntil(until_ns); }
  void Present() const { page.Show(display); }
  static Nanoseconds FrozenNs() { return FrozenSoFar(); }
};

void WebPlatform::Pause(std::uint32_t counts, const Display& display) {
  settle_->Paused();
  display_ = &display;
  PauseSteps steps{*this, display};
  frontend::PacePause(pacer_, pause_clock_, frontend::PauseLength(counts), steps);
}

void WebPlatform::TonesQueued() { PumpTones(); }

void WebPlatform::WaitForToneRoom() {
  PumpTones();
  while (tones_.size() >= ToneQueue::Capacity()) Nap(Now() + frontend::kIdleWaitNs);
}

void WebPlatform::WaitForTonesPlayed() {
  PumpTones();
  while (tones_.size() > 0 || tone_schedule_.busy(ToneClock())) {
    // Held by a replay's viewer, the tones wait for it to go on.
    Nap(Now() + (sound_held_ ? frontend::kIdleWaitNs : tone_schedule_.end_ns() - ToneClock()));
  }
}

TimeOfDay WebPlatform::LocalTime() {
  return TimeOfDayAt(static_cast<std::uint64_t>(std::max(BumbaLocalHundredths(), 0)));
}

void WebPlatform::TakeEvents() {
  std::array<int, kEventFields> event{};
  while (BumbaNextEvent(event.data()) != 0) {
    switch (event[kEventKind]) {
      case kEventKey: TakeKey(event.data()); break;
      case kEventPadButton:
      case kEventPadStick:
      case kEventPadGone: TakePad(event.data()); break;
      case kEventScreenshot: SaveScreenshot(); break;
      case kEventRedraw: redraw_ = true; break;
      case kEventSeek:
        if (Replaying()) replay_->SeekToMs(static_cast<std::uint64_t>(std::max(event[kEventUsage], 0)));
        break;
      default: break;
    }
  }
  PumpPadRepeat();
}

void WebPlatform::TakeKey(const int* event) {
  if (Replaying()) {  // the viewer's keys only; Esc twice stops the replay
    const std::optional<ViewerCommand> command = frontend::ViewerKeyCommand(event[kEventUsage]);
    if (command && (event[kEventRepeat] == 0 || frontend::ViewerCommandRepeats(*command))) {
      replay_->Command(*command);
    }
    if (event[kEventRepeat] == 0 && replay_keys_.Pressed(event[kEventUsage] == frontend::usage::kEscape)) {
      replay_->Stop();
    }
    return;
  }
  const frontend::Backlog backlog{keys_.size(), tones_.size()};
  if (!frontend::DeliversKeyEvent(event[kEventRepeat] != 0, backlog)) return;
  frontend::HostKey key;
  key.usage = event[kEventUsage];
  key.shift = event[kEventShift] != 0;
  key.ctrl = event[kEventCtrl] != 0;
  key.alt = event[kEventAlt] != 0;
  key.num_lock = event[kEventNumLock] != 0;
  const frontend::RoutedKey routed = frontend::RouteKeyDown(key);
  if (routed.route == frontend::KeyRoute::kKey) keys_.Push(routed.code);  // a full queue loses it
  if (routed.route == frontend::KeyRoute::kText) {
    for (const KeyCode& code : frontend::TextInputKeys(Utf8(static_cast<std::uint32_t>(event[kEventText])))) {
      keys_.Push(code);
    }
  }
}

void WebPlatform::TakePad(const int* event) {
  if (event[kEventKind] == kEventPadGone) {
    pad_.ReleaseAll();
    return;
  }
  if (event[kEventKind] == kEventPadStick) {
    const std::optional<KeyCode> key = pad_.StickMoved(event[kEventUsage], event[kEventShift], Now());
    if (key && !Replaying()) keys_.Push(*key);
    return;
  }
  const std::optional<frontend::PadButton> button = StandardPadButton(event[kEventUsage]);
  if (!button) return;
  if (event[kEventShift] == 0) {
    pad_.Release(*button);
    return;
  }
  const frontend::PadPress press = pad_.Press(*button, Now());
  if (press.key && !Replaying()) keys_.Push(*press.key);  // a press: the queue decides, as for keys
  if (press.freeze) BumbaFreeze();
  if (press.freeze || !Replaying()) return;
  if (const std::optional<ViewerCommand> command = frontend::ViewerPadCommand(*button)) {
    replay_->Command(*command);
  }
}

void WebPlatform::PumpPadRepeat() {
  const std::optional<KeyCode> key = pad_.RepeatDue(Now());
  if (key && !Replaying() && frontend::DeliversKeyEvent(true, {keys_.size(), tones_.size()})) {
    keys_.Push(*key);
  }
}

void WebPlatform::WaitUntilMs(std::int64_t until_ms) {
  const Nanoseconds until_ns = until_ms * kMillisecond;  // of the game's own time
  while (Replaying() && !replay_->asked() && GameNow() < until_ns) {
    // The timeline moves on meanwhile.
    Nap(Now() + std::min(until_ns - GameNow(), frontend::kIdleWaitNs / 2));
    TellViewer();
  }
}

// A replay goes on after a freeze from where it stood.
std::int64_t WebPlatform::ViewerNowMs() { return GameNow() / kMillisecond; }

void WebPlatform::ViewerShow(const Display& display, const ViewerLanding& landing) {
  display_ = &display;
  Show(display);
  BumbaViewerLanded(static_cast<double>(landing.poll));
  TellViewer();
}

void WebPlatform::ViewerStandStill(const Display& display) {
  display_ = &display;
  if (redraw_ || !shown_->Matches(display)) Show(display);
  TellViewer();
  Nap(Now() + frontend::kIdleWaitNs);
}

void WebPlatform::TellViewer() {
  const std::optional<ViewerStatus> status = Replaying() ? replay_->status() : std::nullopt;
  if (!status) return;
  if (!told_shots_ && status->shot_ms != nullptr) {
    told_shots_ = true;
    const std::vector<double> shots(status->shot_ms->begin(), status->shot_ms->end());
    BumbaViewerShots(shots.data(), static_cast<int>(shots.size()));
  }
  // The position goes to the page at most every tenth of a second of the replay.
  const bool same = status->position_ms / 100 == told_status_.position_ms / 100 &&
                    status->speed_num == told_status_.speed_num &&
                    status->speed_den == told_status_.speed_den && status->paused == told_status_.paused &&
                    status->length_ms == told_status_.length_ms;
  if (same) return;
  told_status_ = *status;
  BumbaViewerStatus(static_cast<double>(status->position_ms), static_cast<double>(status->length_ms),
                    status->speed_num, status->speed_den, status->paused ? 1 : 0);
}

void WebPlatform::TellReplaying() {
  const bool replaying = Replaying();
  if (replaying == told_replaying_) return;
  told_replaying_ = replaying;
  BumbaReplayPlaying(replaying ? 1 : 0);
}

void WebPlatform::PumpTones() {
  if (sound_held_) return;  // a replay's viewer stands still or seeks: the tones wait
  for (const page::ScheduledTone& tone : tone_schedule_.Pump(tones_, ToneClock())) {
    BumbaTone(static_cast<int>(tone.entry.frequency_hz), static_cast<int>(tone.entry.ticks),
              static_cast<double>(tone.start_ns) / 1e6, static_cast<double>(tone.end_ns) / 1e6);
  }
}

void WebPlatform::Nap(Nanoseconds until_ns) {
  // The tone timer is woken when its next entry falls due, a held gamepad direction when its
  // repeat does, and the game when a line waits to be said, whatever the sleep is for.
  Nanoseconds wake = until_ns;
  if (pad_.next_repeat_ns() >= 0) wake = std::min(wake, pad_.next_repeat_ns());
  SpeakWhenDue();
  if (const std::optional<Nanoseconds> said = describer_.due_ns()) wake = std::min(wake, *said);
  const Nanoseconds tone_due = tone_schedule_.next_due_ns();
  if (tone_due >= 0 && (tones_.size() > 0 || tone_schedule_.busy(ToneClock()))) {
    wake = std::min(wake, Now() + (tone_due - ToneClock()));
  }
  const Nanoseconds remaining = std::max<Nanoseconds>(0, wake - Now());
  BumbaSleep(static_cast<double>(remaining) / 1e6);
  TakeEvents();
  PumpTones();
  SpeakWhenDue();
}

void WebPlatform::Speak(const std::string& line) { BumbaSpeak(line.data(), static_cast<int>(line.size())); }

void WebPlatform::SpeakWhenDue() {
  if (const std::optional<std::string> line = describer_.SayWhenDue(Now())) Speak(*line);
}

void WebPlatform::SleepUntil(Nanoseconds until_ns) {
  // A freeze of the player's in between moves the end on by as long as it lasted.
  const Nanoseconds frozen_at_start = FrozenSoFar();
  for (Nanoseconds end = until_ns; Now() < end; end = until_ns + FrozenSoFar() - frozen_at_start) Nap(end);
}

void WebPlatform::Show(const Display& display) {
  std::array<int, 2> size{};
  BumbaCanvasSize(size.data());
  if (size[0] != canvas_w_ || size[1] != canvas_h_) {
    canvas_w_ = size[0];
    canvas_h_ = size[1];
    canvas_.reset(
        new std::uint32_t[static_cast<std::size_t>(canvas_w_) * static_cast<std::size_t>(canvas_h_)]);
    redraw_ = true;
  }
  display.ShownIndices(*indices_);
  const frontend::HostColours colours = frontend::PaletteColours(display.palette(), kCanvasLayout);
  const frontend::ScaleTarget target{canvas_.get(), canvas_w_, canvas_h_, canvas_w_};
  const std::vector<frontend::PixelRect> rects =
      scaler_.Scale(*indices_, colours, kCanvasLayout.opaque_bits, target,
                    redraw_ ? frontend::Redraw::kEverything : frontend::Redraw::kChangedRows);
  redraw_ = false;
  const frontend::PixelRect& box = scaler_.box();
  BumbaPresent(canvas_.get(), canvas_w_, canvas_h_, reinterpret_cast<const int*>(rects.data()),
               static_cast<int>(rects.size()), box.x, box.y, box.w, box.h);
  shown_->Take(display);
  pacer_.Presented(Now());
}

void WebPlatform::SaveScreenshot() {
  if (display_ == nullptr) return;
  display_->ShownIndices(*indices_);
  const frontend::HostColours colours = frontend::PaletteColours(display_->palette(), kCanvasLayout);
  std::vector<std::uint32_t> picture(indices_->size());
  std::transform(indices_->begin(), indices_->end(), picture.begin(),
                 [&](std::uint8_t i) { return colours[i]; });
  BumbaScreenshot(picture.data(), kScreenWidth, kScreenHeight);
}

void WebPlatform::HoldGame(bool held) { BumbaHold(held ? 1 : 0); }

}  // namespace bumba::web
