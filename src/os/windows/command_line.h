// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace bumba::windows {

/// The program's arguments as UTF-8, its own name first: main's argv holds them in the ANSI code
/// page, which loses every character outside it (a Cyrillic folder on a Western system).
std::vector<std::string> Utf8Arguments();

/// The arguments of a command line split as Windows splits it (CommandLineToArgvW), each as UTF-8.
std::vector<std::string> SplitCommandLine(const wchar_t* command_line);

}  // namespace bumba::windows
