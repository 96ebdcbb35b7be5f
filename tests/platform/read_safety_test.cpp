// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Reading files that are not what they should be: a FIFO, a device, a
// directory, a huge file, one line without end. No open waits, only a
// regular file opens (the one a file search lists), a file beyond its limit
// is refused at once, and a file read piece by piece reads as it would
// whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/find.h"
#include "platform/textfile.h"
#include "tests/platform/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;
using platform::TextFile;

constexpr off_t kGigabyte = off_t{1} << 30;

class ReadSafetyTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // An open that waits fails the test instead of hanging it.
    alarm(60);
  }
  void TearDown() override {
    alarm(0);
    ScratchDirTest::TearDown();
  }
  // A file of `size` bytes that takes no room: all zero bytes, no line end.
  void PutSparse(const std::string& name, off_t size) {
    int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }

  platform::FindTable searches;
};

TEST_F(ReadSafetyTest, OnlyARegularFileOpensAndNoOpenWaits) {
  ASSERT_EQ(mkfifo((dir / "PIPE.TXT").c_str(), 0666), 0);
  fs::create_symlink("/dev/zero", dir / "ZERO.TXT");
  fs::create_symlink("/dev/tty", dir / "TTY.TXT");
  fs::create_symlink("PIPE.TXT", dir / "TOPIPE.TXT");
  MakeDir("ADIR");
  const std::pair<const char*, FileError> cases[] = {
      {"PIPE.TXT", FileError::kFileNotFound}, {"ZERO.TXT", FileError::kFileNotFound},
      {"TTY.TXT", FileError::kFileNotFound},  {"TOPIPE.TXT", FileError::kFileNotFound},
      {"ADIR", FileError::kOperation},
  };
  TextFile file(drives);
  file.SetTrapErrors(true);
  for (const auto& [name, error] : cases) {
    for (uint64_t limit : {TextFile::kNoSizeLimit, uint64_t{1} << 20}) {
      file.Assign(name);
      EXPECT_FALSE(file.Reset(limit)) << name;
      EXPECT_EQ(file.Status(), error) << name;
      file.Close();
      file.ClearStatus();
    }
    EXPECT_EQ(platform::ReadFileBytes(drives, name, 0, 64).error, error) << name;
  }
}

// A search lists one file per DOS name; opening that name opens the same
// file: a regular one before a FIFO of the same name, and among regular
// ones the upper-case spelling itself, else the first in byte order.
TEST_F(ReadSafetyTest, TheFileOpenedIsTheOneTheSearchListed) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;  // name, contents (nullptr: FIFO)
    const char* opened;                                      // contents read
  };
  const Case cases[] = {
      {"a FIFO beside a regular file", {{"MICE.PNS", nullptr}, {"mice.pns", "regular"}}, "regular"},
      {"the exact spelling", {{"Mice.pns", "abc"}, {"MICE.PNS", "exact"}}, "exact"},
      {"the first in byte order", {{"mice.pns", "lower"}, {"Mice.PNS", "mixed"}}, "mixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    for (const auto& [name, bytes] : c.files) {
      if (bytes) {
        Put(name, bytes);
      } else {
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0666), 0);
      }
    }
    uint8_t record[platform::kFindRecordSize] = {};
    ASSERT_TRUE(platform::FindFirst(searches, drives, "*.PNS", record));
    EXPECT_STREQ(reinterpret_cast<const char*>(record + platform::kFindNameOffset), "MICE.PNS");
    uint32_t size = 0;
    std::memcpy(&size, record + platform::kFindSizeOffset, 4);
    EXPECT_EQ(size, std::strlen(c.opened));
    EXPECT_FALSE(platform::FindNext(searches, record));

    TextFile file(drives);
    file.Assign("MICE.PNS");
    ASSERT_TRUE(file.Reset());
    EXPECT_EQ(file.ReadLine(80), c.opened);
  }
}

TEST_F(ReadSafetyTest, AFileBeyondItsLimitIsALineTooLongErrorAtOnce) {
  PutSparse("KVCONFIG.FIL", kGigabyte);
  Put("SMALL.FIL", std::string(1000, 'x'));
  TextFile file(drives);
  file.SetTrapErrors(true);
  file.Assign("KVCONFIG.FIL");
  EXPECT_FALSE(file.Reset(256 * 1024));
  EXPECT_EQ(file.Status(), FileError::kLineTooLong);
  file.ClearStatus();
  file.Assign("SMALL.FIL");
  EXPECT_FALSE(file.Reset(999));
  EXPECT_EQ(file.Status(), FileError::kLineTooLong);
  file.ClearStatus();
  ASSERT_TRUE(file.Reset(1000));
  EXPECT_EQ(file.ReadLine(2000), std::string(1000, 'x'));
  // Untrapped, the program ends with the report.
  EXPECT_EXIT(
      {
        TextFile fatal(drives);
        fatal.Assign("KVCONFIG.FIL");
        fatal.Reset(1 << 20);
      },
      ::testing::ExitedWithCode(1), "^Line too long error in file KVCONFIG.FIL\n$");
}

// Read piece by piece, a gigabyte without a line end costs no more than the
// reader holds: the first 80 characters, then a Line too long error where
// skipping the rest would read all of it.
TEST_F(ReadSafetyTest, AnEndlessLineReadPieceByPieceEndsAsLineTooLong) {
  PutSparse("READ.ME", kGigabyte);
  TextFile file(drives);
  file.SetTrapErrors(true);
  file.Assign("READ.ME");
  ASSERT_TRUE(file.Reset());
  EXPECT_EQ(file.ReadString(80), std::string(80, '\0'));
  EXPECT_FALSE(file.Failed());
  file.SkipLine();
  EXPECT_EQ(file.Status(), FileError::kLineTooLong);
  EXPECT_TRUE(file.Eof());
  // A value read stops as soon: it may look no further than 64 KiB on.
  file.Close();
  Put("BLANKS.TXT", std::string(200 * 1024, ' ') + "12\r\n");
  file.Assign("BLANKS.TXT");
  ASSERT_TRUE(file.Reset());
  EXPECT_EQ(file.ReadInt(), 0);
  EXPECT_EQ(file.Status(), FileError::kLineTooLong);
  file.Close();
  ASSERT_TRUE(file.Reset(1 << 20));
  EXPECT_EQ(file.ReadInt(), 12) << "read whole, the same file is within reach";
}

// Every way of reading gives the same values, whatever falls on the borders
// of the pieces: values, line ends split between CR and LF, long lines, and
// a Ctrl+Z that ends the text part-way.
TEST_F(ReadSafetyTest, ReadPieceByPieceReadsWhatAWholeReadReads) {
  std::string text;
  for (int i = 0; text.size() < 300 * 1024; ++i) {
    text += "  " + std::to_string(i) + "    " + std::to_string(i) + ".5\r\n";
    text += i % 3 ? "TRUE\n" : "false\r\n";
    text += std::string(static_cast<size_t>(i % 170), static_cast<char>('a' + i % 26)) + "\r\n";
  }
  auto readAll = [](TextFile& file) {
    std::vector<std::string> got;
    while (!file.Eof()) {
      got.push_back(std::to_string(file.ReadInt()) + " " + std::to_string(file.ReadReal()));
      file.SkipLine();
      got.push_back(file.ReadBool() ? "T" : "F");
      file.SkipLine();
      got.push_back(file.ReadLine(80));
    }
    got.push_back("status " + std::to_string(static_cast<int>(file.Status())));
    return got;
  };
  for (size_t shift : {size_t{0}, size_t{1}, size_t{7}, size_t{65000}}) {
    for (bool cutShort : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "shifted by " << shift << (cutShort ? ", Ctrl+Z" : ""));
      std::string bytes = std::string(shift, '\n') + text;
      if (cutShort) bytes.insert(bytes.find('\n', 200 * 1024) + 1, "\x1a trailing bytes");
      Put("DATA.TXT", bytes);
      TextFile fromBytes, whole(drives), pieces(drives);
      for (TextFile* file : {&fromBytes, &whole, &pieces}) {
        file->SetTrapErrors(true);
        file->Assign("DATA.TXT");
      }
      fromBytes.ResetFromBytes(bytes);
      ASSERT_TRUE(whole.Reset(1 << 20));
      ASSERT_TRUE(pieces.Reset());
      std::vector<std::string> expected = readAll(fromBytes);
      EXPECT_GT(expected.size(), 3000u);
      if (!cutShort) {
        EXPECT_EQ(expected.back(), "status 0");
      }
      EXPECT_EQ(readAll(whole), expected);
      EXPECT_EQ(readAll(pieces), expected);
    }
  }
}

}  // namespace
