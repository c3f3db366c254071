// SPDX-License-Identifier: MIT
#include "shell/screen_checks.h"

#include <string>

#include "services/errors.h"
#include "services/font.h"

namespace bumba::testing {

// Drives one screen from a poll hook that types a key at each settled poll, and reads back tones,
// pixels and text cells for the tests. When the keys run out the hook throws StopRequested, which
// is caught here and becomes an empty result. The hook refers to this call's locals, so it is
// removed before returning. The readers leave the display unchanged, but reading the tones moves
// the platform's time forward.
std::optional<ScreenId> RunScreenWithKeys(GameHarness& harness, ScreenId screen,
                                          const std::vector<KeyCode>& keys,
                                          const std::function<void(std::size_t)>& at_settle) {
  std::size_t next = 0;
  harness.platform.set_poll_hook([&](const Display&) {
    if (!harness.platform.settled()) return;
    if (at_settle) at_settle(next);
    if (next == keys.size()) throw StopRequested(GameHarness::kStoppedByHarness);
    harness.keys.Push(keys[next++]);
  });
  std::optional<ScreenId> result;
  try {
    harness.state.screen = screen;
    result = RunScreen(screen, harness.services, harness.state);
  } catch (const StopRequested&) {
    result.reset();
  }
  harness.platform.set_poll_hook({});
  return result;
}

std::vector<std::uint32_t> FrequenciesHeard(GameHarness& harness) {
  constexpr std::uint64_t kTenSeconds = 10'000ULL * HeadlessPlatform::kUnitsPerMillisecond;
  // Tones are recorded as time passes, so ten seconds are run off before the list is read.
  harness.platform.AdvanceTime(kTenSeconds);
  std::vector<std::uint32_t> heard;
  for (const PlayedTone& tone : harness.played) {
    // Gaps between tones are recorded with frequency 0 and are skipped. The record is not cleared,
    // so a later call returns the earlier tones again.
    if (tone.frequency_hz != 0) heard.push_back(tone.frequency_hz);
  }
  return heard;
}

::testing::AssertionResult ShowsText(const Display& display, int row, int column, std::string_view text,
                                     int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Cyrillic bytes lie above 127 and could be negative as char, which would break the font
    // index.
    const auto code = static_cast<std::uint8_t>(text[i]);
    const Glyph& glyph = Font8x8()[code];
    // Cells count from 1 and are 8 pixels wide, so column 17 starts at x = 128.
    const int left = (column - 1 + static_cast<int>(i)) * 8;
    const int top = (row - 1) * 8;
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        // The highest bit of a glyph row is its leftmost pixel.
        const bool lit = (glyph[static_cast<std::size_t>(dy)] & (0x80u >> dx)) != 0;
        // Unlit pixels must be 0, so remains of an earlier text fail too.
        const int expected = lit ? colour : 0;
        const int actual = display.pixel(left + dx, top + dy);
        if (actual != expected) {
          return ::testing::AssertionFailure()
                 << "character " << i << " (code " << int{code} << ") at row " << row << ", column "
                 << column + static_cast<int>(i) << ": pixel (" << left + dx << ", " << top + dy << ") is "
                 << actual << ", expected " << expected;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsBlack(const Display& display, int x1, int y1, int x2, int y2) {
  // Both corners belong to the rectangle.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (display.pixel(x, y) != 0) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int{display.pixel(x, y)};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::string TextScreenRow(const Display& display, int row, int first, int last) {
  std::string characters;
  for (int column = first; column <= last; ++column) {
    // Only the character is taken, so callers check colours separately.
    characters.push_back(static_cast<char>(display.cell(row, column).character));
  }
  return characters;
}

}  // namespace bumba::testing
