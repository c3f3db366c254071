// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace bumba {

/// The program's one error: a service called outside its ranges, or a malformed shape or tone
/// string. Whatever was drawn before it stays drawn; the program stops with this message.
class IllegalFunctionCall : public std::runtime_error {
 public:
  /// Makes the error with the game's own message.
  IllegalFunctionCall() : std::runtime_error("Illegal function call") {}
  /// The same error with where it happened (a tool prints it after the message; the game does not).
  explicit IllegalFunctionCall(std::string where) : IllegalFunctionCall() { where_ = std::move(where); }
  /// Where it happened, e.g. `in the shape string "C4 X" at character 4 ('X')`; empty if not known.
  [[nodiscard]] const std::string& where() const { return where_; }

 private:
  std::string where_;
};

/// Where a bad command of a shape or tone string stands: `in the KIND string "TEXT" at character N
/// ('C')`, N counted from 1.
std::string StringPosition(std::string_view kind, std::string_view text, std::size_t at);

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
