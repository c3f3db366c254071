// SPDX-License-Identifier: MIT
#pragma once

// Every file the game, the window and the headless tool read or write goes through here: only
// regular files are read, never more than a cap and never blocking; outputs are written whole
// through a temporary beside their place and a rename, or streamed to a FIFO, a character device
// or standard output; a recording grows a whole line at a time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace bumba::files {

/// The cap of a small text file the player keeps by hand (the settings, user-dirs.dirs).
inline constexpr std::size_t kSmallFileBytes = 256U << 10U;

/// How reading a file went.
enum class ReadStatus : std::uint8_t { kRead, kMissing, kFailed };

/// A file's text (a UTF-8 byte order mark at its start skipped), or why there is none.
struct ReadResult {
  ReadStatus status = ReadStatus::kMissing;
  std::string text;
  std::string error;  // for kFailed: "is a folder", "Permission denied", "more than 256 KiB"...
  bool had_bom = false;
};

/// Reads a regular file of at most `max_bytes`; a folder, FIFO, socket or device is refused
/// without being waited on, and a longer file without reading past the cap.
ReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t max_bytes);

/// Reads standard input to its end, at most `max_bytes`.
ReadResult ReadStandardInput(std::size_t max_bytes);

/// The path that UTF-8 text names: what the window's command line gives on every system (Windows
/// included, where a path made from narrow text would be read in the ANSI code page).
std::filesystem::path PathFromUtf8(std::string_view text);

/// `text` without a UTF-8 byte order mark at its start.
std::string_view WithoutBom(std::string_view text);

/// The file a name leads to once every symbolic link on the way is followed (the name itself
/// when it is none, or a dangling link's target).
std::filesystem::path FollowLinks(const std::filesystem::path& path);

/// Empty when `path` is missing or (through its links) a regular file; else why it is neither
/// ("is a FIFO", "is a folder", "is a device"...).
std::string NotRegularReason(const std::filesystem::path& path);

/// A file written as a whole. A regular file or a new name is written to a temporary of a unique
/// name beside its place (".NAME.part-XXXXXXXX", created exclusively) and renamed onto it once
/// complete, keeping the old file's mode; the place holds what it held before or the whole new
/// file. A FIFO, a character device and "-" (standard output) are written to directly. A link is
/// followed. The temporary goes when the file is dropped without Commit, and on SIGINT or
/// SIGTERM once InterruptCleanup is installed; its lock is held while it is written, so that the
/// next OutputFile in its folder removes it only if its writer was killed (RemoveDeadTemporaries).
class OutputFile {
 public:
  /// Opens the file for `path`; file() is null (and error() says why) if it cannot be.
  explicit OutputFile(const std::filesystem::path& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Where to write (binary), or null.
  [[nodiscard]] std::FILE* file() const { return file_; }
  /// Why the file could not be opened or committed.
  [[nodiscard]] const std::string& error() const { return error_; }
  /// Finishes the file: flushes, closes and renames the temporary onto its place; false (with
  /// error(), and no temporary left) if any write, the close or the rename failed.
  bool Commit();

 private:
  void OpenTemporary(const std::filesystem::path& place);
  void Discard();

  std::filesystem::path place_;
  std::filesystem::path temporary_;
  std::FILE* file_ = nullptr;
  bool standard_output_ = false;
  int slot_ = -1;  // its entry among the temporaries a signal removes
  std::string error_;
};

/// Removes the temporaries of OutputFile left beside `place` by a process that was killed while
/// writing it (".NAME.part-XXXXXXXX"); the number removed. Only while holding the lock that every
/// writer of that file holds: then no temporary there is still being written.
int RemoveLeftTemporaries(const std::filesystem::path& place);

/// Removes from `folder` the temporaries of OutputFile and WriteNewFile (".NAME.part-XXXXXXXX",
/// any NAME) whose writer is gone: each writer holds its temporary's lock while it writes, so one
/// whose lock can be taken was left by a process that was killed. Every OutputFile does this in
/// its folder before it writes; the number removed.
int RemoveDeadTemporaries(const std::filesystem::path& folder);

/// Writes bytes to a file whole or not at all (OutputFile); false and `error` if it could not.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);
/// The same for a picture's bytes.
bool WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& error);

/// How writing a new file went.
enum class NewFile : std::uint8_t { kWritten, kTaken, kFailed };

/// Writes bytes as a new file at `path`, never over one that is there, even one made a moment
/// ago (kTaken); a file that cannot be written whole is removed again (kFailed, and `error`).
NewFile WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string& error);

/// A file that grows by whole pieces as things happen (a recording): a piece that cannot be
/// written whole is cut off again, so the file always ends after the last whole one. Only a
/// regular file or a new name is taken.
class GrowingFile {
 public:
  /// Creates `path`, or with `replace` empties the regular file there; null and `error` if not.
  static std::unique_ptr<GrowingFile> Open(const std::filesystem::path& path, bool replace,
                                           std::string& error);
  ~GrowingFile();
  GrowingFile(const GrowingFile&) = delete;
  GrowingFile& operator=(const GrowingFile&) = delete;

  /// True when another session holds the lock of the regular file at `path`: it is being
  /// recorded into now, and Open would refuse it.
  static bool HeldElsewhere(const std::filesystem::path& path);

  /// Appends `piece` whole; false (the file cut back to what it held) and error() if not.
  bool Append(std::string_view piece);
  /// Why the last Append failed.
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  explicit GrowingFile(int handle) : handle_(handle) {}
  int handle_;
  std::size_t size_ = 0;
  std::string error_;
};

/// Why GrowingFile::Open refused a file that another session is recording into.
inline constexpr std::string_view kRecordedElsewhere = "another session is recording into it";

/// An exclusive lock held for as long as this lives (flock, LockFileEx) on a file that stands
/// beside what it guards: whoever takes the same lock waits until it is let go, so two processes
/// that read, change and write one file in turn never lose each other's changes.
class FileLock {
 public:
  /// Waits for the lock of `path` (the file made when missing, never written); null and `error`
  /// if it cannot be taken.
  static std::unique_ptr<FileLock> Take(const std::filesystem::path& path, std::string& error);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int handle) : handle_(handle) {}
  int handle_;
};

/// Lets SIGINT and SIGTERM stop a run cleanly: the first one only raises a flag that the run
/// looks at (InterruptSignal) to stop and clean up; a second one removes every temporary of an
/// OutputFile still open and ends the process at once with 128 + the signal.
void InstallInterruptCleanup();

/// The signal that asked the run to stop, or 0.
int InterruptSignal();

/// Raises the flag as the signal would (tests).
void RequestInterrupt(int signal);

}  // namespace bumba::files
