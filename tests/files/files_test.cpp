// SPDX-License-Identifier: MIT
// Reading and writing files: only regular files are read, never waited on and never past the cap;
// outputs are replaced whole or streamed, links followed, modes kept, nothing left behind.
#include "files/files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "services/escape.h"
#include "support/full_disk.h"
#include "support/headless_tool.h"

namespace bumba::files {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;

#ifdef _WIN32
/// Why a case of POSIX's special files is not tried on Windows.
constexpr const char* kPosixPlaces =
    "FIFOs, /dev and symbolic links are POSIX's; WindowsFiles tries folders, NUL and wide names";
#else
/// The special places every reader and writer meets, made in a scratch folder.
struct SpecialPlaces {
  testing::ScratchDir scratch{"files"};
  fs::path folder = scratch / "folder";
  fs::path fifo = scratch / "fifo";
  fs::path file = scratch / "file.txt";
  fs::path link = scratch / "link.txt";  // to file.txt
  fs::path dangling = scratch / "dangling.txt";
  fs::path zero_link = scratch / "zero";  // to /dev/zero

  SpecialPlaces() {
    fs::create_directory(folder);
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::ofstream(file, std::ios::binary) << "old text\n";
    fs::create_symlink("file.txt", link);
    fs::create_symlink("target.txt", dangling);
    fs::create_symlink("/dev/zero", zero_link);
  }
  /// Every file name in the scratch folder.
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};
#endif

/// Skips a test of /dev/null where it is not the device (a program replaced it with a file): a
/// write there would only replace it again.
#define SKIP_UNLESS_DEV_NULL_IS_A_DEVICE() \
  if (!fs::is_character_file("/dev/null")) GTEST_SKIP() << "/dev/null is a plain file on this machine"

TEST(ReadRegularFile, RefusesAllButRegularFilesWithoutWaiting) {
#ifdef _WIN32
  GTEST_SKIP() << kPosixPlaces;
#else
  SKIP_UNLESS_DEV_NULL_IS_A_DEVICE();
  const SpecialPlaces places;
  struct Case {
    fs::path path;
    ReadStatus status;
    std::string error;
  };
  const Case cases[] = {
      {places.folder, ReadStatus::kFailed, "is a folder"},
      {places.fifo, ReadStatus::kFailed, "is a FIFO"},  // nobody writes it: a plain open would hang
      {"/dev/zero", ReadStatus::kFailed, "is a device"},
      {"/dev/null", ReadStatus::kFailed, "is a device"},
      {places.zero_link, ReadStatus::kFailed, "is a device"},
      {places.link, ReadStatus::kRead, ""},
      {places.dangling, ReadStatus::kMissing, ""},
      {places.scratch / "none", ReadStatus::kMissing, ""},
  };
  for (const Case& c : cases) {
    const ReadResult read = ReadRegularFile(c.path, kSmallFileBytes);
    EXPECT_EQ(read.status, c.status) << c.path;
    EXPECT_EQ(read.error, c.error) << c.path;
  }
  EXPECT_EQ(ReadRegularFile(places.link, kSmallFileBytes).text, "old text\n");
#endif
}

TEST(ReadRegularFile, StopsAtTheCapAndSkipsAByteOrderMark) {
  const testing::ScratchDir scratch("cap");
  std::ofstream(scratch / "big", std::ios::binary) << std::string(1025, 'x');
  std::ofstream(scratch / "exact", std::ios::binary) << std::string(1024, 'x');
  std::ofstream(scratch / "bom", std::ios::binary) << "\xEF\xBB\xBFvolume=5\n";
  const ReadResult big = ReadRegularFile(scratch / "big", 1024);
  EXPECT_EQ(big.status, ReadStatus::kFailed);
  EXPECT_EQ(big.error, "more than 1 KiB");
  EXPECT_TRUE(big.text.empty());
  EXPECT_EQ(ReadRegularFile(scratch / "exact", 1024).text.size(), 1024U);
  const ReadResult bom = ReadRegularFile(scratch / "bom", 1024);
  EXPECT_EQ(bom.text, "volume=5\n");
  EXPECT_TRUE(bom.had_bom);
  EXPECT_EQ(WithoutBom("\xEF\xBB\xBFx"), "x");
  EXPECT_EQ(WithoutBom("\xEF\xBBx"), "\xEF\xBBx");
}

/// Writes `text` through an OutputFile; the error when it fails.
std::string Write(const fs::path& path, const std::string& text) {
  std::string error;
  return WriteWholeFile(path, text, error) ? "" : error;
}

TEST(OutputFile, ReplacesFilesWholeAndStreamsToFifosAndDevices) {
#ifdef _WIN32
  GTEST_SKIP() << kPosixPlaces;
#else
  SKIP_UNLESS_DEV_NULL_IS_A_DEVICE();
  const SpecialPlaces places;
  // A reader for the FIFO: the write goes straight to it, and the FIFO stays a FIFO.
  const int reader = ::open(places.fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Write(places.fifo, "through\n"), "");
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 8);
  EXPECT_STREQ(got, "through\n");
  ::close(reader);
  EXPECT_EQ(Write(places.fifo, "x"), "a FIFO that nobody reads");  // at once, never a hang

  EXPECT_EQ(Write("/dev/null", "gone"), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Write(places.folder, "x"), "is a folder");

  // A link is followed: its target is replaced, the link stays a link; a dangling one makes it.
  EXPECT_EQ(Write(places.link, "new text\n"), "");
  EXPECT_TRUE(fs::is_symlink(places.link));
  EXPECT_EQ(ReadFileText(places.file), "new text\n");
  EXPECT_EQ(Write(places.dangling, "made\n"), "");
  EXPECT_TRUE(fs::is_symlink(places.dangling));
  EXPECT_EQ(ReadFileText(places.scratch / "target.txt"), "made\n");
  EXPECT_EQ(places.Names(), (std::vector<std::string>{"dangling.txt", "fifo", "file.txt", "folder",
                                                      "link.txt", "target.txt", "zero"}));
#endif
}

TEST(OutputFile, KeepsTheModeAndLeavesNothingBehind) {
  const testing::ScratchDir scratch("mode");
  const fs::path path = scratch / "kept.ini";
  std::ofstream(path) << "a\n";
#ifndef _WIN32  // Windows keeps no such bits: only the read-only flag
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  // Temporaries of earlier runs that were killed never stand in the way.
  for (int i = 0; i < 150; ++i) std::ofstream(scratch / (".kept.ini.part" + std::to_string(i))) << "stale";
  EXPECT_EQ(Write(path, "b\n"), "");
  EXPECT_EQ(ReadFileText(path), "b\n");
#ifndef _WIN32
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif

  {  // Dropped without Commit: the old file stays and the temporary goes.
    const OutputFile dropped(path);
    ASSERT_NE(dropped.file(), nullptr);
    std::fputs("half", dropped.file());
  }
  EXPECT_EQ(ReadFileText(path), "b\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), {}), 151);
  EXPECT_NE(Write(scratch / "no-such-folder" / "x", "x"), "");
}

TEST(NewFiles, AreMadeReadableAndWritableByAllLessTheUmask) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps no such bits: only the read-only flag";
#else
  const testing::ScratchDir scratch("umask");
  const std::uint8_t byte = 'x';
  int index = 0;
  for (const mode_t mask : {0000, 0002, 0022, 0027, 0077}) {
    const mode_t before = ::umask(mask);
    const std::string n = std::to_string(index++);
    std::string error;
    EXPECT_TRUE(WriteWholeFile(scratch / ("whole" + n), "x", error)) << error;
    EXPECT_EQ(WriteNewFile(scratch / ("new" + n), std::span(&byte, 1), error), NewFile::kWritten) << error;
    EXPECT_NE(GrowingFile::Open(scratch / ("growing" + n), false, error), nullptr) << error;
    ::umask(before);
    for (const char* kind : {"whole", "new", "growing"}) {
      struct stat info {};
      ASSERT_EQ(::stat((scratch / (kind + n)).c_str(), &info), 0) << kind;
      EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << kind << " under umask 0" << std::oct << mask;
    }
  }
#endif
}

TEST(GrowingFile, TakesOnlyARegularFileOrANewName) {
#ifdef _WIN32
  GTEST_SKIP() << kPosixPlaces;
#else
  SKIP_UNLESS_DEV_NULL_IS_A_DEVICE();
  const SpecialPlaces places;
  std::string error;
  EXPECT_EQ(GrowingFile::Open(places.fifo, true, error), nullptr);
  EXPECT_EQ(error, "is a FIFO");
  EXPECT_EQ(GrowingFile::Open("/dev/null", true, error), nullptr);
  EXPECT_EQ(error, "is a device");
  EXPECT_EQ(GrowingFile::Open(places.folder, true, error), nullptr);
  EXPECT_EQ(GrowingFile::Open(places.file, false, error), nullptr);
  EXPECT_EQ(error, "already exists");
  EXPECT_EQ(ReadFileText(places.file), "old text\n");
  const auto replaced = GrowingFile::Open(places.link, true, error);  // through the link, emptied
  ASSERT_NE(replaced, nullptr) << error;
  EXPECT_TRUE(replaced->Append("line 1\n"));
  EXPECT_EQ(ReadFileText(places.file), "line 1\n");
  EXPECT_TRUE(fs::is_symlink(places.link));
#endif
}

TEST(NewFile, IsWrittenWholeUnderATemporaryAndNeverOverAFile) {
  const testing::ScratchDir scratch("new-file");
  const std::vector<std::uint8_t> picture(100'000, 7);
  std::string error;
  EXPECT_EQ(WriteNewFile(scratch / "shot.png", picture, error), NewFile::kWritten) << error;
  EXPECT_EQ(ReadFileText(scratch / "shot.png").size(), picture.size());
  std::ofstream(scratch / "taken.png") << "the player's";
  EXPECT_EQ(WriteNewFile(scratch / "taken.png", picture, error), NewFile::kTaken);
  EXPECT_EQ(ReadFileText(scratch / "taken.png"), "the player's");
  EXPECT_EQ(WriteNewFile(scratch / "no-folder" / "x.png", picture, error), NewFile::kFailed);
  std::vector<std::string> names;  // no temporary left beside them
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"shot.png", "taken.png"}));
}

TEST(GrowingFile, OneSessionRecordsIntoAFileAtATime) {
  const testing::ScratchDir scratch("growing-lock");
  const fs::path path = scratch / "battle.script";
  std::string error;
  auto first = GrowingFile::Open(path, false, error);
  ASSERT_NE(first, nullptr) << error;
  ASSERT_TRUE(first->Append("lang:ru\n"));
  EXPECT_TRUE(GrowingFile::HeldElsewhere(path));
  EXPECT_EQ(GrowingFile::Open(path, true, error), nullptr);
  EXPECT_EQ(error, kRecordedElsewhere);
  ASSERT_TRUE(first->Append("enter\n"));
  EXPECT_EQ(ReadFileText(path), "lang:ru\nenter\n");  // neither emptied nor mixed, and readable
  first.reset();                                      // the session ends: the file is free again
  EXPECT_FALSE(GrowingFile::HeldElsewhere(path));
  const auto second = GrowingFile::Open(path, true, error);
  ASSERT_NE(second, nullptr) << error;
  EXPECT_EQ(ReadFileText(path), "");
  EXPECT_FALSE(GrowingFile::HeldElsewhere(scratch / "none.script"));
}

#ifdef _WIN32
// Windows' own special places: a folder, the NUL device and names outside the ANSI code page, each
// read and written as POSIX's are.
TEST(WindowsFiles, FoldersAndDevicesAreRefusedAndWideNamesKept) {
  const testing::ScratchDir scratch("windows-files");
  const fs::path folder = scratch.path() / fs::path(u8"папка");
  const fs::path file = scratch.path() / fs::path(u8"настройки.ini");
  fs::create_directory(folder);
  EXPECT_EQ(Write(file, "громкость=5\n"), "");
  const ReadResult read = ReadRegularFile(file, kSmallFileBytes);
  EXPECT_EQ(read.status, ReadStatus::kRead) << read.error;
  EXPECT_EQ(read.text, "громкость=5\n");
  EXPECT_EQ(ReadRegularFile(folder, kSmallFileBytes).error, "is a folder");
  EXPECT_EQ(ReadRegularFile("NUL", kSmallFileBytes).error, "is a device");  // no folder lists it
  EXPECT_EQ(Write("NUL", "gone"), "");  // a device is written straight, never replaced
  EXPECT_EQ(Write(folder, "x"), "is a folder");

  std::string error;
  EXPECT_EQ(GrowingFile::Open("NUL", true, error), nullptr);
  EXPECT_EQ(error, "is a device");
  EXPECT_EQ(GrowingFile::Open(file, false, error), nullptr);  // created exclusively: never over it
  EXPECT_EQ(error, "already exists");
  EXPECT_EQ(ReadFileText(file), "громкость=5\n");
  const fs::path recording = scratch.path() / fs::path(u8"запись.script");
  const auto grown = GrowingFile::Open(recording, false, error);
  ASSERT_NE(grown, nullptr) << error;
  EXPECT_TRUE(grown->Append("enter\n"));
  EXPECT_EQ(ReadFileText(recording), "enter\n");
  EXPECT_EQ(GrowingFile::Open(recording, false, error), nullptr);
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), {}), 3);  // no temporary left
}
#endif

using testing::FullDisk;

TEST_F(FullDisk, ARecordingEndsAtItsLastWholeLineAndAnOutputIsNotReplaced) {
  std::string error;
  auto recording = GrowingFile::Open(scratch_ / "game.script", false, error);
  ASSERT_NE(recording, nullptr) << error;
  const std::string line = "polls:12 +enter  # at 1.234 s\n";
  std::size_t whole = 0;
  while (recording->Append(line)) ++whole;
  EXPECT_EQ(recording->error(), "No space left on device");
  const std::string text = ReadFileText(scratch_ / "game.script");
  EXPECT_EQ(text.size(), whole * line.size());
  EXPECT_TRUE(text.ends_with(line));
  EXPECT_FALSE(recording->Append(line));
  EXPECT_EQ(ReadFileText(scratch_ / "game.script"), text);  // a later failure cuts back as well

  recording.reset();
  fs::remove(scratch_ / "game.script");
  std::ofstream(scratch_ / "settings.ini") << "volume=50\n";
  EXPECT_EQ(Write(scratch_ / "settings.ini", std::string(200'000, 'x')), "No space left on device");
  EXPECT_EQ(ReadFileText(scratch_ / "settings.ini"), "volume=50\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), {}), 1);
}

TEST(Escaped, ShowsInputSafelyAndShort) {
  struct Case {
    std::string input;
    std::string shown;
  };
  const Case cases[] = {
      {"plain --state", "plain --state"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},   // a terminal title sequence
      {std::string("a\0b", 3), "a\\x00b"},          // a NUL does not cut it
      {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},  //
      {"back\\slash", "back\\\\slash"},             //
      {"Бумбарабановка", "Бумбарабановка"},         // UTF-8 stays readable
      {"\xc2\x9b"
       "2J \xff \xd0",
       "\\xc2\\x9b2J \\xff \\xd0"},  // C1 control, broken UTF-8
      {std::string(61, 'x'), std::string(60, 'x') + "... (61 bytes)"},
      {std::string(std::size_t{10'000'000}, '\x1b'),
       [] {
         std::string shown;
         for (int i = 0; i < 60; ++i) shown += "\\x1b";
         return shown + "... (10000000 bytes)";
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(c.input), c.shown) << c.shown;
  const std::string path = "/home/player/" + std::string(100, 'a') + "/bumbarabanovka.ini";
  EXPECT_EQ(EscapedPath(path), path);  // a path is shown whole as far as a person reads one
  EXPECT_EQ(EscapedPath(std::string(300, 'p')), std::string(240, 'p') + "... (300 bytes)");
}

}  // namespace
}  // namespace bumba::files
