// SPDX-License-Identifier: MIT
// The link sub-command: a recording as a link to the page, which plays it.
#include <cstdio>
#include <string>

#include "files/escape.h"
#include "session/script.h"
#include "tools/headless/tool.h"
#ifdef BUMBA_WITH_LINK
#include "session/replay_link.h"
#endif

namespace bumba::tool {

int RunLink(Arguments arguments) {
  std::string_view base;
  std::size_t i = 0;
  const std::size_t script_at = arguments.empty() ? 0 : arguments.size() - 1;
  OptionError error;
  while (const auto option = NextOption(arguments, i, script_at, error)) {
    if (option->name != "--base") return UsageError("unknown option " + Escaped(option->name));
    base = option->value;
  }
  if (!error.empty()) return UsageError(error);
  if (arguments.empty() || i != script_at) return UsageError("link needs one script");
#ifdef BUMBA_WITH_LINK
  const files::ReadResult text = ArgumentText(arguments[script_at], kMaxScriptBytes);
  if (text.status != files::ReadStatus::kRead) {
    return UsageError("cannot read the script " + ArgumentSource(arguments[script_at]) + " (" + text.error +
                      ")");
  }
  try {
    (void)ReadScript(text.text);  // a link to a script that cannot be played helps nobody
    const std::string link = MakeReplayLink(text.text, base);
    std::printf("%s\n", link.c_str());
    if (link.size() > kLongestBrowserLink) {
      std::fprintf(stderr,
                   "bumbarabanovka-headless: the link is %zu characters long, more than browsers take in an "
                   "address (Chromium's limit, 2 MB, is %zu); share the script as a file, or play it with "
                   "run --link @FILE\n",
                   link.size(), kLongestBrowserLink);
    }
  } catch (const ScriptError& failure) {  // a LinkError too
    return UsageError(failure.what());
  }
  return kExitOk;
#else
  (void)base;
  return UsageError("this build makes no links");
#endif
}

}  // namespace bumba::tool
