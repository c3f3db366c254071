// SPDX-License-Identifier: MIT
// The usage text, the man page and the read-me name every option, key and settings key of the
// window, so a player finds each of them wherever they look.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_config.h"
#include "desktop/options.h"

namespace bumba::frontend {
namespace {

// Returns a file below BUMBA_SOURCE_DIR with its backslashes taken out. A file that cannot be
// opened raises no error here: it comes back as an empty text, so each caller notices it through a
// search or a check that fails.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(BUMBA_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  std::string plain;
  for (const char c : text.str()) {
    if (c != '\\') plain += c;  // the man page's \- is a plain -
  }
  return plain;
}

// Every settings key the game writes.
std::vector<std::string> SettingsKeys() {
  // The keys are taken from what FormatDesktopConfig prints, so a newly written setting joins the
  // documentation check without a second list to keep. The count checked below is the one obtained
  // with `window` set.
  desktop::DesktopConfig config;
  config.window = PixelRect{1, 2, 3, 4};
  std::istringstream lines(desktop::FormatDesktopConfig(config));
  std::vector<std::string> keys;
  for (std::string line; std::getline(lines, line);) {
    // A line such as "volume=50" gives "volume"; comment lines and lines without an equals sign
    // give nothing. On an empty line, line[0] is the terminating NUL, so the test needs no length
    // check.
    if (const std::size_t equals = line.find('='); line[0] != '#' && equals != std::string::npos) {
      keys.push_back(line.substr(0, equals));
    }
  }
  return keys;
}

TEST(Documentation, EveryOptionKeyAndSettingIsDescribedEverywhere) {
  const std::vector<std::string> options = {
      "--fullscreen", "--scale", "--volume", "--mute",    "--record",  "--record-overwrite",
      "--replay",     "--lang",  "--help",   "--version", "--describe"};
  for (const std::string& option : options) {
    // The "1" stands ready for options that take a value. Other complaints about the pair are let
    // through: only an "unknown argument" error naming the option itself fails the check.
    const std::vector<std::string_view> args = {option, "1"};
    EXPECT_EQ(desktop::ParseCommandLine(args).error.find("unknown argument: " + option), std::string::npos)
        << option << " is not an option";
  }
  std::vector<std::string> named = options;
  for (const char* key :
       {"Pause", "F10", "F11", "F12", "Alt+Enter", "Num Lock", "keypad", "Start", "Back", "Guide"}) {
    named.emplace_back(key);
  }
  for (const std::string& key : SettingsKeys()) named.push_back(key);
  // A setting added or removed changes this number, so it has to be updated along with the
  // documents.
  EXPECT_EQ(SettingsKeys().size(), 16U);
  const struct {
    const char* name;
    std::string text;
  } documents[] = {
      {"--help", desktop::UsageText()},
      {"the man page", ReadSource("data/bumbarabanovka.6.in")},
      {"the read-me", ReadSource("README.md")},
      {"the Windows read-me", ReadSource("data/README-windows.txt.in")},
  };
  for (const auto& document : documents) {
    for (const std::string& name : named) {
      // The search is for the exact spelling, capitals included. The man page passes because
      // ReadSource has already turned "\-\-mute" into "--mute".
      EXPECT_NE(document.text.find(name), std::string::npos) << document.name << " does not mention " << name;
    }
  }
}

// The anchor a heading gets: lower case, blanks as hyphens, other punctuation dropped.
std::string Anchor(const std::string& heading) {
  std::string anchor;
  for (const char c : heading) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are parts of UTF-8 letters and are kept, so a heading in another script
    // still gets an anchor. Blanks are not merged: "Build & run" loses the "&" but keeps both
    // blanks, giving "build--run".
    if (byte >= 0x80 || std::isalnum(byte) != 0 || c == '-' || c == '_') {
      anchor += static_cast<char>(std::tolower(byte));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

std::set<std::string> AnchorsOf(const std::string& text) {
  std::set<std::string> anchors;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The + 1 steps over the blank after the last "#": in "## Files" the search finds position 2
    // and the heading starts at 3. For a line of nothing but "#", npos + 1 wraps to 0 and Anchor
    // reduces the whole line to an empty string.
    if (line.starts_with('#')) anchors.insert(Anchor(line.substr(line.find_first_not_of('#') + 1)));
  }
  return anchors;
}

// Paths are relative to the source root, as ReadSource expects them. Only the top level of docs is
// listed, in no particular order.
std::vector<std::string> Documents() {
  std::vector<std::string> documents = {"README.md", "CONTRIBUTING.md"};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(BUMBA_SOURCE_DIR) + "/docs")) {
    if (entry.path().extension() == ".md") documents.push_back("docs/" + entry.path().filename().string());
  }
  return documents;
}

// Every piece of `text` that starts with `open` and runs, without a blank, to `close`: what is
// between them.
std::vector<std::string> Between(const std::string& text, const std::string& open, char close) {
  std::vector<std::string> found;
  // The search goes on one character after the last opening, not after the closing. When `open`
  // and `close` are the same mark, a closing mark is therefore tried as an opening too, and is
  // usually dropped because a blank follows it.
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const std::size_t from = at + open.size();
    const std::size_t end = text.find_first_of(std::string(" \n\t") + close, from);
    // Whichever comes first, a blank or `close`, ends the piece; a blank, an empty piece or the
    // end of the text means nothing is taken.
    if (end != std::string::npos && text[end] == close && end > from) {
      found.push_back(text.substr(from, end - from));
    }
  }
  return found;
}

TEST(Documentation, EveryLinkOfTheReadMeAndTheDocsLeadsSomewhere) {
  const std::filesystem::path root(BUMBA_SOURCE_DIR);
  std::size_t links = 0;
  for (const std::string& document : Documents()) {
    const std::string text = ReadSource(document);
    EXPECT_FALSE(text.empty()) << document;
    for (const std::string& target : Between(text, "](", ')')) {
      ++links;
      if (target.starts_with("http://") || target.starts_with("https://")) continue;
      const std::size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      // "#keys" alone points into the document itself; anything else is resolved from the
      // document's own folder, so "../README.md" in docs/a.md leads to the root.
      const std::filesystem::path path =
          file.empty() ? root / document : (root / document).parent_path() / file;
      ASSERT_TRUE(std::filesystem::exists(path))
          << document << " links to " << target << ", which is not there";
      if (hash == std::string::npos) continue;
      // This removes the ".." steps and gives a path from the root, the form ReadSource takes.
      const std::string linked = std::filesystem::relative(path, root).generic_string();
      EXPECT_EQ(AnchorsOf(ReadSource(linked)).count(target.substr(hash + 1)), 1U)
          << document << " links to " << target << ": no such heading in " << linked;
    }
  }
  // Guards against a search that silently finds no links and so passes; web links count here
  // although they are not followed.
  EXPECT_GE(links, 10U);
}

// Whether `name` reads as Suite.Name: two words of letters and digits joined by one dot.
bool IsTestName(const std::string& name) {
  // "Suite.Name" passes; "Name", ".Name", "Suite.", "A.B.C" and "a_b.c" do not.
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return c == '.' || std::isalnum(static_cast<unsigned char>(c)) != 0; }) &&
         name.find('.', dot + 1) == std::string::npos;
}

TEST(Documentation, EveryQuirkNamesTheTestsThatPinIt) {
  // Each entry of docs/quirks.md names tests as `Suite.Name` and their files as (tests/....cpp);
  // every test named is defined in one of the files its entry names.
  const std::string text = ReadSource("docs/quirks.md");
  std::size_t entries = 0;
  // An entry begins at a "- " at the start of a line and runs to the next one, or to the end of
  // the text for the last. Indented items stay part of their entry.
  std::size_t start = text.find("\n- ");
  while (start != std::string::npos) {
    const std::size_t next = text.find("\n- ", start + 1);
    const std::string entry =
        text.substr(start, next == std::string::npos ? std::string::npos : next - start);
    start = next;
    ++entries;
    std::string sources;
    // Between strips "(tests/", so the folder is put back. A file that does not exist adds
    // nothing, and the tests it should define then fail below.
    for (const std::string& file : Between(entry, "(tests/", ')')) sources += ReadSource("tests/" + file);
    std::size_t names = 0;
    for (const std::string& quoted : Between(entry, "`", '`')) {
      if (!IsTestName(quoted)) continue;
      ++names;
      const std::string suite = quoted.substr(0, quoted.find('.'));
      const std::string test = quoted.substr(quoted.find('.') + 1);
      constexpr std::array<const char*, 3> kMacros = {"TEST(", "TEST_F(", "TEST_P("};
      // For `Escaped.ShowsInputSafelyAndShort` the text sought is "TEST(Escaped,
      // ShowsInputSafelyAndShort)" or its TEST_F or TEST_P form, so a definition must keep suite
      // and name on one line with a single blank between them.
      const std::string declared = std::string(suite).append(", ").append(test).append(")");
      const bool defined = std::any_of(kMacros.begin(), kMacros.end(), [&](const char* macro) {
        return sources.find(std::string(macro).append(declared)) != std::string::npos;
      });
      EXPECT_TRUE(defined) << quoted << " is not defined where the entry says";
    }
    EXPECT_GT(names, 0U) << "an entry that names no test:" << entry;
  }
  EXPECT_GE(entries, 5U);
}

}  // namespace
}  // namespace bumba::frontend
