// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string_view>

namespace bumba::desktop {

/// --describe: what the game shows, in words, on a stream (standard output) one line at a time, in
/// UTF-8, each written whole and at once, so that a terminal's screen reader, which reads the new
/// lines of its terminal, follows the game. A stream that cannot be written (closed, full, a pipe
/// whose reader left) stops the lines, said once on `errors`; the game plays on.
class DescribedLines {
 public:
  /// Lines to `out`; a failed write is said on `errors`.
  DescribedLines(std::FILE* out, std::FILE* errors) : out_(out), errors_(errors) {}

  /// Writes `line` (code page 866, as the game's texts are) and its newline; false once the
  /// stream has failed.
  bool Say(std::string_view line);

 private:
  std::FILE* out_;
  std::FILE* errors_;
  bool failed_ = false;
};

}  // namespace bumba::desktop
