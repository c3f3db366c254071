// SPDX-License-Identifier: MIT
#include "desktop/desktop_places.h"

#include <cstdlib>

#include "desktop/desktop_config.h"
#include "desktop/screenshot_files.h"
#ifdef _WIN32
#include "os/windows/known_folders.h"
#endif

namespace bumba::desktop {

// Chooses the platform's own way to the settings file, the screenshot folders and calendar time:
// known folders on Windows, environment variables elsewhere. Path rules stay in the shared
// functions called here.
std::filesystem::path SettingsFilePath() {
#ifdef _WIN32
  return ConfigPathIn(windows::RoamingAppData());
#else
  return DesktopConfigPath(&std::getenv);
#endif
}

std::vector<std::filesystem::path> ScreenshotPlaces() {
#ifdef _WIN32
  return ScreenshotFoldersIn(windows::PicturesFolder());
#else
  return ScreenshotFolders(&std::getenv);
#endif
}

std::tm CalendarTime(std::time_t moment, bool local) {
  std::tm calendar{};
#ifdef _WIN32
  if (local) {
    // The Windows calls take the result first and the moment second, the reverse of the POSIX ones
    // below.
    localtime_s(&calendar, &moment);
  } else {
    gmtime_s(&calendar, &moment);
  }
#else
  if (local) {
    localtime_r(&moment, &calendar);
  } else {
    gmtime_r(&moment, &calendar);
  }
#endif
  return calendar;
}

}  // namespace bumba::desktop
