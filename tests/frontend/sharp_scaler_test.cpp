// SPDX-License-Identifier: MIT
#include "frontend/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace bumba::frontend {
namespace {

// Tests the enlargement of an indexed 320 x 200 picture to a window, from the arithmetic of one
// axis up to whole drawings. AxisTaps gives each output pixel a source pixel and a weight, and
// MixPixels blends two colours by such a weight. The SharpScaler tests draw a Fixture into a
// Picture and compare the result with the source colours or with what those two functions predict.
// A scaler remembers its last drawing, so where one test calls Scale several times, the order of
// the calls decides what each must return.
constexpr std::uint32_t kBlack = 0xFF000000U;

TEST(AxisTaps, WholeFactorsRepeatEachSourcePixelUnmixed) {
  for (const auto& [source, factor] :
       {std::pair{320, 2}, std::pair{200, 3}, std::pair{320, 5}, std::pair{7, 1}}) {
    const std::vector<Tap> taps = AxisTaps(source, source * factor);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(source * factor));
    for (std::size_t i = 0; i < taps.size(); ++i) {
      ASSERT_EQ(taps[i], (Tap{static_cast<int>(i) / factor, kFullWeight}))
          << source << "x" << factor << " @" << i;
    }
  }
}

// A weight below 256 means a mix: that many 256ths of the tap's source and the rest of the next
// one. Row 1 spans 2.4 to 4.8, so it fills output row 3 and has 0.8 of row 4: 204.8, rounded to
// 205.
TEST(AxisTaps, TheRowsOfA480PixelPictureShareOnlyTheirEdges) {
  // 200 rows on 480: 2.4 output rows each. Row 0 has output rows 0 and 1 and 0.4 of row 2.
  const std::vector<Tap> taps = AxisTaps(200, 480);
  const std::vector<Tap> first(taps.begin(), taps.begin() + 6);
  EXPECT_EQ(first, (std::vector<Tap>{{0, 256}, {0, 256}, {0, 102}, {1, 256}, {1, 205}, {2, 256}}));
}

TEST(AxisTaps, EverySourcePixelCoversTheSameShareAndNoneLooksThicker) {
  for (const int source : {200, 320}) {
    for (int output = source; output <= 4 * source + 7; output += 13) {
      const std::vector<Tap> taps = AxisTaps(source, output);
      std::vector<int> coverage(static_cast<std::size_t>(source), 0);  // in 1/256 of an output pixel
      std::vector<int> whole(static_cast<std::size_t>(source), 0);     // output pixels of its own
      int previous = 0;
      // Walks the taps in output order and credits each weight to the source pixels it came from.
      // For 200 on 480, row 0 collects 256 + 256 + 102 = 614 and row 1 collects 154 + 256 + 205 =
      // 615, against a share of 614.4.
      for (const Tap& tap : taps) {
        ASSERT_GE(tap.source, previous);
        ASSERT_LE(tap.source, previous + 1);
        // A mixed tap also reads the next source pixel, so it may not sit on the last one. Failing
        // here also stops the test before the coverage line below writes past the end.
        ASSERT_LT(tap.source + (tap.weight == kFullWeight ? 0 : 1), source);
        previous = tap.source;
        coverage[static_cast<std::size_t>(tap.source)] += tap.weight;
        if (tap.weight == kFullWeight) {
          ++whole[static_cast<std::size_t>(tap.source)];
        } else {
          coverage[static_cast<std::size_t>(tap.source) + 1] += kFullWeight - tap.weight;
        }
      }
      const double share = 256.0 * output / source;
      for (int i = 0; i < source; ++i) {
        // Each of the two edges it may share is rounded to 1/256.
        ASSERT_NEAR(coverage[static_cast<std::size_t>(i)], share, 1.0)
            << source << "->" << output << " @" << i;
      }
      // Pixels of its own may differ by one at most: at a factor of 2.4, row 0 has two and row 1
      // has one.
      const auto [fewest, most] = std::minmax_element(whole.begin(), whole.end());
      ASSERT_LE(*most - *fewest, 1) << source << "->" << output;
    }
  }
}

// At half size the centre of output pixel i lies at (i + 0.5) * 2 = 2i + 1, so pixel 0 takes
// source 1 and pixel 159 takes source 319. Nothing is mixed, and source pixels in between are
// skipped.
TEST(AxisTaps, ShrinkingTakesThePixelUnderEachCentre) {
  const std::vector<Tap> taps = AxisTaps(320, 160);
  ASSERT_EQ(taps.size(), 160U);
  for (std::size_t i = 0; i < taps.size(); ++i) EXPECT_EQ(taps[i], (Tap{static_cast<int>(2 * i + 1), 256}));
  EXPECT_TRUE(AxisTaps(320, 0).empty());
}

TEST(MixPixels, MixesEachEightBitLaneOnItsOwn) {
  struct Case {
    std::uint32_t a, b;
    int weight;
    std::uint32_t mixed;
  };
  const Case cases[] = {
      {0x12345678U, 0x9ABCDEF0U, 256, 0x12345678U}, {0x12345678U, 0x9ABCDEF0U, 0, 0x9ABCDEF0U},
      {0xFFFFFFFFU, 0x00000000U, 128, 0x80808080U},  // no carry from one lane into the next
      {0x00FF00FFU, 0xFF00FF00U, 64, 0xBF40BF40U},   // 63.75 -> 64, 191.25 -> 191
      {0xFF000000U, 0xFF000000U, 77, 0xFF000000U},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MixPixels(c.a, c.b, c.weight), c.mixed) << std::hex << c.a << " " << c.b;
  }
}

TEST(MixRows, GivesMixPixelsOfEveryPairOfBytesAtEveryWeight) {
  // Every pair of byte values in each of the four lanes: the row mix taken bytewise must round
  // exactly as MixPixels does, at each weight a row can have.
  std::vector<std::uint32_t> upper;
  std::vector<std::uint32_t> lower;
  for (std::uint32_t a = 0; a < 256; ++a) {
    for (std::uint32_t b = 0; b < 256; ++b) {
      upper.push_back(a | (b << 8U) | (a << 16U) | (b << 24U));
      lower.push_back(b | (a << 8U) | (((a + b) & 0xFFU) << 16U) | (a << 24U));
    }
  }
  std::vector<std::uint32_t> mixed(upper.size());
  for (int weight = 1; weight < kFullWeight; ++weight) {
    MixRows(upper.data(), lower.data(), mixed.data(), mixed.size(), weight);
    for (std::size_t i = 0; i < mixed.size(); ++i) {
      ASSERT_EQ(mixed[i], MixPixels(upper[i], lower[i], weight)) << "weight " << weight << ", pair " << i;
    }
  }
}

// A picture with a different index at every place and colours that tell the indices apart.
struct Fixture {
  std::unique_ptr<PixelBuffer> indices = std::make_unique<PixelBuffer>();
  HostColours colours{};

  Fixture() {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      // The low byte is 7 * i modulo 256, which differs for any two indices below 256 because 7 is
      // odd. For large i the product carries into bit 24, where the OR with kBlack absorbs it: 255
      // gives 0xFF0203F9.
      colours[i] = kBlack | static_cast<std::uint32_t>(i * 0x010307U);
    }
    // The cast wraps at 256, so indices recur across the picture, but a neighbour across differs
    // by 7 and one below by 3. A drawing shifted by a single pixel therefore shows.
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        (*indices)[y * kScreenWidth + x] = static_cast<std::uint8_t>(x * 7 + y * 3);
      }
    }
  }
  [[nodiscard]] std::uint32_t Source(int x, int y) const { return colours[(*indices)[y * kScreenWidth + x]]; }
};

struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
  // The fill has a top byte of 0x12 while the fixture's colours and kBlack have 0xFF, so a pixel
  // that was never drawn cannot pass for a drawn one.
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0x12345678U) {}
  // The target points into this object's own vector, so the Picture must outlive its use. The
  // second width is the row stride, in pixels: rows lie end to end, as At reads them.
  [[nodiscard]] ScaleTarget Target() { return {pixels.data(), width, height, width}; }
  [[nodiscard]] std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

TEST(SharpScaler, WholeFactorsBothWaysCopyEverySourcePixelExactly) {
  // 1600 x 1200 is 320 x 5 by 200 x 6: a 5 x 6 block for each pixel, nothing mixed.
  const Fixture fixture;
  Picture picture(1600, 1200);
  SharpScaler scaler;
  // A new scaler has drawn nothing yet, so even kChangedRows must report the whole target.
  EXPECT_EQ(scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows),
            (std::vector<PixelRect>{{0, 0, 1600, 1200}}));
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) ASSERT_EQ(picture.At(x, y), fixture.Source(x / 5, y / 6)) << x << "," << y;
  }
}

TEST(SharpScaler, LetterboxesInBlackAndKeepsTheSourceColumnsSharp) {
  // 1000 x 480: a 640 x 480 box from x 180; across a factor of 2, down 2.4 with mixed edge rows.
  const Fixture fixture;
  Picture picture(1000, 480);
  SharpScaler scaler;
  scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows);
  EXPECT_EQ(scaler.box(), (PixelRect{180, 0, 640, 480}));
  const std::vector<Tap> rows = AxisTaps(200, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 180; ++x) ASSERT_EQ(picture.At(x, y), kBlack);
    for (int x = 820; x < 1000; ++x) ASSERT_EQ(picture.At(x, y), kBlack);
    const Tap& tap = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t upper = fixture.Source(x / 2, tap.source);
      const std::uint32_t expected =
          tap.weight == kFullWeight ? upper
                                    : MixPixels(upper, fixture.Source(x / 2, tap.source + 1), tap.weight);
      ASSERT_EQ(picture.At(180 + x, y), expected) << x << "," << y;
    }
  }
  // Each source row's middle output row is its own colour, unmixed: a picture sampled at the
  // centres of its 320 x 200 cells is the source itself.
  for (int y = 0; y < 200; ++y) {
    // A row is 2.4 output rows high, so the output row holding its centre lies wholly inside it:
    // row 0 has its centre at 1.2 and uses output row 1, row 1 at 3.6 and uses row 3.
    const int out_y = static_cast<int>((y + 0.5) * 480 / 200);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(picture.At(180 + 2 * x, out_y), fixture.Source(x, y));
  }
}

TEST(SharpScaler, WholeMultiplesMakeEveryPixelAnExactBlock) {
  // 1279 x 1024 at 4:3 in whole multiples: each game pixel 3 wide and 4 tall, black round it.
  const Fixture fixture;
  Picture picture(1279, 1024);
  SharpScaler scaler;
  scaler.set_fit({PortScaling::kWhole, PortAspect::kFourThree});
  scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows);
  const PixelRect box = scaler.box();
  ASSERT_EQ(box, (PixelRect{159, 112, 960, 800}));
  for (int y = 0; y < 1024; ++y) {
    for (int x = 0; x < 1279; ++x) {
      const bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
      const std::uint32_t expected = inside ? fixture.Source((x - box.x) / 3, (y - box.y) / 4) : kBlack;
      ASSERT_EQ(picture.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST(SharpScaler, RedrawsOnlyTheRowsOfWhatChangedAndEndsAsAFreshDrawing) {
  Fixture fixture;
  Picture picture(777, 555);  // neither factor whole
  SharpScaler scaler;
  ASSERT_EQ(
      scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows).size(),
      1U);
  EXPECT_TRUE(scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows)
                  .empty());

  // A shell's pixel on row 100 and the status line's rows 3-4.
  (*fixture.indices)[100 * kScreenWidth + 50] ^= 0x55;
  (*fixture.indices)[3 * kScreenWidth + 300] ^= 0x55;
  (*fixture.indices)[4 * kScreenWidth + 0] ^= 0x55;
  const std::vector<PixelRect> rects =
      scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows);
  const PixelRect box = scaler.box();
  const std::vector<Tap> rows = AxisTaps(200, box.h);
  // A mixed output row depends on two source rows, so it must be redrawn when either changes.
  // Testing tap.source alone would miss the upper edge row of each changed row.
  const auto touches = [&](int out_y, int row) {
    const Tap& tap = rows[static_cast<std::size_t>(out_y)];
    return tap.source == row || (tap.weight != kFullWeight && tap.source + 1 == row);
  };
  std::vector<PixelRect> expected;
  // Builds the expected rectangles by joining adjoining output rows, each across the full box
  // width. With a box 555 high a source row is 2.775 output rows, so rows 3 and 4 together touch
  // output rows 8 to 13 and row 100 touches 277 to 280: two rectangles.
  for (int y = 0; y < box.h; ++y) {
    if (!touches(y, 100) && !touches(y, 3) && !touches(y, 4)) continue;
    if (!expected.empty() && expected.back().y + expected.back().h == box.y + y) {
      ++expected.back().h;
    } else {
      expected.push_back({box.x, box.y + y, box.w, 1});
    }
  }
  EXPECT_EQ(rects, expected);
  ASSERT_EQ(expected.size(), 2U);

  Picture fresh(777, 555);
  SharpScaler fresh_scaler;
  fresh_scaler.Scale(*fixture.indices, fixture.colours, kBlack, fresh.Target(), Redraw::kChangedRows);
  EXPECT_EQ(picture.pixels, fresh.pixels);
}

TEST(SharpScaler, DrawsEverythingWhenTheTargetOrTheColoursAreNew) {
  Fixture fixture;
  Picture picture(640, 480);
  SharpScaler scaler;
  scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows);
  const std::vector<PixelRect> whole{{0, 0, 640, 480}};
  EXPECT_EQ(scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kEverything),
            whole);  // exposed

  // Flips the colour of the index at the top left and keeps its alpha. No index changes, so
  // comparing indices alone would find nothing to redraw.
  fixture.colours[(*fixture.indices)[0]] ^= 0x00FFFFFFU;
  EXPECT_EQ(scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows),
            whole);
  EXPECT_EQ(picture.At(0, 0), fixture.Source(0, 0));

  Picture larger(1280, 1024);  // a resize: a new box, bars above and below
  EXPECT_EQ(scaler.Scale(*fixture.indices, fixture.colours, kBlack, larger.Target(), Redraw::kChangedRows),
            (std::vector<PixelRect>{{0, 0, 1280, 1024}}));
  // 1280 across gives a height of 960, which leaves (1024 - 960) / 2 = 32 rows for each bar. The
  // rectangle returned above covers the bars too, while box() is the picture alone.
  EXPECT_EQ(scaler.box(), (PixelRect{0, 32, 1280, 960}));
  EXPECT_EQ(larger.At(5, 31), kBlack);
  EXPECT_EQ(larger.At(5, 32), fixture.Source(1, 0));
  EXPECT_EQ(larger.At(1279, 1023), kBlack);
}

// Every pixel of the box as the taps make it, each output pixel mixed from its source pixels anew.
void ExpectStretched(const Picture& picture, const PixelRect& box, const Fixture& fixture, const char* when) {
  const std::vector<Tap> columns = AxisTaps(kScreenWidth, box.w);
  const std::vector<Tap> rows = AxisTaps(kScreenHeight, box.h);
  const auto across = [&](int row, int x) {
    const Tap& tap = columns[static_cast<std::size_t>(x)];
    const std::uint32_t left = fixture.Source(tap.source, row);
    return tap.weight == kFullWeight ? left
                                     : MixPixels(left, fixture.Source(tap.source + 1, row), tap.weight);
  };
  for (int y = 0; y < box.h; ++y) {
    const Tap& tap = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < box.w; ++x) {
      const std::uint32_t upper = across(tap.source, x);
      const std::uint32_t expected =
          tap.weight == kFullWeight ? upper : MixPixels(upper, across(tap.source + 1, x), tap.weight);
      ASSERT_EQ(picture.At(box.x + x, box.y + y), expected) << when << ": " << x << "," << y;
    }
  }
}

TEST(SharpScaler, RowsLikeTheOneAboveComeOutAsIfEachWereStretchedAlone) {
  // Runs of rows alike (a plain background), in a box stretched by no whole factor either way.
  Fixture fixture;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      (*fixture.indices)[y * kScreenWidth + x] = static_cast<std::uint8_t>(x * 7 + (y / 5) * 3);
    }
  }
  Picture picture(777, 555);
  SharpScaler scaler;
  scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows);
  ExpectStretched(picture, scaler.box(), fixture, "first drawn");
  // Then a row of a run made unlike the one above (and so the one below unlike it), and a row
  // unlike the one above made like it, drawn again where they changed.
  (*fixture.indices)[12 * kScreenWidth + 40] ^= 0x55;
  constexpr std::ptrdiff_t kRow = kScreenWidth;
  std::copy_n(fixture.indices->begin() + 99 * kRow, kScreenWidth, fixture.indices->begin() + 100 * kRow);
  scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows);
  ExpectStretched(picture, scaler.box(), fixture, "rows changed");
  // And back again.
  (*fixture.indices)[12 * kScreenWidth + 40] ^= 0x55;
  scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows);
  ExpectStretched(picture, scaler.box(), fixture, "the row changed back");
}

TEST(SharpScaler, AWindowTooSmallForThePictureStillGetsAllOfIt) {
  const Fixture fixture;
  Picture picture(160, 120);
  SharpScaler scaler;
  scaler.Scale(*fixture.indices, fixture.colours, kBlack, picture.Target(), Redraw::kChangedRows);
  // Output pixel 0 has its centre at source 1.0 across and 0.83 down, hence (1, 0). The last one
  // lands at 319.0 and 199.2, so the far corner is still reached.
  EXPECT_EQ(picture.At(0, 0), fixture.Source(1, 0));
  EXPECT_EQ(picture.At(159, 119), fixture.Source(319, 199));
  Picture nothing(0, 0);
  EXPECT_TRUE(scaler.Scale(*fixture.indices, fixture.colours, kBlack, nothing.Target(), Redraw::kChangedRows)
                  .empty());
}

}  // namespace
}  // namespace bumba::frontend
