// SPDX-License-Identifier: MIT
#include "desktop/described_lines.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "services/cp866.h"

namespace bumba::desktop {

// Turns a line from code page 866 into UTF-8, writes it and flushes it; the first short write or
// failed flush sets failed_, after which calls return false without touching either stream.
bool DescribedLines::Say(std::string_view line) {
  if (failed_) return false;
  const std::string text = Cp866ToUtf8(line).append("\n");
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out_) == text.size() && std::fflush(out_) == 0) return true;
  failed_ = true;
  // Taken before fprintf, which may change errno.
  const int error = errno;
  std::fprintf(errors_,
               "bumbarabanovka: --describe: cannot write to standard output (%s); the game goes on "
               "without its words\n",
               error != 0 ? std::strerror(error) : "write failed");
  return false;
}

}  // namespace bumba::desktop
