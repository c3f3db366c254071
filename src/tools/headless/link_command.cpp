// SPDX-License-Identifier: MIT
// The link sub-command: a recording as a link to the page, which plays it.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "services/escape.h"
#include "session/script.h"
#include "tools/headless/tool.h"
#ifdef BUMBA_WITH_LINK
#include "session/replay_link.h"
#endif

namespace bumba::tool {

namespace {

/// The script argument and --base of link, options before or after the script; why not, when
/// they are not right.
std::optional<std::string> ReadLinkOptions(Arguments arguments, std::string_view& base,
                                           std::optional<std::string_view>& script) {
  const cli::ArgumentReader reader{
      {},
      nullptr,
      [&base](const cli::Option& option) {
        if (option.name != "--base") return Refusal("unknown option " + Escaped(option.name));
        base = option.value;
        return Refusal();
      },
      [&script](std::string_view argument) {
        if (script) {
          return Refusal("unexpected argument " + Escaped(argument) + " (link makes one link of one script)");
        }
        script = argument;
        return Refusal();
      }};
  if (Refusal refusal = cli::ReadArguments(arguments, reader)) return refusal;
  if (!script) return std::string("link needs a script");
  return std::nullopt;
}

}  // namespace

int RunLink(Arguments arguments) {
  std::string_view base;
  std::optional<std::string_view> script;
  if (const auto problem = ReadLinkOptions(arguments, base, script)) return UsageError(*problem);
#ifdef BUMBA_WITH_LINK
  const files::ReadResult text = ArgumentText(*script, kMaxScriptBytes);
  if (text.status != files::ReadStatus::kRead) {
    return UsageError("cannot read the script " + ArgumentSource(*script) + " (" + text.error + ")");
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
