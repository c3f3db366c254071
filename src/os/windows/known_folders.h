// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace bumba::windows {

/// The roaming application data folder: %APPDATA%, else the known folder; empty when neither is
/// known. Read through the wide calls, so a user folder outside the ANSI code page is kept whole.
std::filesystem::path RoamingAppData();

/// The user's Pictures known folder; empty when the system names none.
std::filesystem::path PicturesFolder();

}  // namespace bumba::windows
