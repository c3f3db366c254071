// SPDX-License-Identifier: MIT
// Draws the icons from the game's own tank figure, one PNG a size: the desktop's into a folder laid
// out as the icon theme is (SIZExSIZE/apps/bumbarabanovka.png), or with --web the page's into
// OUT_DIR/icons/.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "desktop/tank_icon.h"
#include "files/files.h"
#include "image/png_writer.h"

namespace {

namespace desktop = bumba::desktop;

bool WriteIcon(const std::filesystem::path& folder, const char* name, const desktop::TankIcon& icon) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string why;
  if (bumba::files::WriteWholeFile(folder / name, desktop::EncodeIconPng(icon), why)) return true;
  std::fprintf(stderr, "bumbarabanovka-icon: cannot write %s (%s)\n", (folder / name).string().c_str(),
               why.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool web = argc == 3 && std::string_view(argv[1]) == "--web";
  if (argc != 2 && !web) {
    std::fputs("usage: bumbarabanovka-icon [--web] OUT_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out(argv[argc - 1]);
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
