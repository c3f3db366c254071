// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bumba {

/// A short line of text and decimal numbers, built in place: what a few words and numbers need
/// without a string made for each piece. What goes past its 64 characters is dropped.
class ShortText {
 public:
  /// Appends `text`.
  ShortText& Add(std::string_view text) {
    const std::size_t taken = std::min(text.size(), buffer_.size() - size_);
    std::copy_n(text.data(), taken, buffer_.data() + size_);
    size_ += taken;
    return *this;
  }
  /// Appends `value` in decimal, zeros in front up to `width` digits: (7, 2) -> "07", (123, 2) -> "123".
  ShortText& Number(std::uint64_t value, std::size_t width = 1) {
    std::array<char, 20> digits{};
    const std::size_t length =
        static_cast<std::size_t>(std::to_chars(digits.begin(), digits.end(), value).ptr - digits.begin());
    for (std::size_t i = length; i < width; ++i) Add("0");
    return Add({digits.data(), length});
  }
  /// The text built so far.
  [[nodiscard]] std::string str() const { return {buffer_.data(), size_}; }

 private:
  std::array<char, 64> buffer_{};
  std::size_t size_ = 0;
};

}  // namespace bumba
