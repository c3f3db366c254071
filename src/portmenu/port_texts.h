// SPDX-License-Identifier: MIT
#pragma once

// The texts of the port's menu and of its page of keys, in each language.

#include <array>
#include <string_view>

#include "portmenu/port_menu.h"
#include "shell/game_state.h"
#include "shell/screen_text.h"

namespace bumba {

/// One line of the page of keys: the key, and what it does.
struct KeyLine {
  std::string_view key{};
  std::string_view does{};
};

/// Every text of the menu in one language. A hint shows its keys in brackets, which the menu
/// prints again in red.
struct PortTexts {
  PlacedText title{};
  PlacedText picture_title{};
  std::array<std::string_view, kPortItems> items{};  // in the order of PortItem
  std::string_view yes{};
  std::string_view no{};
  std::array<std::string_view, 3> scalings{};  // in the order of PortScaling
  std::array<std::string_view, 2> aspects{};   // in the order of PortAspect
  std::array<PlacedText, 2> hints{};
  PlacedText keys_title{};
  std::array<KeyLine, 15> keys{};
  PlacedText keys_hint{};
};

/// The menu's texts in `language`.
const PortTexts& PortTextsFor(Language language);

/// A language's name as it calls itself: "Русский", "English".
std::string_view LanguageName(Language language);

}  // namespace bumba
