// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace bumba {

/// The program's one error: a service called outside its ranges, or a malformed shape or tone
/// string. Whatever was drawn before it stays drawn; the program stops with this message.
class IllegalFunctionCall : public std::runtime_error {
 public:
  /// Makes the error with the game's own message.
  IllegalFunctionCall() : std::runtime_error("Illegal function call") {}
};

/// Thrown by a platform from inside one of its calls to end the game at once (the window was
/// closed, a headless run is over). The game unwinds to its top loop, which returns.
class StopRequested : public std::exception {
 public:
  /// Stops with the given process exit status.
  explicit StopRequested(int exit_status) : exit_status_(exit_status) {}
  /// The exit status the program should end with.
  [[nodiscard]] int exit_status() const { return exit_status_; }
  /// A fixed description.
  [[nodiscard]] const char* what() const noexcept override { return "stop requested"; }

 private:
  int exit_status_ = 0;
};

}  // namespace bumba
