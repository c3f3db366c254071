// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "services/services.h"

namespace bumba {
namespace {

struct ClockCase {
  TimeOfDay time;
  float seconds;
};

class ClockReading : public ::testing::TestWithParam<ClockCase> {};

// N hundredths since midnight, divided by 100 and rounded to the nearest single.
TEST_P(ClockReading, GivesSecondsSinceMidnight) {
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform(keys, tones);
  Services services(platform, keys, tones);
  platform.SetTimeOfDay(GetParam().time);
  EXPECT_EQ(services.ClockSeconds(), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Times, ClockReading,
                         ::testing::Values(ClockCase{{12, 0, 0, 50}, 43200.5F},
                                           ClockCase{{23, 59, 59, 99}, 86399.99F},
                                           ClockCase{{0, 0, 0, 0}, 0.0F}, ClockCase{{0, 0, 0, 1}, 0.01F},
                                           ClockCase{{7, 30, 15, 25}, 27015.25F}));

TEST(Clock, RunsOnWithGameTime) {
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform(keys, tones);
  Services services(platform, keys, tones);
  platform.SetTimeOfDay({12, 0, 0, 50});
  services.Pause(300000);  // one second of pause counts
  EXPECT_EQ(services.ClockSeconds(), 43201.5F);
  services.Pause(2999);  // just short of a hundredth: the clock has not moved
  EXPECT_EQ(services.ClockSeconds(), 43201.5F);
  services.Pause(1);
  EXPECT_EQ(services.ClockSeconds(), 43201.51F);
  // Past midnight the time of day starts again from 0.
  platform.SetTimeOfDay({23, 59, 59, 99});
  services.Pause(3000);
  EXPECT_EQ(services.ClockSeconds(), 0.0F);
  services.Pause(3000);
  EXPECT_EQ(services.ClockSeconds(), 0.01F);
}

}  // namespace
}  // namespace bumba
