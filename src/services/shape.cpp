// SPDX-License-Identifier: MIT
// The shape macro language the figures are written in.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "services/display.h"
#include "services/errors.h"
#include "services/raster.h"

namespace bumba {
namespace {

/// The unit step of a move letter (y grows downwards).
struct Step {
  char letter = 0;
  int dx = 0;
  int dy = 0;
};

constexpr Step kSteps[] = {{'u', 0, -1}, {'d', 0, 1}, {'l', -1, 0}, {'r', 1, 0},
                           {'e', 1, -1}, {'f', 1, 1}, {'g', -1, 1}, {'h', -1, -1}};

// Numbers are kept up to this size; a longer one could only throw a move off the Pen's range,
// and colours keep their exact low 8 bits on the side.
constexpr std::int64_t kNumberCap = 1'000'000'000;

/// A number of the string: its value (capped) and its low 8 bits (exact).
struct Number {
  std::int64_t value = 0;
  std::uint8_t low_bits = 0;
};

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

const Step* FindStep(char letter) {
  for (const Step& step : kSteps) {
    if (step.letter == letter) return &step;
  }
  return nullptr;
}

class ShapeInterpreter {
 public:
  ShapeInterpreter(Display& display, std::string_view shape) : display_(display), shape_(shape) {}

  /// Runs the whole string; a bad command throws IllegalFunctionCall saying where it stands.
  void Run() {
    try {
      RunCommands();
    } catch (const IllegalFunctionCall&) {
      throw IllegalFunctionCall(StringPosition("shape", shape_, command_at_));
    }
  }

 private:
  void RunCommands() {
    while (true) {
      SkipBlanks();
      if (at_ >= shape_.size()) return;
      command_at_ = at_;
      const char command = Lower(shape_[at_++]);
      if (const Step* step = FindStep(command)) {
        Move(*step, ReadNumber().value_or(Number{1, 1}).value);
      } else if (command == 'b') {
        blank_ = true;
      } else if (command == 'c') {
        display_.set_drawing_colour(RequireNumber().low_bits);
      } else if (command == 'p') {
        Fill();
      } else {
        throw IllegalFunctionCall();  // a stray digit, comma or unknown letter
      }
    }
  }

  void SkipBlanks() {
    while (at_ < shape_.size() && IsBlank(shape_[at_])) ++at_;
  }

  /// Digits, with blanks allowed between them; none at all gives no number.
  std::optional<Number> ReadNumber() {
    SkipBlanks();
    if (at_ >= shape_.size() || !IsDigit(shape_[at_])) return std::nullopt;
    Number number;
    while (at_ < shape_.size() && IsDigit(shape_[at_])) {
      const int digit = shape_[at_] - '0';
      number.value = std::min(number.value * 10 + digit, kNumberCap);
      number.low_bits = static_cast<std::uint8_t>((number.low_bits * 10 + digit) & 0xFF);
      ++at_;
      SkipBlanks();
    }
    return number;
  }

  Number RequireNumber() {
    const std::optional<Number> number = ReadNumber();
    if (!number) throw IllegalFunctionCall();
    return *number;
  }

  void Move(const Step& step, std::int64_t distance) {
    const Pen from = display_.pen();
    const std::int64_t to_x = from.x + step.dx * distance;
    const std::int64_t to_y = from.y + step.dy * distance;
    if (to_x < INT16_MIN || to_x > INT16_MAX || to_y < INT16_MIN || to_y > INT16_MAX) {
      throw IllegalFunctionCall();
    }
    if (!blank_) {
      raster::DrawClippedLine(display_, from.x, from.y, static_cast<int>(to_x), static_cast<int>(to_y),
                              display_.drawing_colour());
    }
    display_.set_pen(Pen{static_cast<std::int16_t>(to_x), static_cast<std::int16_t>(to_y)});
    blank_ = false;
  }

  /// "P a,b": colour a, then a fill from the Pen bounded by colour b; the Pen stays.
  void Fill() {
    const std::uint8_t fill = RequireNumber().low_bits;
    SkipBlanks();
    if (at_ >= shape_.size() || shape_[at_] != ',') throw IllegalFunctionCall();
    ++at_;
    const std::uint8_t border = RequireNumber().low_bits;
    display_.set_drawing_colour(fill);
    const Pen seed = display_.pen();
    raster::FillRegion(display_, seed.x, seed.y, fill, border);
  }

  Display& display_;
  std::string_view shape_;
  std::size_t at_ = 0;
  std::size_t command_at_ = 0;  // where the command being run starts
  bool blank_ = false;          // set by B, cleared by the next move; never carried to the next string
};

}  // namespace

void Display::DrawShape(std::string_view shape) {
  RequireGraphics();
  Touch();
  ShapeInterpreter(*this, shape).Run();
}

}  // namespace bumba
