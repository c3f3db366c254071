// SPDX-License-Identifier: MIT
#include "shell/texts.h"

namespace bumba {

// Maps a language to its text table and short code; ParseLanguage searches kLanguages through
// LanguageCode, so codes match exactly: "en" is found, "EN" is not.
const GameTexts& TextsFor(Language language) {
  return language == Language::kEnglish ? EnglishTexts() : RussianTexts();
}

std::string_view LanguageCode(Language language) { return language == Language::kEnglish ? "en" : "ru"; }

std::optional<Language> ParseLanguage(std::string_view code) {
  for (const Language language : kLanguages) {
    if (code == LanguageCode(language)) return language;
  }
  return std::nullopt;
}

}  // namespace bumba
