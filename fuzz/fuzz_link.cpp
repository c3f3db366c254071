// SPDX-License-Identifier: MIT
// Any byte string as a link to a recording, and as a script made into a link: a link is read, or
// refused with its reason, never unpacking to more than a script may hold; a script's own link
// reads back as the script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/replay_link.h"
#include "session/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string script = bumba::ReadReplayLink(text);
    if (script.size() > bumba::kMaxScriptBytes) std::abort();
    (void)bumba::ReadScript(script);
  } catch (const bumba::ScriptError&) {  // a LinkError too: the tool says why and exits with 2
  }
  if (bumba::ReadReplayLink(bumba::MakeReplayLink(text)) != text) std::abort();
  return 0;
}
