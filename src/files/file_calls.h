// SPDX-License-Identifier: MIT
#pragma once

// The few calls of the operating system that reading and writing files needs beyond the standard
// library: opening without blocking, creating exclusively, streaming, cutting a file back, and
// the signals that stop a run. One implementation per system (src/os/posix on Linux and the
// web build's node); everything above it is portable.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace bumba::files::calls {

/// An open file of the system; kNone when there is none.
using Handle = int;
inline constexpr Handle kNone = -1;

/// What a path names once its links are followed, as std::filesystem::status says, and on Windows
/// its devices too (NUL, CON, COM1...), which no folder lists and status calls missing.
std::filesystem::file_status StatusOf(const std::filesystem::path& path, std::error_code& error);

/// Opens a file for reading without ever blocking (a FIFO with no writer, a device); refuses
/// anything but a regular file once open. kNone and `error` says why.
Handle OpenToRead(const std::filesystem::path& path, std::string& error);

/// Reads what comes next, at most `want` bytes (at least 1), into `into`: the bytes read, 0 at the
/// end, or -1 and `error` on a failed read (a signal's interruption is retried).
long ReadSome(Handle handle, char* into, std::size_t want, std::string& error);

/// The process's standard input and standard output.
Handle StandardInput();
Handle StandardOutput();

/// Creates a new file, never one that is there (create-exclusive), for writing; kNone and
/// `exists` true when the name is taken, else `error` says why.
Handle CreateNew(const std::filesystem::path& path, bool& exists, std::string& error);

/// Creates a new file as CreateNew does and takes its lock (LockExclusive, without waiting), held
/// until it is closed: the mark of a temporary still being written. kNone and `exists` true when
/// the name is taken, or when a sweep (RemoveIfUnheld) took the file before its lock was held.
/// Where the system cannot lock the file at all it is returned unlocked: no sweep removes it. It
/// can be renamed while it is open (on Windows too).
Handle CreateLocked(const std::filesystem::path& path, bool& exists, std::string& error);

/// Removes the regular file at `path` if nobody holds its lock (its writer ended, or was killed,
/// without removing it); false when it is held, is no regular file, cannot be locked here or
/// cannot be removed.
bool RemoveIfUnheld(const std::filesystem::path& path);

/// Opens a FIFO or character device for writing without waiting for a reader (a FIFO nobody
/// reads is an error, never a hang); once open, writes wait as usual.
Handle OpenStream(const std::filesystem::path& path, std::string& error);

/// Opens an existing regular file for writing at its end, as it is (the caller cuts it once it
/// holds the file's lock).
Handle OpenToReplace(const std::filesystem::path& path, std::string& error);

/// Opens a file that only stands for a lock, made when missing; never written.
Handle OpenLockFile(const std::filesystem::path& path, std::string& error);

/// How taking a lock went.
enum class LockResult : std::uint8_t { kHeld, kBusy, kFailed };

/// Takes an exclusive lock on the whole of an open file, held until the handle is closed (flock
/// on POSIX, LockFileEx on Windows): with `wait` it waits while another process holds it, without
/// it the answer is kBusy at once. kFailed and `error` when the system cannot lock it at all.
LockResult LockExclusive(Handle handle, bool wait, std::string& error);

/// Gives the file `from` the name `to` as well, only while `to` is free: never over a file that is
/// there (`exists` true then), else false and `error` says why.
bool NameNew(const std::filesystem::path& from, const std::filesystem::path& to, bool& exists,
             std::string& error);

/// Writes all of `bytes`; false and `error` when the system took less.
bool WriteAll(Handle handle, std::span<const char> bytes, std::string& error);

/// Cuts the file to its first `size` bytes.
bool CutTo(Handle handle, std::size_t size);

/// True when the handle is a regular file (not a FIFO, a device or a terminal).
bool IsRegular(Handle handle);

/// A C stream over the handle (binary), which then owns it; null on failure.
std::FILE* StreamOf(Handle handle);

/// Pushes what was written to the disk itself before a rename makes it the file.
bool Sync(std::FILE* stream);

/// Closes a handle that has no stream.
void Close(Handle handle);

/// Routes SIGINT and SIGTERM to `handler(signal)`, which may only do async-signal-safe work.
void OnInterrupt(void (*handler)(int signal));

/// Removes a file from within a signal handler (async-signal-safe); `path` is NUL-terminated.
void RemoveFromHandler(const std::filesystem::path::value_type* path);

/// Ends the process at once from within a signal handler, with this status.
[[noreturn]] void ExitFromHandler(int status);

/// A few random bytes for names nobody else picks; different in each call.
unsigned long long Unpredictable();

}  // namespace bumba::files::calls
