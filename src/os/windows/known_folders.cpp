// SPDX-License-Identifier: MIT
#include "os/windows/known_folders.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

namespace bumba::windows {
namespace {

// Looks up user folders through the shell, with failure reported as an empty path rather than an
// error; for roaming data, a usable environment value skips the shell call.
std::filesystem::path KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR folder = nullptr;
  std::filesystem::path found;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder))) found = folder;
  // Needed after a failed call too, since the caller owns the buffer either way; freeing null does
  // nothing.
  CoTaskMemFree(folder);
  return found;
}

}  // namespace

std::filesystem::path RoamingAppData() {
  if (const wchar_t* named = _wgetenv(L"APPDATA"); named != nullptr && *named != L'\0') {
    std::filesystem::path folder(named);
    if (folder.is_absolute()) return folder;  // a relative one would depend on the current folder
  }
  return KnownFolder(FOLDERID_RoamingAppData);
}

std::filesystem::path PicturesFolder() { return KnownFolder(FOLDERID_Pictures); }

}  // namespace bumba::windows
