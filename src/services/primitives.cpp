// SPDX-License-Identifier: MIT
// Lines, points, circles and arcs of the graphics screen.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "services/display.h"
#include "services/errors.h"
#include "services/numbers.h"
#include "services/raster.h"

namespace bumba {
namespace {

// Beyond this radius no point of a circle around a 16-bit centre can land on the screen: the
// points near the axes are at least R/sqrt(2) away from the centre on one axis, and more than
// 0.8 of that vertically. Such circles are skipped rather than walked.
constexpr std::int32_t kUnreachableRadius = 1 << 17;

constexpr float kOneOverSqrt2 = 0.70710677F;
constexpr float kFourOverPi = 1.2732395F;
constexpr float kTwoPi = 6.2831855F;  // the float nearest 2 pi

/// Vertical distances are drawn 213/256 as long so the circle looks round on a 4:3 screen.
constexpr std::int64_t Flatten(std::int64_t v) { return (213 * v + 128) / 256; }

/// One point of the midpoint circle with its position along the circle (in eighths of 2O).
struct CirclePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t position = 0;
};

/// Walks the flattened midpoint circle, handing each of the eight points of every step, in the
/// game's order, to `visit`. `eighth` is the arc length O of one eighth of the circle.
template <typename Visit>
void WalkCircle(std::int64_t cx, std::int64_t cy, std::int64_t radius, std::int64_t eighth, Visit visit) {
  std::int64_t a = 0, b = radius, d = 1 - radius;
  const std::int64_t o = eighth;
  while (true) {
    const std::int64_t sa = Flatten(a), sb = Flatten(b);
    const std::array<CirclePoint, 8> points = {{{cx + b, cy - sa, a},
                                                {cx - a, cy - sb, 2 * o + a},
                                                {cx - b, cy + sa, 4 * o + a},
                                                {cx + a, cy + sb, 6 * o + a},
                                                {cx + a, cy - sb, 2 * o - a},
                                                {cx - b, cy - sa, 4 * o - a},
                                                {cx - a, cy + sb, 6 * o - a},
                                                {cx + b, cy + sa, 8 * o - a}}};
    for (const CirclePoint& point : points) visit(point);
    if (a >= b) return;
    if (d >= 0) {
      d += 2 * (a - b) + 5;
      --b;
    } else {
      d += 2 * a + 3;
    }
    ++a;
  }
}

void SetIfOnScreen(Display& display, std::int64_t x, std::int64_t y, std::uint8_t colour) {
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
    display.SetPixel(static_cast<int>(x), static_cast<int>(y), colour);
  }
}

/// The radius as a whole number; a negative radius is an illegal call.
std::int32_t WholeRadius(float radius) {
  if (radius < 0.0F) throw IllegalFunctionCall();
  return RoundHalfEven(radius);
}

/// The position along the circle of the angle t: which eighth it falls in, then how far into it.
std::int64_t ArcPosition(float angle_rad, std::int32_t radius, std::int32_t eighth) {
  const float t = std::fabs(angle_rad);  // a negative angle is taken by its size
  const auto octant = static_cast<int>(t * kFourOverPi);
  const float r = static_cast<float>(radius);
  const float o = static_cast<float>(eighth);
  const float along_sin = r * std::fabs(std::sin(t));
  const float along_cos = r * std::fabs(std::cos(t));
  float position = 8 * o;
  switch (octant) {
    case 0: position = along_sin; break;
    case 1: position = 2 * o - along_cos; break;
    case 2: position = 2 * o + along_cos; break;
    case 3: position = 4 * o - along_sin; break;
    case 4: position = 4 * o + along_sin; break;
    case 5: position = 6 * o - along_cos; break;
    case 6: position = 6 * o + along_cos; break;
    case 7: position = 8 * o - along_sin; break;
    default: break;
  }
  return RoundHalfEven(position);
}

void RequireArcAngle(float angle_rad) {
  if (!(std::fabs(angle_rad) <= kTwoPi)) throw IllegalFunctionCall();
}

Pen PenAt(std::int16_t x, std::int16_t y) { return Pen{x, y}; }

}  // namespace

namespace raster {

void DrawClippedLine(Display& display, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t steps = x_major ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor_span = x_major ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major_start = x_major ? x1 : y1;
  const std::int64_t minor_start = x_major ? y1 : x1;
  const std::int64_t major_limit = (x_major ? kScreenWidth : kScreenHeight) - 1;
  // Only the steps whose major coordinate lies on the screen are walked.
  std::int64_t first = major_sign > 0 ? -major_start : major_start - major_limit;
  std::int64_t last = major_sign > 0 ? major_limit - major_start : major_start;
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, steps);
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t minor_offset = steps == 0 ? 0 : (2 * i * minor_span + steps) / (2 * steps);
    const std::int64_t major = major_start + major_sign * i;
    const std::int64_t minor = minor_start + minor_sign * minor_offset;
    if (x_major) {
      SetIfOnScreen(display, major, minor, colour);
    } else {
      SetIfOnScreen(display, minor, major, colour);
    }
  }
}

}  // namespace raster

void Display::DrawLine(float x1, float y1, float x2, float y2, float colour) {
  RequireGraphics();
  const std::int16_t from_x = ToCoordinate(x1), from_y = ToCoordinate(y1);
  const std::int16_t to_x = ToCoordinate(x2), to_y = ToCoordinate(y2);
  const std::uint8_t paint = ToColour(colour);
  Touch();
  raster::DrawClippedLine(*this, from_x, from_y, to_x, to_y, paint);
  pen_ = PenAt(to_x, to_y);
  drawing_colour_ = paint;
}

void Display::PlotPoint(float x, float y, float colour) {
  RequireGraphics();
  const std::int16_t px = ToCoordinate(x), py = ToCoordinate(y);
  const std::uint8_t paint = ToColour(colour);
  Touch();
  SetPixel(px, py, paint);
  pen_ = PenAt(px, py);
  drawing_colour_ = paint;
}

void Display::PlotBackground(float x, float y) { PlotPoint(x, y, 0.0F); }

void Display::DrawCircle(float x, float y, float radius, float colour) {
  RequireGraphics();
  const std::int16_t cx = ToCoordinate(x), cy = ToCoordinate(y);
  const std::int32_t whole_radius = WholeRadius(radius);
  const std::uint8_t paint = ToColour(colour);
  Touch();
  if (whole_radius <= kUnreachableRadius) {
    WalkCircle(cx, cy, whole_radius, 0, [&](const CirclePoint& p) { SetIfOnScreen(*this, p.x, p.y, paint); });
  }
  pen_ = PenAt(cx, cy);
  drawing_colour_ = paint;
}

void Display::DrawArc(float x, float y, float radius, float colour, float start_rad, float end_rad) {
  RequireGraphics();
  const std::int16_t cx = ToCoordinate(x), cy = ToCoordinate(y);
  const std::int32_t whole_radius = WholeRadius(radius);
  RequireArcAngle(start_rad);
  RequireArcAngle(end_rad);
  const std::uint8_t paint = ToColour(colour);
  Touch();
  if (whole_radius <= kUnreachableRadius) {
    const std::int32_t eighth = RoundHalfEven(static_cast<float>(whole_radius) * kOneOverSqrt2);
    const std::int64_t from = ArcPosition(start_rad, whole_radius, eighth);
    const std::int64_t to = ArcPosition(end_rad, whole_radius, eighth);
    // With the end before the start the arc runs through angle 0.
    const auto in_arc = [&](std::int64_t position) {
      return to >= from ? (position >= from && position <= to) : (position <= to || position >= from);
    };
    WalkCircle(cx, cy, whole_radius, eighth, [&](const CirclePoint& p) {
      if (in_arc(p.position)) SetIfOnScreen(*this, p.x, p.y, paint);
    });
  }
  pen_ = PenAt(cx, cy);
  drawing_colour_ = paint;
}

}  // namespace bumba
