// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>

#include "services/errors.h"

namespace bumba {

/// Rounds a real to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
/// The game's reals are small; a value outside the 32-bit range is an illegal call.
inline std::int32_t RoundHalfEven(float value) {
  const double rounded = std::nearbyint(static_cast<double>(value));  // FE_TONEAREST: ties to even
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw IllegalFunctionCall();
  return static_cast<std::int32_t>(rounded);
}

/// A real coordinate as the signed 16-bit number the services work with.
inline std::int16_t ToCoordinate(float value) {
  const std::int32_t whole = RoundHalfEven(value);
  if (whole < INT16_MIN || whole > INT16_MAX) throw IllegalFunctionCall();
  return static_cast<std::int16_t>(whole);
}

/// A colour number taken modulo 256 (its low 8 bits): 297 draws as 41, -1 as 255.
inline std::uint8_t ToColour(float value) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(RoundHalfEven(value)) & 0xFFu);
}

/// The whole part (rounding down) of a product formed without loss: the game's random draws.
inline float WholePartOfProduct(float a, float b) {
  return static_cast<float>(std::floor(static_cast<double>(a) * static_cast<double>(b)));
}

}  // namespace bumba
