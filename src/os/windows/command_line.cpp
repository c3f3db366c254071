// SPDX-License-Identifier: MIT
#include "os/windows/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string_view>

namespace bumba::windows {
namespace {

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};  // WideCharToMultiByte fails on nothing
  const int length = static_cast<int>(wide.size());
  // The first call has no output buffer and only measures. The length is passed explicitly, so no
  // terminating zero is counted and the string gets exactly the bytes of the text: one Cyrillic
  // letter is one wide unit in, two bytes out.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), bytes, nullptr, nullptr);
  return text;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const wchar_t* command_line) {
  int count = 0;
  wchar_t** const wide = CommandLineToArgvW(command_line, &count);
  // A failed split gives an empty list, without even the program's name.
  if (wide == nullptr) return {};
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  // The array and its strings are one block, freed once after every argument is copied.
  LocalFree(static_cast<HLOCAL>(wide));
  return arguments;
}

std::vector<std::string> Utf8Arguments() { return SplitCommandLine(GetCommandLineW()); }

}  // namespace bumba::windows
