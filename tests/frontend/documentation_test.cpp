// SPDX-License-Identifier: MIT
// The usage text, the man page and the read-me name every option, key and settings key of the
// window, so a player finds each of them wherever they look.
#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace
}  // namespace bumba::frontend
