// SPDX-License-Identifier: MIT
// What the page's script (library.js) gives the game and takes from it.
#pragma once

#include <cstdint>

namespace bumba::web {

/// The fields of one event from the page's queue, as BumbaNextEvent writes them.
enum EventField : int {
  kEventKind,
  kEventUsage,  // USB HID usage of the key (the position on the keyboard)
  kEventShift,
  kEventCtrl,
  kEventAlt,
  kEventNumLock,
  kEventRepeat,  // 1: the key is held and repeats
  kEventText,    // the character the layout types for it, as a code point; 0 for none
  kEventFields,
};

/// The fields bumba_choices writes.
enum ChoiceField : int {
  kChoiceVolume,
  kChoiceMuted,
  kChoiceRemember,
  kChoiceTank,
  kChoiceShell,
  kChoiceFence,
  kChoiceSound,
  kChoiceFullscreen,  // 1 while the page is in full screen
  kChoiceScaling,     // PortScaling
  kChoiceAspect,      // PortAspect
  kChoicePauseWhenInactive,
  kChoiceFields,
};

/// What an event is. A gamepad button (kEventPadButton) gives the standard mapping's button index
/// in kEventUsage and 1 (pressed) or 0 in kEventShift; the left stick (kEventPadStick) its x and y,
/// each -32767 to 32767, y growing downwards, in those two fields.
enum EventKind : int {
  kEventNone,
  kEventKey,
  kEventScreenshot,
  kEventRedraw,
  kEventPadButton,
  kEventPadStick,
  kEventPadGone,  // the last gamepad was unplugged
  kEventSeek,     // the replay's timeline was tapped or dragged: to kEventUsage ms from its start
};

}  // namespace bumba::web

extern "C" {
/// Sleeps `ms` milliseconds of the page's clock, less if an event comes (the one asynchronous import).
void BumbaSleep(double ms);
/// Takes the oldest waiting event into `fields` (kEventFields ints); 0 when none waits.
int BumbaNextEvent(int* fields);
/// The clock tones are scheduled on, in milliseconds: the audio clock once sound runs.
double BumbaToneClockMs();
/// Plays a tone entry from `start_ms` to `end_ms` of that clock (frequency 0: silence).
void BumbaTone(int frequency_hz, int ticks, double start_ms, double end_ms);
/// The canvas's size in device pixels, into `size` (width, height).
void BumbaCanvasSize(int* size);
/// Copies `count` rectangles (x, y, w, h) of a `width` x `height` RGBA picture to the canvas;
/// (box_x, box_y, box_w, box_h) is where the game's 4:3 picture lies in it.
void BumbaPresent(const std::uint32_t* pixels, int width, int height, const int* rects, int count, int box_x,
                  int box_y, int box_w, int box_h);
/// Offers a `width` x `height` RGBA picture as a PNG download.
void BumbaScreenshot(const std::uint32_t* pixels, int width, int height);
/// The local time of day in hundredths of a second since midnight.
int BumbaLocalHundredths();
/// 1 when the page asks for the game's texts in English, 0 for Russian.
int BumbaEnglish();
/// The held-key rule, for the buttons the page repeats itself (its on-screen pad): the first
/// repeat `delay_ms` after the press, then one every `period_ms`.
void BumbaKeyRepeat(int delay_ms, int period_ms);
/// A gamepad's Start: the page freezes the game and its sound until Start (or Pause) comes again.
void BumbaFreeze();
/// The game's own menu opened (1) or closed (0): the page holds the sound where it stands meanwhile.
void BumbaHold(int held);
/// How long the player has kept the game frozen so far, in milliseconds of the page's clock.
double BumbaFrozenMs();
/// What the page kept of the game's menu and Settings screen, into `fields` (kChoiceFields ints):
/// volume, muted, remember the settings, then tank, shell, fence and sound (0 for none kept), full
/// screen, the picture's scaling and aspect, whether the game freezes while the page is hidden or
/// without the focus; a value the page could not read is -1. The game checks them.
void BumbaChoices(int* fields);
/// A choice was made in the game's menu: the page plays at `volume` (0-100) unless `muted`, goes
/// into or out of full screen, freezes the game while it is hidden or without the focus when
/// `freeze_inactive`, and keeps them, with whether the settings are remembered, the language and
/// the picture's scaling and aspect, for the next visit.
void BumbaChoose(int volume, int muted, int remember, int english, int fullscreen, int scaling, int aspect,
                 int freeze_inactive);
/// The Settings screen's choices to keep for the next visit.
void BumbaKeepSettings(int tank, int shell, int fence, int sound);
/// The game has ended with `status`.
void BumbaEnded(int status);
/// The game stopped on an error; `message` says which.
void BumbaFailed(const char* message);
/// 1 while the page is still reading the recording it was given to play (BumbaSleep is woken when
/// it is done), else 0.
int BumbaReplayWaiting();
/// The length in bytes of the recording to play; 0 for none.
int BumbaReplaySize();
/// Copies the recording to play (BumbaReplaySize bytes) to `text`.
void BumbaReplayCopy(char* text);
/// The recording cannot be played; `reason` says why. The game plays without it.
void BumbaReplayRefused(const char* reason);
/// How long the recording to play takes ("3 min 07 s"), said before it plays.
void BumbaReplayLength(const char* length);
/// A replay now plays (1) or has ended (0).
void BumbaReplayPlaying(int playing);
/// The date and time now in UTC, "2026-12-24 12:00:00 UTC", into `text` of `size` bytes.
void BumbaUtcDate(char* text, int size);
/// A shell exploded at (x, y) with this radius: the page keeps a list, as the state report does.
void BumbaExplosion(double x, double y, double radius);
/// The next `length` bytes of the recording of this game, a run script.
void BumbaRecord(const char* text, int length);
/// What the game shows now, in words (`length` bytes of code page 866), each time it changes.
void BumbaDescribe(const char* text, int length);
/// A line of those to say in the page's live region now, at the rate a listener follows.
void BumbaSpeak(const char* text, int length);
/// The game starts (again, for a replay's seek back): its recording and explosions so far are gone.
void BumbaGameStarted();
/// Where a viewed replay stands: its position and length in ms, its speed (num / den), whether it
/// stands still.
void BumbaViewerStatus(double position_ms, double length_ms, int speed_num, int speed_den, int paused);
/// The moments of a viewed replay's shots, `count` of them in ms.
void BumbaViewerShots(const double* shot_ms, int count);
/// A viewed replay's seek landed at `poll` (the picture is shown).
void BumbaViewerLanded(double poll);
}
