// SPDX-License-Identifier: MIT
// Any byte string as a command line (arguments split at NUL bytes), read by the window's option
// parser and by the headless tool's run options. Whatever the arguments, each either gives
// options within their ranges or refuses with a reason that is short and holds no control byte:
// input is echoed escaped, never raw.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/options.h"
#include "tools/headless/run_options.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

/// A reason as a person reads it: a few lines at most, nothing that steers a terminal.
void CheckReason(const std::string& reason) {
  Check(!reason.empty() && reason.size() < 600);
  for (const char c : reason) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> arguments;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && arguments.size() < 64) {
    const std::size_t end = rest.find('\0');
    arguments.push_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }

  namespace desktop = bumba::desktop;
  const desktop::CommandLine line = desktop::ParseCommandLine(arguments);
  if (line.action == desktop::CommandAction::kUsageError) {
    CheckReason(line.error);
  } else {
    const desktop::Options& options = line.options;
    Check(options.scale >= 0 && options.scale <= desktop::kLargestScale);
    Check(!options.volume_percent || (*options.volume_percent >= 0 && *options.volume_percent <= 100));
  }

  bumba::tool::RunOptions run;
  if (const auto problem = bumba::tool::ReadRunOptions(arguments, run)) {
    CheckReason(*problem);
  } else {
    Check(run.gif_size.scale >= 1 && run.gif_size.scale <= bumba::ScreenMovie::kLargestScale);
    Check(run.gif_size.min_delay_cs >= 1 &&
          run.gif_size.min_delay_cs <= bumba::ScreenMovie::kLongestMinDelayCs);
    Check(!run.gif_shaped || !run.gif_path.empty());
    // One script a run: the script's argument or a link, never both; one that starts with "--"
    // only after "--", which ends the options.
    Check(!run.link || run.script.empty());
    Check(run.link || !run.script.starts_with("--") ||
          std::find(arguments.begin(), arguments.end(), "--") != arguments.end());
  }
  return 0;
}
