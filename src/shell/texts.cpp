// SPDX-License-Identifier: MIT
#include "shell/texts.h"

#include <algorithm>

namespace bumba {

// Maps a language to its text table and short code; ParseLanguage searches kLanguages through
// LanguageCode, so codes match exactly: "en" is found, "EN" is not.
const GameTexts& TextsFor(Language language) {
  return language == Language::kEnglish ? EnglishTexts() : RussianTexts();
}

std::string_view LanguageCode(Language language) { return language == Language::kEnglish ? "en" : "ru"; }

std::optional<Language> ParseLanguage(std::string_view code) {
  // In any case, as script tokens are read: EN is en wherever a language is named.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const Language language : kLanguages) {
    const std::string_view name = LanguageCode(language);
    const bool same = std::equal(code.begin(), code.end(), name.begin(), name.end(),
                                 [&](char a, char b) { return lower(a) == b; });
    if (same) return language;
  }
  return std::nullopt;
}

}  // namespace bumba
