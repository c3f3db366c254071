// SPDX-License-Identifier: MIT
#pragma once

namespace bumba::windows {

/// Standard input, output and error in binary mode: what a program writes there is the bytes it
/// wrote, with no carriage return put before each newline (pictures and reports on stdout).
void UseBinaryStandardStreams();

/// A desktop program has no console of its own: when started from one, and its standard output
/// is not already going somewhere, its output and errors go to that console (--help, --version).
void WriteToParentConsole();

}  // namespace bumba::windows
