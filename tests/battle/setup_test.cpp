// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "battle/battle.h"
#include "battle/battle_rig.h"
#include "services/random.h"

namespace bumba::testing {
namespace {

// The generator's rule, written out again so the test does not lean on the code it checks.
std::uint32_t NextState(std::uint32_t state) {
  // The product can reach about 2.8e14, so it is formed in 64 bits before the modulus 2^24 brings
  // it back to 0 to 16777215.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * 16598013U + 12820163U) % 16777216U);
}
float WholeOf320(std::uint32_t state) {
  // Scales the state to a whole number from 0 to 319, cutting the fraction: 8388608, half the
  // range, gives 160. The product can pass 2^32, so 32-bit arithmetic would wrap and give a wrong
  // quotient.
  const std::uint64_t whole = state * 320ULL / 16777216ULL;
  return static_cast<float>(whole);
}
// The placement rule restated: 5 with a shift of 80 becomes 85, 266 stays, 275 becomes 225. The
// target uses 80, the mine and the bystander 70.
float Adjusted(float r, float near_shift) {
  if (r <= 66) return r + near_shift;
  if (r >= 275) return r - 50;
  return r;
}

TEST(StartBattle, WorkedExampleAtTwelveHundredHoursAndAHalf) {
  BattleRig rig;
  rig.platform.inner.SetTimeOfDay({12, 0, 0, 50});
  rig.state.battle.AngleDeg = 33;
  rig.state.battle.Speed = 250;
  rig.services.display.FillBox(100, 100, 110, 110, 9);  // must be gone after the set-up

  EXPECT_EQ(rig.Run(ScreenId::kStartBattle), ScreenId::kBattlefield);

  // Reseed(43200.5) gives 0x58F500; the first draw 13418435 makes 79 passes of four draws.
  std::uint32_t state = NextState(0x58F500U);
  // 13418435 / 16777216 is about 0.7998, which times 100 and cut to a whole number gives the 79
  // passes.
  ASSERT_EQ(state, 13418435U);
  EXPECT_EQ(rig.state.battle.ShuffleCount, 79);
  std::array<float, 3> last{};
  for (int pass = 0; pass < 79; ++pass) {
    // Order matters: target, mine, bystander. Each pass overwrites the one before, so only the
    // last pass decides the positions.
    for (float& drawn : last) drawn = WholeOf320(state = NextState(state));
    // The fourth draw of a pass is not used for these positions, but it must be taken, or the
    // later passes would be out of step.
    state = NextState(state);
    if (pass == 0) {
      EXPECT_EQ(last, (std::array<float, 3>{5, 266, 133}));
    }
  }
  EXPECT_EQ(rig.services.random().state(), state);  // exactly 1 + 4 x 79 draws
  const BattleState& battle = rig.state.battle;
  EXPECT_EQ(battle.TargetX, Adjusted(last[0], 80));
  EXPECT_EQ(battle.MineX, Adjusted(last[1], 70));
  EXPECT_EQ(battle.BystanderX, Adjusted(last[2], 70));

  EXPECT_EQ(battle.Shots, 5);
  EXPECT_EQ(battle.TankX, 20);
  EXPECT_EQ(battle.GroundY, 149);
  EXPECT_EQ(battle.AngleDeg, 33);  // aim carries over from the last battle
  EXPECT_EQ(battle.Speed, 250);
  EXPECT_EQ(battle.BlastRadius, 10);
  EXPECT_EQ(rig.pixel(105, 105), 0);
}

// MineArmed passes through the set-up unchanged, while Shots becomes 5 whatever was left over.
TEST(StartBattle, DoesNotRearmTheMineOrRefillFromTheOldCount) {
  BattleRig rig;
  rig.state.battle.MineArmed = 0;
  rig.state.battle.Shots = 2;
  rig.Run(ScreenId::kStartBattle);
  EXPECT_EQ(rig.state.battle.MineArmed, 0);
  EXPECT_EQ(rig.state.battle.Shots, 5);
}

// A clock reading from which the generator's next battle makes no placement pass.
TimeOfDay ClockWithoutPasses(const RandomGenerator& from) {
  // Tries each hundredth of a second of a day, 24 x 3600 x 100 of them.
  for (int n = 0; n < 8'640'000; ++n) {
    // A copy for each try, so the search never advances the caller's generator and starts from the
    // same state each time.
    RandomGenerator trial = from;
    trial.Reseed(static_cast<float>(n) / 100.0F);
    // A first draw below 0.01 gives a pass count of 0. The fields are cut from n: 4320050 becomes
    // 12:00:00.50.
    if (trial.RandomUnit() * 100.0 < 1.0) return {n / 360000, n / 6000 % 60, n / 100 % 60, n % 100};
  }
  ADD_FAILURE() << "no clock reading gives zero passes";
  return {};
}

TEST(StartBattle, ZeroPassesInTheFirstBattleStandsEverythingNearTheNearFence) {
  BattleRig rig;
  rig.platform.inner.SetTimeOfDay(ClockWithoutPasses(RandomGenerator{}));
  rig.Run(ScreenId::kStartBattle);
  ASSERT_EQ(rig.state.battle.ShuffleCount, 0);
  // With no pass nothing is drawn; 80 and 70 are what the near shifts make of a position of 0.
  EXPECT_EQ(rig.state.battle.TargetX, 80);
  EXPECT_EQ(rig.state.battle.MineX, 70);
  EXPECT_EQ(rig.state.battle.BystanderX, 70);
}

TEST(StartBattle, ZeroPassesInALaterBattleKeepsThePreviousPositions) {
  BattleRig rig;
  rig.platform.inner.SetTimeOfDay({12, 0, 0, 50});
  rig.Run(ScreenId::kStartBattle);
  const BattleState before = rig.state.battle;
  // Had the first battle also ended at 80, keeping the old position would look the same as
  // starting afresh.
  ASSERT_NE(before.TargetX, 80);

  // The search must come after the first battle, because it has to start from the generator state
  // which that battle left behind.
  rig.platform.inner.SetTimeOfDay(ClockWithoutPasses(rig.services.random()));
  rig.Run(ScreenId::kStartBattle);
  ASSERT_EQ(rig.state.battle.ShuffleCount, 0);
  EXPECT_EQ(rig.state.battle.TargetX, before.TargetX);
  EXPECT_EQ(rig.state.battle.MineX, before.MineX);
  EXPECT_EQ(rig.state.battle.BystanderX, before.BystanderX);
}

struct FenceCase {
  float drawn;
  float near_shift;
  float placed;
};

TEST(KeepBetweenFences, MovesOnlyValuesOutside67To274) {
  constexpr std::array<FenceCase, 10> kCases = {{
      {0, 80, 80},
      {66, 80, 146},
      {67, 80, 67},
      {274, 80, 274},
      {275, 80, 225},
      {319, 80, 269},
      {0, 70, 70},
      {66, 70, 136},
      {67, 70, 67},
      {275, 70, 225},
  }};
  for (const FenceCase& c : kCases) {
    EXPECT_EQ(KeepBetweenFences(c.drawn, c.near_shift), c.placed) << c.drawn << " +" << c.near_shift;
    // Applying the rule again changes nothing, because the results land within 67 to 274. That
    // needs a near shift of at least 67, or a drawn 0 would be moved twice.
    EXPECT_EQ(KeepBetweenFences(c.placed, c.near_shift), c.placed) << "a placed value stays";
  }
}

}  // namespace
}  // namespace bumba::testing
