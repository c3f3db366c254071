// SPDX-License-Identifier: MIT
#include "os/windows/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace bumba::windows {
namespace {

// More than the tool writes in one go (its longest, --help, is some 6 KiB).
constexpr std::size_t kConsoleBufferBytes = 64U << 10U;

// GetConsoleMode succeeds only on a console handle, so a file or pipe gives false; the mode itself
// is not used.
bool IsConsole(DWORD standard_handle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

}  // namespace

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void WriteToParentConsole() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) return;  // redirected: keep it
  // Fails when the parent has no console; the streams then stay as they were.
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
  std::FILE* reopened = nullptr;
  freopen_s(&reopened, "CONOUT$", "w", stdout);
  freopen_s(&reopened, "CONOUT$", "w", stderr);
}

Utf8ConsoleOutput::Utf8ConsoleOutput(Buffered buffered) {
  bool console = false;
  for (const auto& [stream, handle] :
       {std::pair{stdout, STD_OUTPUT_HANDLE}, std::pair{stderr, STD_ERROR_HANDLE}}) {
    if (!IsConsole(handle)) continue;
    console = true;
    // Skips only the buffering: stderr has already counted as a console for the code page below.
    if (stream == stderr && buffered == Buffered::kOutputOnly) continue;
    // setvbuf must come before any other use of the stream, so this object has to be made before
    // the first output.
    std::setvbuf(stream, nullptr, _IOFBF, kConsoleBufferBytes);
  }
  const UINT current = GetConsoleOutputCP();
  // Remembered only if the switch worked: from 866, previous_ becomes 866; a console already on
  // UTF-8 leaves it 0 and the destructor changes nothing.
  if (console && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0) previous_ = current;
}

Utf8ConsoleOutput::~Utf8ConsoleOutput() {
  std::fflush(stdout);  // all of it read as UTF-8 still
  std::fflush(stderr);
  if (previous_ != 0) SetConsoleOutputCP(previous_);
}

}  // namespace bumba::windows
