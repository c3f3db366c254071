// SPDX-License-Identifier: MIT
#include "platform/windows/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace bumba::windows {

// Puts the C runtime's standard streams in the state the program needs: one function turns off
// newline translation on all three, the other reopens output and error on the parent's console.
void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void WriteToParentConsole() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) return;  // redirected: keep it
  // Fails when the parent has no console, and the streams then stay as they are.
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
  std::FILE* reopened = nullptr;
  freopen_s(&reopened, "CONOUT$", "w", stdout);
  freopen_s(&reopened, "CONOUT$", "w", stderr);
}

}  // namespace bumba::windows
