// SPDX-License-Identifier: MIT
// The usage text, the man page and the read-me name every option, key and settings key of the
// window, so a player finds each of them wherever they look.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_config.h"
#include "desktop/options.h"

namespace bumba::frontend {
namespace {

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
  desktop::DesktopConfig config;
  config.window = PixelRect{1, 2, 3, 4};
  std::istringstream lines(desktop::FormatDesktopConfig(config));
  std::vector<std::string> keys;
  for (std::string line; std::getline(lines, line);) {
    if (const std::size_t equals = line.find('='); line[0] != '#' && equals != std::string::npos) {
      keys.push_back(line.substr(0, equals));
    }
  }
  return keys;
}

TEST(Documentation, EveryOptionKeyAndSettingIsDescribedEverywhere) {
  const std::vector<std::string> options = {
      "--fullscreen",       "--scale",  "--volume", "--mute", "--record",
      "--record-overwrite", "--replay", "--lang",   "--help", "--version"};
  for (const std::string& option : options) {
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
  EXPECT_EQ(SettingsKeys().size(), 14U);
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
      EXPECT_NE(document.text.find(name), std::string::npos) << document.name << " does not mention " << name;
    }
  }
}

// The anchor a heading gets: lower case, blanks as hyphens, other punctuation dropped.
std::string Anchor(const std::string& heading) {
  std::string anchor;
  for (const char c : heading) {
    const auto byte = static_cast<unsigned char>(c);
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
    if (line.starts_with('#')) anchors.insert(Anchor(line.substr(line.find_first_not_of('#') + 1)));
  }
  return anchors;
}

std::vector<std::string> Documents() {
  std::vector<std::string> documents = {"README.md", "CONTRIBUTING.md"};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(BUMBA_SOURCE_DIR) + "/docs")) {
    if (entry.path().extension() == ".md") documents.push_back("docs/" + entry.path().filename().string());
  }
  return documents;
}

TEST(Documentation, EveryLinkOfTheReadMeAndTheDocsLeadsSomewhere) {
  const std::filesystem::path root(BUMBA_SOURCE_DIR);
  const std::regex link(R"(\]\(([^)\s]+)\))");
  for (const std::string& document : Documents()) {
    const std::string text = ReadSource(document);
    EXPECT_FALSE(text.empty()) << document;
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1];
      if (target.starts_with("http://") || target.starts_with("https://")) continue;
      const std::size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      const std::filesystem::path path =
          file.empty() ? root / document : (root / document).parent_path() / file;
      ASSERT_TRUE(std::filesystem::exists(path))
          << document << " links to " << target << ", which is not there";
      if (hash == std::string::npos) continue;
      const std::string linked = std::filesystem::relative(path, root).generic_string();
      EXPECT_EQ(AnchorsOf(ReadSource(linked)).count(target.substr(hash + 1)), 1U)
          << document << " links to " << target << ": no such heading in " << linked;
    }
  }
}

TEST(Documentation, EveryQuirkNamesTheTestsThatPinIt) {
  // Each entry of docs/quirks.md names tests as `Suite.Name` and their files as (tests/....cpp);
  // every test named is defined in one of the files its entry names.
  const std::string text = ReadSource("docs/quirks.md");
  const std::regex name(R"(`([A-Za-z0-9]+)\.([A-Za-z0-9]+)`)");
  const std::regex file(R"(\((tests/[^)\s]+\.cpp)\))");
  std::size_t entries = 0;
  std::size_t start = text.find("\n- ");
  while (start != std::string::npos) {
    const std::size_t next = text.find("\n- ", start + 1);
    const std::string entry =
        text.substr(start, next == std::string::npos ? std::string::npos : next - start);
    start = next;
    ++entries;
    std::string sources;
    for (std::sregex_iterator it(entry.begin(), entry.end(), file), end; it != end; ++it) {
      sources += ReadSource((*it)[1]);
    }
    std::size_t names = 0;
    for (std::sregex_iterator it(entry.begin(), entry.end(), name), end; it != end; ++it, ++names) {
      const std::string suite = (*it)[1];
      const std::string test = (*it)[2];
      const std::regex defined(
          std::string(R"(TEST(_F|_P)?\()").append(suite).append(", ").append(test).append(R"(\))"));
      EXPECT_TRUE(std::regex_search(sources, defined)) << (*it)[0] << " is not defined where the entry says";
    }
    EXPECT_GT(names, 0U) << "an entry that names no test:" << entry;
  }
  EXPECT_GE(entries, 5U);
}

}  // namespace
}  // namespace bumba::frontend
