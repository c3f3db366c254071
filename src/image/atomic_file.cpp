// SPDX-License-Identifier: MIT
#include "image/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace bumba {
namespace {
constexpr int kMaxTemporaryNames = 100;  // runs writing the same file at once
}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  const std::filesystem::path place(path_);
  for (int number = 0; number < kMaxTemporaryNames && file_ == nullptr; ++number) {
    // Appended, not "." + std::string&&: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
    const std::filesystem::path name =
        std::string(".").append(place.filename().string()).append(".part").append(std::to_string(number));
    temporary_ = (place.parent_path() / name).string();
    file_ = std::fopen(temporary_.c_str(), "wbx");  // "x": never a file another run is writing
    if (file_ == nullptr && !std::filesystem::exists(temporary_)) break;  // no folder, no right
  }
  if (file_ == nullptr) temporary_.clear();
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Commit() {
  if (file_ == nullptr) return false;
  const bool written = std::ferror(file_) == 0 && std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  std::error_code error;
  if (written && closed) std::filesystem::rename(temporary_, path_, error);
  if (!written || !closed || error) {
    Discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void AtomicFile::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  temporary_.clear();
}

}  // namespace bumba
