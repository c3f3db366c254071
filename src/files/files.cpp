// SPDX-License-Identifier: MIT
#include "files/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <system_error>

#include "files/file_calls.h"

namespace bumba::files {
namespace {

namespace fs = std::filesystem;

// Reads input up to a byte cap and writes output so that a failure leaves no half-written file. A
// read checks what the path names, then opens, reads and closes a handle. OutputFile writes to a
// temporary that Commit renames into place, and its destructor discards whatever was not
// committed. The open temporaries are also listed in a fixed table of slots, which the signal
// handler walks when a second signal arrives. GrowingFile works on the file itself and cuts a
// failed piece off again.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr int kMaxLinks = 40;       // as the system follows them
constexpr int kMaxNameTries = 100;  // unique names tried before giving up on a folder
constexpr std::size_t kSlots = 32;  // temporaries open at once that a signal can remove
constexpr std::size_t kSlotBytes = 4096;

// The temporaries a second signal removes: plain arrays, so that the handler reads them safely.
std::array<std::array<fs::path::value_type, kSlotBytes>, kSlots> temporaries{};
std::array<std::atomic<bool>, kSlots> slot_used{};
// The handler writes this and the run polls it; volatile sig_atomic_t is the plain type the
// language allows for that.
volatile std::sig_atomic_t interrupt_signal = 0;

// Claims a free slot by compare-and-exchange, so two threads cannot get the same one. It returns
// -1 when all are in use or the name with its terminator does not fit (4095 units is the longest);
// the file is then written as usual, but a second signal does not remove its temporary.
int TakeSlot(const fs::path& path) {
  const fs::path::string_type& name = path.native();
  if (name.size() >= kSlotBytes) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!slot_used[i].compare_exchange_strong(expected, true)) continue;
    std::memcpy(temporaries[i].data(), name.c_str(), (name.size() + 1) * sizeof(fs::path::value_type));
    return static_cast<int>(i);
  }
  return -1;
}

void FreeSlot(int slot) {
  if (slot < 0) return;
  slot_used[static_cast<std::size_t>(slot)] = false;
}

// The first signal is only stored, so the run can stop in its own time. The next one, of either
// kind, cleans up and exits: SIGINT, which is 2, gives status 130.
void OnSignal(int signal) {
  if (interrupt_signal == 0) {
    interrupt_signal = signal;
    return;
  }
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (slot_used[i]) calls::RemoveFromHandler(temporaries[i].data());
  }
  calls::ExitFromHandler(128 + signal);
}

std::string KindReason(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "is a folder";
    case fs::file_type::fifo: return "is a FIFO";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device";
    case fs::file_type::socket: return "is a socket";
    default: return "is not a regular file";
  }
}

// Uses a larger unit only when it divides evenly, so the cap is shown exactly: 262144 gives "256
// KiB", while 1536 stays "1536 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes % (1U << 20U) == 0) return std::to_string(bytes >> 20U) + " MiB";
  if (bytes % (1U << 10U) == 0) return std::to_string(bytes >> 10U) + " KiB";
  return std::to_string(bytes) + " bytes";
}

/// Reads at most `max_bytes` into `out` (appended), a piece at a time; false and `error` on a
/// failed read.
bool ReadUpTo(calls::Handle handle, std::size_t max_bytes, std::string& out, std::string& error) {
  constexpr std::size_t kPiece = 64U << 10U;
  while (max_bytes > 0) {
    const std::size_t had = out.size();
    // The string grows before the read to make room, and is cut back afterwards to what really
    // came, also when the read failed. Short reads, as from a pipe, just take another round.
    out.resize(had + std::min(max_bytes, kPiece));
    const long got = calls::ReadSome(handle, out.data() + had, out.size() - had, error);
    out.resize(had + static_cast<std::size_t>(std::max(got, 0L)));
    if (got <= 0) return got == 0;
    max_bytes -= static_cast<std::size_t>(got);
  }
  return true;
}

/// Reads an open handle to its end or past the cap.
ReadResult ReadOpen(calls::Handle handle, std::size_t max_bytes) {
  ReadResult result;
  result.status = ReadStatus::kFailed;
  // Room for the whole cap at once: the text never moves while it grows (the pages it does not
  // fill are never touched), so a long file takes its own size in memory, not twice that.
  result.text.reserve(max_bytes + 1);
  if (!ReadUpTo(handle, max_bytes + 1, result.text, result.error)) return result;
  if (result.text.size() > max_bytes) {
    result.text.clear();
    result.error = "more than " + SizeText(max_bytes);
    return result;
  }
  result.status = ReadStatus::kRead;
  result.had_bom = result.text.starts_with(kBom);
  if (result.had_bom) result.text.erase(0, kBom.size());
  return result;
}

// Takes the low 32 bits, lowest digit first, so 0x1A becomes "a1000000". The order does not matter
// for a name that only has to be unique.
std::string Hex8(unsigned long long value) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text(8, '0');
  for (char& digit : text) {
    digit = kDigits[value & 0xFU];
    value >>= 4U;
  }
  return text;
}

}  // namespace

ReadResult ReadRegularFile(const fs::path& path, std::size_t max_bytes) {
  ReadResult result;
  std::error_code error;
  const fs::file_status status = calls::StatusOf(path, error);
  // Tested before `error`, because a missing file can set an error code too and must still be
  // reported as kMissing, the default status.
  if (status.type() == fs::file_type::not_found) return result;
  result.status = ReadStatus::kFailed;
  if (error) {
    result.error = error.message();
    return result;
  }
  // Looked at before it is opened: a FIFO or a device is never opened at all.
  if (status.type() != fs::file_type::regular) {
    result.error = KindReason(status.type());
    return result;
  }
  // The path can change after the check above, so OpenToRead looks at the kind again on the open
  // file.
  const calls::Handle handle = calls::OpenToRead(path, result.error);
  if (handle == calls::kNone) return result;
  result = ReadOpen(handle, max_bytes);
  calls::Close(handle);
  return result;
}

ReadResult ReadStandardInput(std::size_t max_bytes) { return ReadOpen(calls::StandardInput(), max_bytes); }

// Going through char8_t text makes the path decode it as UTF-8 whatever the system's narrow
// encoding is.
std::filesystem::path PathFromUtf8(std::string_view text) {
  return {std::u8string(text.begin(), text.end())};
}

std::string_view WithoutBom(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  return text;
}

fs::path FollowLinks(const fs::path& path) {
  fs::path place = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(place, error))) return place;
    const fs::path target = fs::read_symlink(place, error);
    if (error) return place;
    // A relative target counts from the folder of the link, not from the working directory: a link
    // "a/x" to "b" leads to "a/b". Chains and loops end after kMaxLinks steps with the place
    // reached so far.
    place = target.is_absolute() ? target : place.parent_path() / target;
  }
  return place;
}

std::string NotRegularReason(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = calls::StatusOf(path, error);
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) return {};
  if (error) return error.message();
  return KindReason(status.type());
}

// Nothing is thrown when opening fails; callers have to check file() before they write.
OutputFile::OutputFile(const fs::path& path) {
  if (path == "-") {
    standard_output_ = true;
    file_ = stdout;
    return;
  }
  // The system follows the links to see what is there (/dev/stdout included); a file or a new name
  // is then replaced in the folder of the link's target, where the rename keeps it.
  std::error_code error;
  const fs::file_status status = calls::StatusOf(path, error);
  place_ = FollowLinks(path);
  switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular: OpenTemporary(place_); return;
    case fs::file_type::fifo:
    case fs::file_type::character: {
      // Opened by the name given, not by place_: on Linux, the links behind /dev/stdout can end in
      // text such as "pipe:[123]" that names no file.
      const calls::Handle handle = calls::OpenStream(path, error_);
      if (handle != calls::kNone) file_ = calls::StreamOf(handle);
      // The stream owns the handle only once it exists, so a failure here leaves the handle to be
      // closed by hand.
      if (handle != calls::kNone && file_ == nullptr) calls::Close(handle);
      return;
    }
    default: error_ = error ? error.message() : KindReason(status.type()); return;
  }
}

namespace {

/// Whether `name` is one of OutputFile's temporaries (".NAME.part-" and eight hex digits), of the
/// file `place` names, or of any file when `place` is empty.
bool IsTemporaryName(const fs::path::string_type& name, const fs::path& place) {
  const fs::path::string_type part = fs::path(".part-").native();
  constexpr std::size_t kDigits = 8;
  if (name.size() < 1 + part.size() + kDigits || name.front() != '.') return false;
  const std::size_t at = name.size() - kDigits - part.size();
  if (name.compare(at, part.size(), part) != 0) return false;
  if (!place.empty() && name.compare(1, at - 1, place.filename().native()) != 0) return false;
  if (place.empty() && at < 2) return false;  // a name before ".part-"
  return std::all_of(name.end() - static_cast<std::ptrdiff_t>(kDigits), name.end(),
                     [](auto c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

fs::path FolderOf(const fs::path& place) {
  return place.parent_path().empty() ? fs::path(".") : place.parent_path();
}

}  // namespace

int RemoveLeftTemporaries(const fs::path& place) {
  int removed = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(FolderOf(place), error)) {
    std::error_code gone;
    if (IsTemporaryName(entry.path().filename().native(), place.filename()) && entry.is_regular_file(gone) &&
        fs::remove(entry.path(), gone)) {
      ++removed;
    }
  }
  return removed;
}

int RemoveDeadTemporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const bool ours = IsTemporaryName(entry.path().filename().native(), {});
    if (ours && calls::RemoveIfUnheld(entry.path())) ++removed;
  }
  return removed;
}

void OutputFile::OpenTemporary(const fs::path& place) {
  const fs::path folder = FolderOf(place);
  RemoveDeadTemporaries(folder);
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    // Put together as a path: Windows would not read a name made of narrow text as UTF-8, and a
    // Cyrillic one would come out as another name.
    fs::path name(".");
    name += place.filename();
    name += ".part-";
    name += Hex8(calls::Unpredictable());
    bool exists = false;
    const calls::Handle handle = calls::CreateLocked(folder / name, exists, error_);
    if (exists) continue;  // someone else's: another name
    if (handle == calls::kNone) return;
    temporary_ = folder / name;
    slot_ = TakeSlot(temporary_);
    file_ = calls::StreamOf(handle);
    if (file_ == nullptr) {
      calls::Close(handle);
      Discard();
      error_ = "cannot write";
      return;
    }
    std::error_code kept;
    const fs::perms mode = fs::status(place, kept).permissions();
    if (!kept && mode != fs::perms::unknown) fs::permissions(temporary_, mode, kept);
    error_.clear();
    return;
  }
  error_ = "no free temporary name in " + folder.string();
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Commit() {
  if (file_ == nullptr) return false;
  const bool written = std::ferror(file_) == 0 && std::fflush(file_) == 0;
  if (standard_output_) {
    file_ = nullptr;
    if (!written) error_ = "standard output: write error";
    return written;
  }
  const bool synced = written && (temporary_.empty() || calls::Sync(file_));
  std::error_code error;
  // Named while its lock is still held: a sweep in the folder never mistakes it for a dead
  // writer's in between.
  if (synced && !temporary_.empty()) fs::rename(temporary_, place_, error);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !synced || !closed || error) {
    error_ = error ? error.message() : std::string(std::strerror(errno));
    Discard();
    return false;
  }
  FreeSlot(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

// Can be called in any state and more than once, since each step leaves its member empty. The slot
// is freed last, so a signal that comes before the removal still finds the name.
void OutputFile::Discard() {
  if (file_ != nullptr && !standard_output_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
  }
  FreeSlot(slot_);
  slot_ = -1;
  temporary_.clear();
}

bool WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
  return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        error);
}

bool WriteWholeFile(const fs::path& path, std::string_view bytes, std::string& error) {
  OutputFile file(path);
  // The count written is not checked here, because Commit sees the stream's error flag.
  if (file.file() != nullptr) std::fwrite(bytes.data(), 1, bytes.size(), file.file());
  if (file.file() != nullptr && file.Commit()) return true;
  error = file.error();
  return false;
}

NewFile WriteNewFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
  // Written whole to a temporary beside it and pushed to the disk, then given its name only while
  // the name is free: nobody sees half a file, and nothing is ever written over.
  std::error_code status_error;
  if (fs::exists(fs::symlink_status(path, status_error))) return NewFile::kTaken;
  fs::path name(".");
  name += path.filename();
  name += ".part-";
  name += Hex8(calls::Unpredictable());
  const fs::path temporary = FolderOf(path) / name;
  bool exists = false;
  const calls::Handle handle = calls::CreateLocked(temporary, exists, error);
  if (handle == calls::kNone) return NewFile::kFailed;
  std::FILE* file = calls::StreamOf(handle);
  if (file == nullptr) calls::Close(handle);
  const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0 && calls::Sync(file);
  bool taken = false;
  const bool named = written && calls::NameNew(temporary, path, taken, error);  // locked, as in Commit
  const bool closed = file != nullptr && std::fclose(file) == 0;
  std::error_code ignored;
  fs::remove(temporary, ignored);  // the name it had while it was written (moved on Windows)
  if (named) return NewFile::kWritten;
  if (taken) return NewFile::kTaken;
  if (!written || !closed) error = "could not be written whole";
  return NewFile::kFailed;
}

std::unique_ptr<GrowingFile> GrowingFile::Open(const fs::path& path, bool replace, std::string& error) {
  error = NotRegularReason(path);
  if (!error.empty()) return nullptr;
  const fs::path place = FollowLinks(path);
  bool exists = false;
  calls::Handle handle = calls::CreateNew(place, exists, error);
  if (exists && replace) handle = calls::OpenToReplace(place, error);
  if (exists && !replace) error = "already exists";
  if (handle == calls::kNone) return nullptr;
  error.clear();
  // One session writes a recording: its lock is held until the file is closed, and a file that
  // another session holds is left as it is.
  const calls::LockResult lock = calls::LockExclusive(handle, false, error);
  if (lock == calls::LockResult::kBusy) error = kRecordedElsewhere;
  const bool emptied = lock == calls::LockResult::kHeld && (!exists || calls::CutTo(handle, 0));
  if (!emptied) {
    if (lock == calls::LockResult::kHeld) error = "it cannot be emptied";
    calls::Close(handle);
    return nullptr;
  }
  return std::unique_ptr<GrowingFile>(new GrowingFile(handle));
}

bool GrowingFile::HeldElsewhere(const fs::path& path) {
  std::error_code error;
  const fs::path place = FollowLinks(path);
  if (!fs::is_regular_file(place, error)) return false;
  std::string why;
  const calls::Handle handle = calls::OpenLockFile(place, why);
  if (handle == calls::kNone) return false;
  const bool busy = calls::LockExclusive(handle, false, why) == calls::LockResult::kBusy;
  calls::Close(handle);
  return busy;
}

std::unique_ptr<FileLock> FileLock::Take(const fs::path& path, std::string& error) {
  const calls::Handle handle = calls::OpenLockFile(path, error);
  if (handle == calls::kNone) return nullptr;
  if (calls::LockExclusive(handle, true, error) != calls::LockResult::kHeld) {
    calls::Close(handle);
    return nullptr;
  }
  return std::unique_ptr<FileLock>(new FileLock(handle));
}

FileLock::~FileLock() { calls::Close(handle_); }

GrowingFile::~GrowingFile() { calls::Close(handle_); }

// size_ counts whole pieces only, which makes it the point to cut back to. If it is 100 and 7
// bytes of a 20-byte piece get written, the file is cut to 100 and size_ stays there.
bool GrowingFile::Append(std::string_view piece) {
  if (calls::WriteAll(handle_, piece, error_)) {
    size_ += piece.size();
    return true;
  }
  calls::CutTo(handle_, size_);  // back to the end of the last whole piece
  return false;
}

void InstallInterruptCleanup() { calls::OnInterrupt(OnSignal); }

int InterruptSignal() { return interrupt_signal; }

// Once a nonzero value is set here, the next real signal counts as the second and ends the
// process.
void RequestInterrupt(int signal) { interrupt_signal = signal; }

}  // namespace bumba::files
