// SPDX-License-Identifier: MIT
#include "frontend/held_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "services/key_queue.h"
#include "services/time_base.h"
#include "services/tone_queue.h"
#include "services/tones.h"

namespace bumba::frontend {
namespace {

// The change-log pages: each move plays this beep in the background.
std::vector<ToneEntry> MoveBeep() {
  std::vector<ToneEntry> entries;
  ToneState state;
  InterpretTones("MB L20N30", state, [&](ToneEntry entry) { entries.push_back(entry); });
  return entries;
}

int TicksToMs(std::uint32_t ticks) {
  using Ms = std::chrono::duration<double, std::milli>;
  return static_cast<int>(std::lround(Ms(TimeBase::ToneTicks(ticks)).count()));
}

// A millisecond-by-millisecond model of the change-log pages: key events arrive at given times; the
// game (busy until `busy_until_ms`) turns a page for each key it takes and queues its beep,
// blocking while the tone queue is full; the tone timer plays the entries one after the other.
struct PagesSession {
  struct Event {
    int at_ms;
    bool repeat;
  };
  std::vector<Event> events;
  int release_ms = 0;  // the last key event's time
  int busy_until_ms = 0;
  bool use_rule = true;

  int pages = 0;
  int pages_after_frame = 0;  // pages turned more than one frame (17 ms) after the release
  int beep_entries_played = 0;
  int sound_after_release_ms = 0;

  // A key held from 0 to `release_ms`: the desktop repeats it 25 times a second after 500 ms.
  static PagesSession Held(int release_ms) {
    PagesSession session;
    session.release_ms = release_ms;
    session.events.push_back({0, false});
    for (int at = 500; at < release_ms; at += 40) session.events.push_back({at, true});
    return session;
  }

  void Run() {
    const std::vector<ToneEntry> beep = MoveBeep();
    KeyQueue keys;
    ToneQueue tones;
    std::vector<ToneEntry> unqueued;  // the rest of a beep the game is blocked on
    std::size_t next_event = 0;
    int playing_left_ms = 0;
    for (int now = 0; now < release_ms + 10'000; ++now) {
      for (; next_event < events.size() && events[next_event].at_ms == now; ++next_event) {
        if (!use_rule || DeliversKeyEvent(events[next_event].repeat, {keys.size(), tones.size()})) {
          keys.Push(keys::kDown);  // a full queue loses the key
        }
      }
      while (!unqueued.empty() && tones.Push(unqueued.front())) unqueued.erase(unqueued.begin());
      if (now >= busy_until_ms && unqueued.empty() && keys.Pop()) {
        ++pages;
        if (now > release_ms + 17) ++pages_after_frame;
        for (const ToneEntry& entry : beep) {
          if (!unqueued.empty() || !tones.Push(entry)) unqueued.push_back(entry);
        }
      }
      if (playing_left_ms == 0) {
        if (const auto entry = tones.Pop()) {
          playing_left_ms = TicksToMs(entry->ticks);
          ++beep_entries_played;
        }
      }
      if (playing_left_ms > 0) {
        --playing_left_ms;
        if (now >= release_ms) ++sound_after_release_ms;
      }
    }
  }
};

int BeepMs() {
  int total = 0;
  for (const ToneEntry& entry : MoveBeep()) total += TicksToMs(entry.ticks);
  return total;
}

TEST(HeldKeys, ARepeatReachesTheGameOnlyWhenNothingWaits) {
  struct Case {
    bool repeat{};
    Backlog backlog;
    bool delivered{};
  };
  const Case cases[] = {
      {false, {0, 0}, true}, {false, {14, 38}, true},  // presses: the queue decides
      {true, {0, 0}, true},  {true, {1, 0}, false},    // a key waits
      {true, {0, 1}, false}, {true, {0, 38}, false},   // a tone waits behind the one playing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeliversKeyEvent(c.repeat, c.backlog), c.delivered)
        << c.repeat << " " << c.backlog.keys_waiting << " " << c.backlog.tones_waiting;
  }
}

TEST(HeldKeys, ReleasingAHeldKeyStopsThePagesAtOnceAndTheBeepsWithinAboutOneBeep) {
  ASSERT_GT(BeepMs(), 90);  // the fixture's point: a beep is longer than the 40 ms repeat
  PagesSession held = PagesSession::Held(3000);
  held.Run();
  EXPECT_EQ(held.pages_after_frame, 0);
  EXPECT_LE(held.sound_after_release_ms, 2 * BeepMs());
  EXPECT_GT(held.pages, 15);  // it still moves, at the pace of its beeps

  PagesSession unruled = PagesSession::Held(3000);  // every repeat queued: seconds behind
  unruled.use_rule = false;
  unruled.Run();
  EXPECT_GT(unruled.pages_after_frame, 10);
  EXPECT_GT(unruled.sound_after_release_ms, 1000);
}

TEST(HeldKeys, KeysTypedAheadAreAllPlayedEachWithItsBeep) {
  // Twenty distinct presses while the game is busy for a second: the fifteen places fill, and
  // every key taken later turns its page with its own beep.
  PagesSession typed;
  for (int at = 0; at < 20; ++at) typed.events.push_back({at * 10, false});
  typed.release_ms = 190;
  typed.busy_until_ms = 1000;
  typed.Run();
  EXPECT_EQ(typed.pages, static_cast<int>(KeyQueue::Capacity()));
  EXPECT_EQ(typed.beep_entries_played, static_cast<int>(KeyQueue::Capacity() * MoveBeep().size()));
}

}  // namespace
}  // namespace bumba::frontend
