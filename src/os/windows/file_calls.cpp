// SPDX-License-Identifier: MIT
// The file calls on Windows: the C library's descriptors opened by wide names, so a path outside
// the ANSI code page (a Cyrillic user folder) is used whole, and created with _O_EXCL, which the
// C library's fopen "x" mode does not give there.
#include "files/file_calls.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <system_error>

namespace bumba::files::calls {
namespace {

constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
constexpr unsigned int kMaxChunk = 64U << 10U;

std::string Reason(int error) { return std::strerror(error); }

// The kind of file an open handle is (_S_IFREG, _S_IFCHR...), or 0.
unsigned int KindOf(Handle handle) {
  struct _stat64 info {};
  return _fstat64(handle, &info) == 0 ? static_cast<unsigned int>(info.st_mode) & _S_IFMT : 0;
}

Handle Open(const std::filesystem::path& path, int flags, std::string& error) {
  const int fd = _wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, kNewFileMode);
  if (fd < 0) {
    std::error_code ignored;
    // Windows refuses to open a folder with "Permission denied": name what it is.
    error = errno == EACCES && std::filesystem::is_directory(path, ignored) ? "is a folder" : Reason(errno);
  }
  return fd < 0 ? kNone : fd;
}

}  // namespace

std::filesystem::file_status StatusOf(const std::filesystem::path& path, std::error_code& error) {
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() != std::filesystem::file_type::not_found) return status;
  // Asked for no access, a device opens without being touched; a missing name does not open.
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return status;
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  // It opens, yet no folder lists it: a device (Windows says FILE_TYPE_CHAR; Wine may say DISK),
  // or a pipe.
  error.clear();
  return std::filesystem::file_status(type == FILE_TYPE_PIPE ? std::filesystem::file_type::fifo
                                                             : std::filesystem::file_type::character);
}

Handle OpenToRead(const std::filesystem::path& path, std::string& error) {
  const Handle fd = Open(path, _O_RDONLY, error);
  if (fd == kNone) return kNone;
  if (KindOf(fd) != _S_IFREG) {
    error = "is not a regular file";
    _close(fd);
    return kNone;
  }
  return fd;
}

long ReadSome(Handle handle, char* into, std::size_t want, std::string& error) {
  const int got = _read(handle, into, want < kMaxChunk ? static_cast<unsigned int>(want) : kMaxChunk);
  if (got < 0) error = Reason(errno);
  return got;
}

Handle StandardInput() {
  _setmode(0, _O_BINARY);  // the bytes as they come, no carriage returns taken out
  return 0;
}

Handle StandardOutput() {
  _setmode(1, _O_BINARY);  // the bytes as written, no carriage return before each newline
  return 1;
}

Handle CreateNew(const std::filesystem::path& path, bool& exists, std::string& error) {
  const Handle fd = Open(path, _O_WRONLY | _O_APPEND | _O_CREAT | _O_EXCL, error);
  exists = fd == kNone && errno == EEXIST;
  return fd;
}

Handle OpenStream(const std::filesystem::path& path, std::string& error) {
  return Open(path, _O_WRONLY, error);  // a device (NUL, CON) or a pipe never waits to open here
}

namespace {

/// Opens a regular file with `flags`; anything else is refused.
Handle OpenRegular(const std::filesystem::path& path, int flags, std::string& error) {
  const Handle fd = Open(path, flags, error);
  if (fd == kNone) return kNone;
  if (!IsRegular(fd)) {
    error = "is not a regular file";
    _close(fd);
    return kNone;
  }
  return fd;
}

}  // namespace

Handle OpenToReplace(const std::filesystem::path& path, std::string& error) {
  return OpenRegular(path, _O_WRONLY | _O_APPEND, error);
}

Handle OpenLockFile(const std::filesystem::path& path, std::string& error) {
  return OpenRegular(path, _O_RDWR | _O_CREAT, error);
}

LockResult LockExclusive(Handle handle, bool wait, std::string& error) {
  // The C library hands the system's handle of a descriptor over as an integer of its size.
  const auto file = std::bit_cast<HANDLE>(_get_osfhandle(handle));
  // Windows' locks keep others from reading what they cover: the lock is one byte far past any
  // data the file will hold, so a recording can be read while it is made.
  OVERLAPPED far_byte{};
  far_byte.Offset = MAXDWORD;
  far_byte.OffsetHigh = MAXDWORD >> 1U;
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(file, flags, 0, 1, 0, &far_byte) != 0) return LockResult::kHeld;
  const DWORD why = GetLastError();
  if (why == ERROR_LOCK_VIOLATION || why == ERROR_IO_PENDING) return LockResult::kBusy;
  error = std::system_category().message(static_cast<int>(why));
  return LockResult::kFailed;
}

namespace {

/// What a failed call of the system means, in the C library's words where it has them, so that
/// a message reads as it does for the same fault on POSIX.
std::string SystemReason(DWORD why) {
  switch (why) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Reason(ENOENT);
    case ERROR_ACCESS_DENIED: return Reason(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Reason(ENOSPC);
    default: return std::system_category().message(static_cast<int>(why));
  }
}

}  // namespace

Handle CreateLocked(const std::filesystem::path& path, bool& exists, std::string& error) {
  // Shared only for deletion: no other process opens it while it is written (a sweep cannot take
  // it even before its lock is held), and it can be given its name while still open and locked.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD why = GetLastError();
    exists = why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS;
    error = SystemReason(why);
    return kNone;
  }
  exists = false;
  const Handle fd = _open_osfhandle(std::bit_cast<intptr_t>(file), _O_APPEND | _O_BINARY);
  if (fd == kNone) {
    CloseHandle(file);
    error = Reason(errno);
    return kNone;
  }
  LockExclusive(fd, false, error);
  return fd;
}

bool RemoveIfUnheld(const std::filesystem::path& path) {
  std::string error;
  const Handle fd = OpenRegular(path, _O_RDONLY, error);
  if (fd == kNone) return false;
  const bool unheld = LockExclusive(fd, false, error) == LockResult::kHeld;
  // A live writer's temporary does not even open (CreateLocked shares it with nobody). Closed
  // before it is deleted, as a file open here cannot be; nobody opens it meanwhile, since writers
  // only ever make new names.
  _close(fd);
  return unheld && _wunlink(path.c_str()) == 0;
}

bool WriteAll(Handle handle, std::span<const char> bytes, std::string& error) {
  while (!bytes.empty()) {
    const unsigned int want = bytes.size() < kMaxChunk ? static_cast<unsigned int>(bytes.size()) : kMaxChunk;
    const int wrote = _write(handle, bytes.data(), want);
    if (wrote <= 0) {
      error = wrote < 0 ? Reason(errno) : "nothing was written";
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool CutTo(Handle handle, std::size_t size) { return _chsize_s(handle, static_cast<long long>(size)) == 0; }

bool IsRegular(Handle handle) { return KindOf(handle) == _S_IFREG; }

std::FILE* StreamOf(Handle handle) { return _fdopen(handle, "wb"); }

bool Sync(std::FILE* stream) { return _commit(_fileno(stream)) == 0; }

void Close(Handle handle) { _close(handle); }

bool NameNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& exists,
             std::string& error) {
  // Without MOVEFILE_REPLACE_EXISTING a move never replaces a file that is there.
  exists = false;
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0) return true;
  const DWORD why = GetLastError();
  exists = why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS;
  error = std::system_category().message(static_cast<int>(why));
  return false;
}

void OnInterrupt(void (*handler)(int signal)) {
  // Ctrl+C and Ctrl+Break in a console arrive as SIGINT; nothing sends SIGTERM on Windows.
  std::signal(SIGINT, handler);
  std::signal(SIGTERM, handler);
}

void RemoveFromHandler(const std::filesystem::path::value_type* path) { _wunlink(path); }

void ExitFromHandler(int status) { _exit(status); }

unsigned long long Unpredictable() {
  // The system's random numbers (this C++ library's random_device draws on rand_s or the
  // processor's own): each call its own.
  std::random_device device;
  return (static_cast<unsigned long long>(device()) << 32U) | device();
}

}  // namespace bumba::files::calls
