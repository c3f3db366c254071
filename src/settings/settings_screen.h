// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "shell/screen_text.h"

namespace bumba {

/// Where the settings screen prints its sound label ("on" or "off"), in the colour its entry
/// gives it.
inline constexpr PlacedText SoundLabelText(std::string_view label) { return {13, 23, 140, label}; }

}  // namespace bumba
