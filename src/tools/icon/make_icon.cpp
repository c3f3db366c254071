// SPDX-License-Identifier: MIT
// Draws the icons from the game's own tank figure, one PNG a size: the desktop's into a folder laid
// out as the icon theme is (SIZExSIZE/apps/bumbarabanovka.png), with --web the page's into
// OUT_DIR/icons/, or with --windows the Windows program's OUT_DIR/bumbarabanovka.ico.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "desktop/tank_icon.h"
#include "files/files.h"
#include "image/png_writer.h"

namespace {

namespace desktop = bumba::desktop;

bool WriteBytes(const std::filesystem::path& folder, const char* name,
                const std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string why;
  if (bumba::files::WriteWholeFile(folder / name, bytes, why)) return true;
  std::fprintf(stderr, "bumbarabanovka-icon: cannot write %s (%s)\n", (folder / name).string().c_str(),
               why.c_str());
  return false;
}

bool WriteIcon(const std::filesystem::path& folder, const char* name, const desktop::TankIcon& icon) {
  return WriteBytes(folder, name, desktop::EncodeIconPng(icon));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 3 ? argv[1] : "";
  const bool web = mode == "--web";
  if (argc != 2 && !web && mode != "--windows") {
    std::fputs("usage: bumbarabanovka-icon [--web | --windows] OUT_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out(argv[argc - 1]);
  if (mode == "--windows") {
    return WriteBytes(out, "bumbarabanovka.ico", desktop::EncodeIconIco(desktop::kWindowsIconSizes)) ? 0 : 1;
  }
  if (web) {
    for (const desktop::WebIcon& icon : desktop::kWebIcons) {
      if (!WriteIcon(out / "icons", icon.name, desktop::DrawTankIcon(icon.size, icon.frame))) return 1;
    }
    return 0;
  }
  for (const int size : desktop::kIconSizes) {
    std::string theme_size = std::to_string(size);
    theme_size += 'x';
    theme_size += std::to_string(size);
    if (!WriteIcon(out / theme_size / "apps", "bumbarabanovka.png", desktop::DrawTankIcon(size))) return 1;
  }
  return 0;
}
