// SPDX-License-Identifier: MIT
// Draws the desktop icons from the game's own tank figure: one PNG a size, into a folder laid out
// as the icon theme is (SIZExSIZE/apps/bumbarabanovka.png).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "desktop/tank_icon.h"
#include "image/png_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bumbarabanovka-icon OUT_DIR\n", stderr);
    return 2;
  }
  for (const int size : bumba::desktop::kIconSizes) {
    std::string theme_size = std::to_string(size);
    theme_size += 'x';
    theme_size += std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / theme_size / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto png = bumba::desktop::EncodeIconPng(bumba::desktop::DrawTankIcon(size));
    if (!bumba::WriteFileBytes((folder / "bumbarabanovka.png").string(), png)) {
      std::fprintf(stderr, "bumbarabanovka-icon: cannot write %s\n", folder.string().c_str());
      return 1;
    }
  }
  return 0;
}
