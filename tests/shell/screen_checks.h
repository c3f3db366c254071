// SPDX-License-Identifier: MIT
#pragma once

// Driving single screens of the game by keys and reading back what they show and play.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/game_harness.h"

namespace bumba::testing {

/// Runs `screen` alone from its entry, typing each key once the screen has settled; `at_settle(i)`
/// runs at each settle before key i and once more after the last. Returns the screen it hands over
/// to, or nothing when it was still waiting for a key after the last one.
std::optional<ScreenId> RunScreenWithKeys(GameHarness& harness, ScreenId screen,
                                          const std::vector<KeyCode>& keys,
                                          const std::function<void(std::size_t)>& at_settle = {});

/// Lets every queued tone play out and returns the frequencies of the sounding entries so far.
std::vector<std::uint32_t> FrequenciesHeard(GameHarness& harness);

/// Passes when the cells from (row, column) on show the code page 866 `text` in `colour` on black,
/// pixel for pixel.
::testing::AssertionResult ShowsText(const Display& display, int row, int column, std::string_view text,
                                     int colour);

/// Passes when every pixel of the rectangle (x1, y1)-(x2, y2) is colour 0.
::testing::AssertionResult IsBlack(const Display& display, int x1, int y1, int x2, int y2);

/// The code page 866 characters of the text screen's row from `first` to `last` column.
std::string TextScreenRow(const Display& display, int row, int first, int last);

inline constexpr std::uint32_t kSelectBeepHz = 196;
inline constexpr std::uint32_t kMoveBeepHz = 349;

}  // namespace bumba::testing
