// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <filesystem>
#include <vector>

namespace bumba::desktop {

/// Where this system keeps the window's settings file; empty when it names no place.
std::filesystem::path SettingsFilePath();

/// Where screenshots go on this system, best first; the current folder last.
std::vector<std::filesystem::path> ScreenshotPlaces();

/// A moment as a calendar date and time, local or in UTC (the thread-safe call of each system).
std::tm CalendarTime(std::time_t moment, bool local);

}  // namespace bumba::desktop
