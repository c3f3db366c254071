// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace bumba::windows {

/// Standard input, output and error in binary mode: what a program writes there is the bytes it
/// wrote, with no carriage return put before each newline (pictures and reports on stdout).
void UseBinaryStandardStreams();

/// A desktop program has no console of its own: when started from one, and its standard output
/// is not already going somewhere, its output and errors go to that console (--help, --version).
void WriteToParentConsole();

/// While it lives, a console that standard output or errors go to reads what they are given as
/// UTF-8, as every text of the tool is, not in its own code page (437, 866...) where a Cyrillic
/// letter comes out as two others; at its end the console gets its code page back, for the
/// programs that share it after this one. Those streams are buffered meanwhile: a console reads
/// each write by itself, and one letter a byte at a time (as the C library's printf writes on an
/// unbuffered stream) would be lost.
class Utf8ConsoleOutput {
 public:
  /// Which streams are made to write whole: both, or standard output alone, for a program whose
  /// messages on stderr must come as they happen while it writes whole lines of its own on stdout.
  enum class Buffered : std::uint8_t { kOutputAndErrors, kOutputOnly };

  explicit Utf8ConsoleOutput(Buffered buffered = Buffered::kOutputAndErrors);
  ~Utf8ConsoleOutput();
  Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
  Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

 private:
  unsigned int previous_ = 0;  // the code page to give back, or 0
};

}  // namespace bumba::windows
