// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "session/script.h"

namespace bumba {

/// What puts a recording into a link to the page: everything after it is the run script,
/// compressed as raw deflate and written in base64url without padding. A fragment never goes to
/// the server, so the recording stays between the two players.
inline constexpr std::string_view kReplayMark = "#replay=";

/// The longest link read, in characters: room for the longest script even stored uncompressed.
inline constexpr std::size_t kMaxLinkChars = 24U << 20U;

/// The longest address current browsers take, in characters: Chromium's 2 MB; the others take
/// about as much or less, so a longer link cannot be shared by its address.
inline constexpr std::size_t kLongestBrowserLink = 2U << 20U;

/// A link that holds no recording that can be read; the message says what is wrong with it. It is
/// a script that cannot be read, to whoever wanted the script.
class LinkError : public ScriptError {
 public:
  using ScriptError::ScriptError;
};

/// The link that holds `script`: `base` (the page's address, or nothing), kReplayMark and the
/// script packed. Throws LinkError for a base that is no address a fragment can follow.
std::string MakeReplayLink(std::string_view script, std::string_view base = {});

/// The script a link holds: what follows its kReplayMark, or the whole text when it has no '#'.
/// Unpacks no more than kMaxScriptBytes. Throws LinkError saying what is wrong (the link cut
/// short, not base64url, not deflate data, too long).
std::string ReadReplayLink(std::string_view link);

}  // namespace bumba
