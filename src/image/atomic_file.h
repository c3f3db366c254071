// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>

namespace bumba {

/// A file written under a temporary name beside its place (".NAME.partN" in the same folder) and
/// renamed onto its place only once it is complete: the place holds what it held before or the
/// whole new file, never a part of it. Dropped without Commit, the temporary file is removed.
class AtomicFile {
 public:
  /// Opens the temporary file for `path`; file() is null if it could not be made.
  explicit AtomicFile(std::string path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  /// Where to write (binary), or null.
  [[nodiscard]] std::FILE* file() const { return file_; }
  /// Flushes and closes the file and renames it onto its place; false (and nothing left behind)
  /// if any write, the close or the rename failed.
  bool Commit();

 private:
  void Discard();

  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
};

}  // namespace bumba
