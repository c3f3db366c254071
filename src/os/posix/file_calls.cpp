// SPDX-License-Identifier: MIT
// The file calls on a POSIX system (Linux, and node under the web build).
#include "files/file_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>

namespace bumba::files::calls {
namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as every program makes files

std::string Reason(int error) { return std::strerror(error); }

/// A call retried while a signal interrupts it.
template <typename Call>
auto Retried(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace

std::filesystem::file_status StatusOf(const std::filesystem::path& path, std::error_code& error) {
  return std::filesystem::status(path, error);
}

Handle OpenToRead(const std::filesystem::path& path, std::string& error) {
  const int fd = Retried([&] { return ::open(path.c_str(), kReadFlags); });
  if (fd < 0) {
    error = Reason(errno);
    return kNone;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file";
    ::close(fd);
    return kNone;
  }
  // A regular file never blocks; reads after this are plain ones.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

long ReadSome(Handle handle, char* into, std::size_t want, std::string& error) {
  const ssize_t got = Retried([&] { return ::read(handle, into, want); });
  if (got < 0) error = Reason(errno);
  return static_cast<long>(got);
}

Handle StandardInput() { return STDIN_FILENO; }
Handle StandardOutput() { return STDOUT_FILENO; }

Handle CreateNew(const std::filesystem::path& path, bool& exists, std::string& error) {
  const int fd = Retried(
      [&] { return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode); });
  exists = fd < 0 && errno == EEXIST;
  if (fd < 0) error = Reason(errno);
  return fd < 0 ? kNone : fd;
}

Handle OpenStream(const std::filesystem::path& path, std::string& error) {
#ifdef __EMSCRIPTEN__
  // Under node the open of a FIFO waits for a reader whatever the flags say: never risk it.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
    error = "a FIFO, which this build does not write to";
    return kNone;
  }
#endif
  const int fd = Retried([&] { return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
  if (fd < 0) {
    error = errno == ENXIO ? "a FIFO that nobody reads" : Reason(errno);
    return kNone;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

namespace {

/// Opens a regular file with `flags`, never waiting (a FIFO that took the file's place while
/// nobody looked is refused, not waited for); later calls on it block as usual.
Handle OpenRegular(const std::filesystem::path& path, int flags, std::string& error) {
  const int fd =
      Retried([&] { return ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, kNewFileMode); });
  if (fd < 0) {
    error = Reason(errno);
    return kNone;
  }
  if (!IsRegular(fd)) {
    error = "is not a regular file";
    ::close(fd);
    return kNone;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

Handle OpenToReplace(const std::filesystem::path& path, std::string& error) {
  return OpenRegular(path, O_WRONLY | O_APPEND, error);
}

Handle OpenLockFile(const std::filesystem::path& path, std::string& error) {
  return OpenRegular(path, O_RDWR | O_CREAT, error);
}

LockResult LockExclusive(Handle handle, bool wait, std::string& error) {
  const int operation = LOCK_EX | (wait ? 0 : LOCK_NB);
  if (Retried([&] { return ::flock(handle, operation); }) == 0) return LockResult::kHeld;
  if (errno == EWOULDBLOCK) return LockResult::kBusy;
  error = Reason(errno);
  return LockResult::kFailed;
}

Handle CreateLocked(const std::filesystem::path& path, bool& exists, std::string& error) {
  const int fd = CreateNew(path, exists, error);
  if (fd < 0) return kNone;
  // Between the create and the lock a sweep may have locked and unlinked it: then another name.
  struct stat info {};
  const bool taken = LockExclusive(fd, false, error) == LockResult::kBusy;
  if (taken || (::fstat(fd, &info) == 0 && info.st_nlink == 0)) {
    ::close(fd);
    exists = true;
    return kNone;
  }
  return fd;
}

bool RemoveIfUnheld(const std::filesystem::path& path) {
#ifdef __EMSCRIPTEN__
  // Its flock answers yes to everyone: a lock that any writer may hold cannot be told here.
  (void)path;
  return false;
#else
  std::string error;
  const int fd = OpenRegular(path, O_RDONLY, error);
  if (fd < 0) return false;
  struct stat locked {};
  struct stat named {};
  // Unlinked while the lock is held, and only the file that was locked: a writer that creates
  // the name meanwhile sees its file gone before it writes (CreateLocked).
  const bool removed = LockExclusive(fd, false, error) == LockResult::kHeld && ::fstat(fd, &locked) == 0 &&
                       ::lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
                       locked.st_ino == named.st_ino && ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
#endif
}

bool WriteAll(Handle handle, std::span<const char> bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(handle, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? Reason(errno) : "nothing was written";
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool CutTo(Handle handle, std::size_t size) { return ::ftruncate(handle, static_cast<off_t>(size)) == 0; }

bool IsRegular(Handle handle) {
  struct stat info {};
  return ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* StreamOf(Handle handle) { return ::fdopen(handle, "wb"); }

bool Sync(std::FILE* stream) {
  const int fd = ::fileno(stream);
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;  // some file systems cannot
}

void Close(Handle handle) { ::close(handle); }

bool NameNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& exists,
             std::string& error) {
  // A hard link fails when the name is taken, which a rename would replace.
  exists = false;
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  exists = errno == EEXIST;
  error = Reason(errno);
  return false;
}

void OnInterrupt(void (*handler)(int signal)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read of standard input returns to look at the flag
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

void RemoveFromHandler(const std::filesystem::path::value_type* path) { ::unlink(path); }

void ExitFromHandler(int status) { ::_exit(status); }

unsigned long long Unpredictable() {
  static std::atomic<unsigned long long> counter{0};
  static const unsigned long long kSeed = [] {
    std::random_device device;
    return (static_cast<unsigned long long>(device()) << 32U) ^ device() ^
           static_cast<unsigned long long>(::getpid());
  }();
  const auto tick =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937_64 mix(kSeed ^ tick ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL));
  return mix();
}

}  // namespace bumba::files::calls
