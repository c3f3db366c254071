// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "services/platform.h"

namespace bumba {

/// A platform that passes every call on to another one: the base of the wrappers that change or
/// watch a few of them (recording, replaying, a test's record of pauses).
class ForwardingPlatform : public Platform {
 public:
  /// Passes every call on to `inner`, which outlives this.
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  // The platform calls, as services/platform.h documents them.
  void BeforePoll(const Display& display) override { inner_.BeforePoll(display); }
  void Pause(std::uint32_t counts, const Display& display) override { inner_.Pause(counts, display); }
  void TonesQueued() override { inner_.TonesQueued(); }
  void WaitForToneRoom() override { inner_.WaitForToneRoom(); }
  void WaitForTonesPlayed() override { inner_.WaitForTonesPlayed(); }
  TimeOfDay LocalTime() override { return inner_.LocalTime(); }
  void HoldGame(bool held) override { inner_.HoldGame(held); }

 protected:
  Platform& inner_;  // NOLINT(cppcoreguidelines-non-private-member-variables-in-classes)
};

}  // namespace bumba
