// SPDX-License-Identifier: MIT
#include "services/real_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace bumba {
namespace {

constexpr int kMaxDigits = 9;  // nine significant digits tell every float apart

struct Decimal {
  std::uint32_t digits = 0;  // `length` significant digits, the first one not zero
  int length = 1;
  int exponent = 0;  // the value is d.ddd x 10^exponent
};

std::string DigitString(std::uint32_t digits, int length) {
  std::string text(static_cast<std::size_t>(length), '0');
  for (int i = length - 1; i >= 0; --i, digits /= 10) {
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + digits % 10);
  }
  return text;
}

std::string Scientific(const Decimal& d) {
  std::string digits = DigitString(d.digits, d.length);
  std::string text(1, digits[0]);
  // Appended, not "." + digits.substr(1): GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
  if (d.length > 1) text.append(".").append(digits, 1);
  text += d.exponent < 0 ? "e-" : "e+";
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

std::string Fixed(const Decimal& d) {
  const std::string digits = DigitString(d.digits, d.length);
  if (d.exponent < 0) {
    return std::string("0.").append(static_cast<std::size_t>(-d.exponent - 1), '0').append(digits);
  }
  const std::size_t whole = static_cast<std::size_t>(d.exponent) + 1;  // d.exponent >= 0 here
  if (digits.size() <= whole) return digits + std::string(whole - digits.size(), '0');  // length only
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

bool ReadsBackAs(const Decimal& d, float value) {
  const std::string text = Scientific(d);
  return std::strtof(text.c_str(), nullptr) == value;
}

// The decimal of `length` digits nearest to `value` (a positive finite float), and its neighbours.
std::array<Decimal, 3> Candidates(float value, int length) {
  std::array<char, 32> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*e", length - 1, static_cast<double>(value));
  Decimal nearest;
  nearest.length = length;
  const char* at = buffer.data();
  for (; *at != 'e'; ++at) {
    if (*at != '.') nearest.digits = nearest.digits * 10 + static_cast<std::uint32_t>(*at - '0');
  }
  nearest.exponent = std::atoi(at + 1);
  std::uint32_t lowest = 1;
  for (int i = 1; i < length; ++i) lowest *= 10;
  Decimal below = nearest;
  Decimal above = nearest;
  --below.digits;
  ++above.digits;
  if (below.digits < lowest) below = nearest;        // 1.00 - 1: shorter, tried already
  if (above.digits >= lowest * 10) above = nearest;  // 9.99 + 1: shorter, tried already
  return {nearest, below, above};
}

// The shortest decimal that reads back as `value`, the nearest one of that length: the rounded
// value when it reads back, else the one neighbour that does (near a power of two the gap below a
// float is half the gap above it).
Decimal Shortest(float value) {
  for (int length = 1; length < kMaxDigits; ++length) {
    for (const Decimal& candidate : Candidates(value, length)) {
      if (ReadsBackAs(candidate, value)) return candidate;
    }
  }
  return Candidates(value, kMaxDigits)[0];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a decimal number written in full says before it is converted.
struct DecimalShape {
  bool nonzero = false;  // a digit other than 0: the number is not zero
};

// The shape of `text` if it is a decimal number and nothing else: digits with at most one point
// among them, then an optional exponent (e or E, an optional sign, digits).
std::optional<DecimalShape> ReadDecimalShape(std::string_view text) {
  DecimalShape shape;
  std::size_t at = 0;
  bool any_digit = false;
  const auto take_digits = [&] {
    for (; at < text.size() && IsDigit(text[at]); ++at) {
      any_digit = true;
      shape.nonzero = shape.nonzero || text[at] != '0';
    }
  };
  take_digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    take_digits();
  }
  if (!any_digit) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent_at = at + 1;
    if (exponent_at < text.size() && (text[exponent_at] == '+' || text[exponent_at] == '-')) ++exponent_at;
    std::size_t end = exponent_at;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == exponent_at) return std::nullopt;
    at = end;
  }
  if (at != text.size()) return std::nullopt;
  return shape;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::string ShortestReal(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0.0F) return sign + "0";
  const Decimal d = Shortest(std::fabs(value));
  const std::string fixed = Fixed(d);
  const std::string scientific = Scientific(d);
  if (scientific.size() < fixed.size()) return sign + scientific;
  if (d.exponent + 1 > d.length) {
    // A whole number wider than its significant digits is written exactly, not padded with zeros.
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.0f", static_cast<double>(std::fabs(value)));
    return sign + buffer.data();
  }
  return sign + fixed;
}

std::optional<float> ParseReal(std::string_view text) {
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest.front() == '-';
  if (negative) rest.remove_prefix(1);
  if (EqualsIgnoringCase(rest, "inf") || EqualsIgnoringCase(rest, "infinity")) {
    return negative ? -INFINITY : INFINITY;
  }
  if (EqualsIgnoringCase(rest, "nan")) return negative ? -NAN : NAN;
  const std::optional<DecimalShape> shape = ReadDecimalShape(rest);
  if (!shape) return std::nullopt;
  const std::string copy(text);
  const float value = std::strtof(copy.c_str(), nullptr);
  if (std::isinf(value) || (value == 0.0F && shape->nonzero)) return std::nullopt;  // out of a float's range
  return value;
}

}  // namespace bumba
