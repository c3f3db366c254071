// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless_platform.h"
#include "services/services.h"

namespace bumba {
namespace {

struct ClockCase {
  TimeOfDay time;
  float seconds;
};

/// "12:00:00.50" as "At12h00m00s50".
std::string ClockName(const TimeOfDay& time) {
  char name[32];
  std::snprintf(name, sizeof name, "At%02dh%02dm%02ds%02d", time.hours, time.minutes, time.seconds,
                time.hundredths);
  return name;
}

void PrintTo(const ClockCase& c, std::ostream* out) { *out << ClockName(c.time) << " -> " << c.seconds; }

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
                                           ClockCase{{7, 30, 15, 25}, 27015.25F}),
                         [](const ::testing::TestParamInfo<ClockCase>& clock) {
                           return ClockName(clock.param.time);
                         });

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
