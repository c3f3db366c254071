// SPDX-License-Identifier: MIT
// A seeded random player plays a thousand battles in one process: random settings, random keys
// typed ahead and in flight, F1 and back, Esc out, random clock readings. Whenever the game has
// settled its state must be one the game can be in, and memory must not grow with the battles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/headless/headless_platform.h"
#include "services/errors.h"
#include "services/services.h"
#include "shell/game.h"
#include "shell/game_state.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BUMBA_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BUMBA_SOAK_SANITIZED 1
#endif
#endif
#ifdef BUMBA_SOAK_SANITIZED
// The sanitizer runtimes count the bytes the program holds (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
#include <malloc.h>
#include <windows.h>
// windows.h first: psapi.h builds on it.
#include <psapi.h>
#else
#include <malloc.h>
#include <unistd.h>
#endif

namespace bumba {
namespace {

constexpr int kBattles = 1000;
constexpr int kBattlesBeforeMeasuring = 100;
constexpr std::uint32_t kSeed = 20020707;
constexpr long kMaxPollsBetweenSettles = 2'000'000;  // a flight is a few thousand polls
constexpr int kStoppedBySoak = -7;
// Heap growth allowed from battle 100 to battle 1000; a leak of one small block per battle is more.
constexpr std::size_t kMaxHeapGrowthBytes = std::size_t{16} * 1024;
constexpr std::size_t kMaxResidentGrowthBytes = std::size_t{1024} * 1024;

/// Bytes of heap in use now (the sanitizers' own count under a sanitizer, glibc's otherwise).
std::size_t HeapInUseBytes() {
#ifdef BUMBA_SOAK_SANITIZED
  return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
  // The C library's heap, block by block: the blocks in use.
  std::size_t used = 0;
  _HEAPINFO block{};
  while (_heapwalk(&block) == _HEAPOK) {
    if (block._useflag == _USEDENTRY) used += block._size;
  }
  return used;
#else
  return mallinfo2().uordblks;
#endif
}

/// Resident memory of the process (its working set on Windows, /proc/self/statm elsewhere).
std::size_t ResidentBytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) return 0;
  return counters.WorkingSetSize;
#else
  std::ifstream statm("/proc/self/statm");
  std::size_t size_pages = 0;
  std::size_t resident_pages = 0;
  statm >> size_pages >> resident_pages;
  return resident_pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

bool IsWhole(float value) { return value == static_cast<float>(static_cast<long>(value)); }

/// The screens where a settled game can stand: each waits for a key.
bool IsPollingScreen(ScreenId screen) {
  switch (screen) {
    case ScreenId::kMainMenu:
    case ScreenId::kSettings:
    case ScreenId::kChangeLog:
    case ScreenId::kAiming:
    case ScreenId::kOutOfShells:
    case ScreenId::kBattleHelp: return true;
    default: return false;
  }
}

/// What is wrong with the state of a settled game, or an empty text.
std::string BrokenInvariant(const GameState& state) {
  const BattleState& b = state.battle;
  const GameSettings& s = state.settings;
  std::ostringstream out;
  if (!IsPollingScreen(state.screen)) out << "settled on screen " << static_cast<int>(state.screen) << "; ";
  if (!(b.AngleDeg >= 0 && b.AngleDeg <= 70 && IsWhole(b.AngleDeg))) out << "angle " << b.AngleDeg << "; ";
  if (!(b.Speed >= 0 && b.Speed <= 600 && IsWhole(b.Speed / 10))) out << "speed " << b.Speed << "; ";
  if (!(b.Shots >= 0 && b.Shots <= 5 && IsWhole(b.Shots))) out << "shots " << b.Shots << "; ";
  if (state.screen == ScreenId::kAiming && b.Shots < 1) out << "aiming without a shell; ";
  if (state.screen == ScreenId::kOutOfShells && b.Shots != 0) out << "out of shells with " << b.Shots << "; ";
  if (b.MineArmed != 0 && b.MineArmed != 1) out << "MineArmed " << b.MineArmed << "; ";
  if (b.BlastRadius != 10) out << "BlastRadius " << b.BlastRadius << " between blasts; ";
  if (s.PlayerModel < 1 || s.PlayerModel > 3 || s.ShellType < 1 || s.ShellType > 4 || s.FenceType < 1 ||
      s.FenceType > 3 || s.Sound < 1 || s.Sound > 2) {
    out << "settings " << s.PlayerModel << ' ' << s.ShellType << ' ' << s.FenceType << ' ' << s.Sound << "; ";
  }
  return out.str();
}

/// The random player: at every settle it looks at the screen and types a few keys.
class SoakPlayer {
 public:
  explicit SoakPlayer(std::uint32_t seed) : random_(seed) {
    platform_.set_poll_hook([this](const Display&) { OnPoll(); });
    services_.on_explosion = [this](const ExplosionRecord& blast) {
      ++explosions_;
      if (blast.radius != 10) ++mine_blasts_;
      if (blast.radius != 10 && blast.radius != 20) Fail("blast radius " + std::to_string(blast.radius));
    };
  }

  /// Plays until the battles are done or something is wrong; returns RunGame's result.
  int Play() { return RunGame(services_, state_); }

  int battles() const { return battles_; }
  int mine_blasts() const { return mine_blasts_; }
  long explosions() const { return explosions_; }
  /// How often the game came to `screen` from another screen.
  long visits(ScreenId screen) const { return visits_[static_cast<std::size_t>(screen)]; }
  long settles() const { return settles_; }
  const std::string& failure() const { return failure_; }
  std::size_t heap_at_measuring_start() const { return heap_at_start_; }
  std::size_t resident_at_measuring_start() const { return resident_at_start_; }
  std::size_t heap_at_end() const { return heap_at_end_; }
  std::size_t resident_at_end() const { return resident_at_end_; }

 private:
  void OnPoll() {
    if (++polls_since_settle_ > kMaxPollsBetweenSettles) Fail("the game did not settle");
    CountBattles();
    if (in_flight_polls_ > 0) {
      if (--in_flight_polls_ == 0) keys_.Push(in_flight_key_);
      return;
    }
    if (!platform_.settled() || keys_.size() != 0) return;
    polls_since_settle_ = 0;
    ++settles_;
    if (const std::string broken = BrokenInvariant(state_); !broken.empty()) Fail(broken);
    if (battles_ >= kBattles && state_.screen == ScreenId::kMainMenu) {
      heap_at_end_ = HeapInUseBytes();
      resident_at_end_ = ResidentBytes();
      throw StopRequested(kStoppedBySoak);
    }
    Act();
  }

  void CountBattles() {
    // Set-up and placement never poll: the first poll of a battle is in the aiming loop.
    if (previous_screen_ == ScreenId::kMainMenu && state_.screen == ScreenId::kAiming) {
      ++battles_;
      if (battles_ == kBattlesBeforeMeasuring + 1) {
        heap_at_start_ = HeapInUseBytes();
        resident_at_start_ = ResidentBytes();
      }
    }
    if (previous_screen_ != state_.screen) ++visits_[static_cast<std::size_t>(state_.screen)];
    previous_screen_ = state_.screen;
  }

  [[noreturn]] void Fail(const std::string& what) {
    failure_ = what + " (battle " + std::to_string(battles_) + ", screen " +
               std::to_string(static_cast<int>(state_.screen)) + ")";
    throw StopRequested(kStoppedBySoak);
  }

  void Act() {
    switch (state_.screen) {
      case ScreenId::kMainMenu: return ActInMainMenu();
      case ScreenId::kSettings:
        return TypeOneOf({keys::kUp, keys::kDown, keys::kEnter, Junk()}, keys::kEsc, 0.2);
      case ScreenId::kChangeLog:
        return TypeOneOf({keys::kUp, keys::kDown, keys::kF1, Junk()}, keys::kEsc, 0.4);
      case ScreenId::kAiming: return ActInAiming();
      case ScreenId::kBattleHelp:
        return TypeOneOf({keys::kF1, keys::kEnter, keys::kUp, Junk()}, keys::kEsc, 0.7);
      case ScreenId::kOutOfShells:
        return TypeOneOf({keys::kEsc, keys::kF1, keys::kUp, Junk()}, keys::kEnter, 0.6);
      default: Fail("no key for this screen");
    }
  }

  void ActInMainMenu() {
    // Mostly a battle; now and then the settings or the change log. Esc and the last item would end
    // the program, which the soak does not want.
    const double pick = Chance();
    const float item = pick < 0.8 ? 1.0F : pick < 0.92 ? 2.0F : pick < 0.97 ? 3.0F : 4.0F;
    if (Chance() < 0.1) keys_.Push(Junk());
    for (float at = state_.menus.MainMenuCursor; at < item; ++at) keys_.Push(keys::kDown);
    for (float at = state_.menus.MainMenuCursor; at > item; --at) keys_.Push(keys::kUp);
    if (item == 1) platform_.SetTimeOfDay(RandomTime());
    keys_.Push(keys::kEnter);
  }

  void ActInAiming() {
    const double pick = Chance();
    if (pick < 0.45) {
      // A burst of cursor keys typed ahead; the queue loses what does not fit.
      constexpr std::array kArrows = {keys::kUp, keys::kDown, keys::kLeft, keys::kRight};
      const int count = Between(1, 20);
      const KeyCode arrow = kArrows[static_cast<std::size_t>(Between(0, 3))];
      for (int i = 0; i < count; ++i) {
        keys_.Push(Chance() < 0.8 ? arrow : kArrows[static_cast<std::size_t>(Between(0, 3))]);
      }
    } else if (pick < 0.8) {
      keys_.Push(keys::kEnter);
      if (Chance() < 0.5) {  // a key pressed while the shell flies
        constexpr std::array kInFlight = {keys::kEsc, keys::kF1, keys::kUp, keys::kRight, keys::kEnter};
        in_flight_key_ = kInFlight[static_cast<std::size_t>(Between(0, 4))];
        in_flight_polls_ = Between(1, 600);
      }
    } else if (pick < 0.9) {
      keys_.Push(keys::kF1);
    } else if (pick < 0.95) {
      keys_.Push(keys::kEsc);
    } else {
      keys_.Push(Junk());
    }
  }

  /// Types `leave` with the given chance, otherwise one of `others`.
  void TypeOneOf(std::initializer_list<KeyCode> others, KeyCode leave, double leave_chance) {
    if (Chance() < leave_chance) {
      keys_.Push(leave);
      return;
    }
    keys_.Push(*(others.begin() + Between(0, static_cast<int>(others.size()) - 1)));
  }

  /// A key the game reads and ignores on every screen but the credits.
  KeyCode Junk() {
    if (Chance() < 0.5) return KeyCode::Char(static_cast<std::uint8_t>(Between(32, 126)));
    return KeyCode::Scan(static_cast<std::uint8_t>(Between(0x3B + 1, 0x44)));  // F2-F10
  }

  TimeOfDay RandomTime() { return {Between(0, 23), Between(0, 59), Between(0, 59), Between(0, 99)}; }

  double Chance() { return std::uniform_real_distribution<double>(0, 1)(random_); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  KeyQueue keys_;
  ToneQueue tones_;
  HeadlessPlatform platform_{keys_, tones_};
  Services services_{platform_, keys_, tones_};
  GameState state_;
  std::mt19937 random_;
  ScreenId previous_screen_ = ScreenId::kStartUp;
  KeyCode in_flight_key_{};
  int in_flight_polls_ = 0;
  long polls_since_settle_ = 0;
  long settles_ = 0;
  int battles_ = 0;
  int mine_blasts_ = 0;
  long explosions_ = 0;
  std::array<long, static_cast<std::size_t>(ScreenId::kEnded) + 1> visits_{};
  std::string failure_;
  std::size_t heap_at_start_ = 0;
  std::size_t resident_at_start_ = 0;
  std::size_t heap_at_end_ = 0;
  std::size_t resident_at_end_ = 0;
};

TEST(Soak, AThousandRandomBattlesKeepTheGameWholeAndMemoryFlat) {
  SoakPlayer player(kSeed);
  const int result = player.Play();
  ASSERT_EQ(result, kStoppedBySoak) << "the game ended by itself";
  ASSERT_EQ(player.failure(), "") << "seed " << kSeed;
  EXPECT_EQ(player.battles(), kBattles);
  EXPECT_LE(player.mine_blasts(), 1) << "the mine goes off once per process";
  // The player went everywhere a player can go, or the soak proves less than it claims.
  EXPECT_GT(player.explosions(), kBattles);
  for (const ScreenId screen : {ScreenId::kSettings, ScreenId::kChangeLog, ScreenId::kFlight,
                                ScreenId::kBattleHelp, ScreenId::kOutOfShells}) {
    EXPECT_GT(player.visits(screen), 0) << "screen " << static_cast<int>(screen) << " never reached";
  }
  std::printf("battles %d, explosions %ld, mine blasts %d, settles %ld, help %ld, out of shells %ld\n",
              player.battles(), player.explosions(), player.mine_blasts(), player.settles(),
              player.visits(ScreenId::kBattleHelp), player.visits(ScreenId::kOutOfShells));
  const auto heap_growth =
      static_cast<long long>(player.heap_at_end()) - static_cast<long long>(player.heap_at_measuring_start());
  const auto resident_growth = static_cast<long long>(player.resident_at_end()) -
                               static_cast<long long>(player.resident_at_measuring_start());
  RecordProperty("settles", std::to_string(player.settles()));
  RecordProperty("heap_growth_bytes", std::to_string(heap_growth));
  RecordProperty("resident_growth_bytes", std::to_string(resident_growth));
  EXPECT_LE(heap_growth, static_cast<long long>(kMaxHeapGrowthBytes));
#ifndef BUMBA_SOAK_SANITIZED
  // A sanitizer keeps freed blocks in quarantine, so only a plain build can judge resident memory.
  EXPECT_LE(resident_growth, static_cast<long long>(kMaxResidentGrowthBytes));
#endif
}

}  // namespace
}  // namespace bumba
