// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/textfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/console.h"
#include "platform/drives.h"
#include "tests/platform/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;

// Names go in as the DOS program spells them, through drives, while results are checked with host
// names under dir. A test therefore sees both sides of the name mapping.
class TextFileTest : public ScratchDirTest {
 protected:
  void Save(std::string_view dosName, bool atomic, int lines) {
    platform::TextFile file(drives);
    file.Assign(dosName);
    file.Rewrite(atomic);
    for (int i = 0; i < lines; ++i) file.WriteLn("line " + std::to_string(i));
    file.Close();
  }
  // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky. A
  // failed stat gives 0, which no expectation here accepts, so a missing file fails the test too.
  static mode_t Mode(const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

// The whole content is compared, so a trailing Ctrl-Z or a blank lost between Write and WriteLn
// would show. The second pass replaces the file of the first, and the listing proves that atomic
// mode leaves no temporary file behind.
TEST_F(TextFileTest, WritesLinesEndingInCrLfWithNoEndOfFileByte) {
  for (bool atomic : {false, true}) {
    platform::TextFile file(drives);
    file.Assign("OUT.TXT");
    ASSERT_TRUE(file.Rewrite(atomic));
    file.Write("FALSE");
    file.WriteLn("            { METRIC } ");
    file.WriteLn();
    file.WriteLn("$VGA.SCN");
    file.Close();
    EXPECT_FALSE(file.Failed());
    EXPECT_EQ(Get("OUT.TXT"), "FALSE            { METRIC } \r\n\r\n$VGA.SCN\r\n") << atomic;
    EXPECT_EQ(Listing(), "OUT.TXT") << atomic;
  }
}

TEST_F(TextFileTest, LargeOutputArrivesWhole) {
  for (bool atomic : {false, true}) {
    // 20000 lines come to 228,890 bytes, so the text cannot pass through a small buffer in one go.
    // A piece lost or doubled at a flush breaks the comparison.
    Save("BIG.TXT", atomic, 20000);
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += "line " + std::to_string(i) + "\r\n";
    EXPECT_EQ(Get("BIG.TXT"), expected) << atomic;
  }
}

// An existing file is found without regard to case and keeps its host name; a second file beside
// it would appear in the listing.
TEST_F(TextFileTest, ReplacingKeepsTheHostSpellingAndANewFileGetsTheProgramsSpelling) {
  Put("kvconfig.fil", "old\r\n");
  Save("KVCONFIG.FIL", true, 1);
  EXPECT_EQ(Listing(), "kvconfig.fil");
  EXPECT_EQ(Get("kvconfig.fil"), "line 0\r\n");
  Save("Other.Fil", false, 1);
  // The trailing dot stands for an empty extension, so the host file is NOTES without the dot.
  Save("NOTES.", true, 1);
  EXPECT_EQ(Listing(), "NOTES Other.Fil kvconfig.fil");
}

TEST_F(TextFileTest, AtomicReplaceKeepsPermissionsAndANewFileFollowsTheUmask) {
  Put("KVCONFIG.FIL", "old\r\n");
  chmod((dir / "KVCONFIG.FIL").c_str(), 0640);
  Save("KVCONFIG.FIL", true, 2);
  EXPECT_EQ(Mode(dir / "KVCONFIG.FIL"), 0640u);

  // A new file should get 0666 less the umask: 0666 & ~027 = 0640. A temporary file made with
  // mkstemp has mode 0600 and would fail here unless its mode were set. The umask belongs to the
  // whole process, so it is put back before anything is checked.
  mode_t old = umask(027);
  Save("NEW.FIL", true, 1);
  umask(old);
  EXPECT_EQ(Mode(dir / "NEW.FIL"), 0640u);
}

// Renaming a new file over the link's own name would turn the link into a plain file and leave the
// old text in real/. Both checks are needed to rule that out.
TEST_F(TextFileTest, AtomicReplaceThroughALinkReplacesTheLinkedFile) {
  Put("real/KVCONFIG.FIL", "old\r\n");
  fs::create_symlink(dir / "real/KVCONFIG.FIL", dir / "KVCONFIG.FIL");
  Save("KVCONFIG.FIL", true, 1);
  EXPECT_TRUE(fs::is_symlink(dir / "KVCONFIG.FIL"));
  EXPECT_EQ(Get("real/KVCONFIG.FIL"), "line 0\r\n");
}

TEST_F(TextFileTest, ReadsBackWhatWasWritten) {
  // SkipLine passes over what a read leaves on the line, here the comment after TRUE. 16#10 is the
  // digits 10 in base 16, so it reads as 16. Both reals are exact in binary and can be compared
  // with EXPECT_EQ.
  Put("IN.TXT", "TRUE   { c }\r\n  -12    16#10\n8.750000    6.750000\r\nVGA.SCN\r\n");
  platform::TextFile file(drives);
  file.Assign("in.txt");
  ASSERT_TRUE(file.Reset());
  EXPECT_TRUE(file.ReadBool());
  file.SkipLine();
  EXPECT_EQ(file.ReadInt(), -12);
  EXPECT_EQ(file.ReadInt(), 16);
  file.SkipLine();
  EXPECT_EQ(file.ReadReal(), 8.75f);
  EXPECT_EQ(file.ReadReal(), 6.75f);
  file.SkipLine();
  EXPECT_EQ(file.ReadLine(60), "VGA.SCN");
  EXPECT_TRUE(file.Eof());
  file.Close();
  EXPECT_FALSE(file.IsOpen());
}

// Lines read as views, from a file read piece by piece, are what
// ReadString and SkipLine give on the whole text: lines of every length
// around the limit, either line end, a lone CR, and lines that straddle
// the pieces the file is read in.
TEST_F(TextFileTest, LinesReadPieceByPieceAreTheLinesOfTheWholeText) {
  std::string text;
  for (int i = 0; text.size() < 150 * 1024; ++i) {
    // 37 and 90 share no factor, so any 90 lines in a row have each length from 0 to 89 once, on
    // both sides of the limits 60 and 80.
    text += std::string(static_cast<size_t>(i * 37 % 90), static_cast<char>('a' + i % 26));
    text += i % 5 == 0 ? "\r" : "";
    text += i % 3 == 0 ? "\n" : i % 7 == 0 ? "\rx\r\n" : "\r\n";
    if (i % 400 == 0) text += std::string(20 * 1024, 'L') + "\r\n";
  }
  text += "last line without an end\r";
  Put("LINES.TXT", text);
  // A limit of 0 keeps no characters but must still consume the line. The limit of 200000 is
  // longer than the whole text, so nothing is cut.
  for (size_t maxLen : {size_t{0}, size_t{1}, size_t{60}, size_t{80}, size_t{200000}}) {
    platform::TextFile whole;
    whole.SetTrapErrors(true);
    whole.ResetFromBytes(text);
    platform::TextFile file(drives);
    file.SetTrapErrors(true);
    file.Assign("LINES.TXT");
    ASSERT_TRUE(file.Reset(1 << 20, platform::TextFile::Reading::kAsNeeded));
    int count = 0;
    while (!whole.Eof()) {
      // ReadString stops at the limit and SkipLine drops the rest; ReadLineView has to do both in
      // one call. The view is compared before the file is read again.
      std::string want = whole.ReadString(maxLen);
      whole.SkipLine();
      ASSERT_FALSE(file.Eof()) << "line " << count << ", maxLen " << maxLen;
      std::string_view line = file.ReadLineView(maxLen);
      ASSERT_EQ(line, want) << "line " << count << ", maxLen " << maxLen;
      ASSERT_EQ(file.Status(), whole.Status()) << "line " << count << ", maxLen " << maxLen;
      ++count;
    }
    // The check inside the loop catches a file that ends too early, this one a file with lines
    // left over. The count shows that the loop really ran over the text.
    EXPECT_TRUE(file.Eof());
    EXPECT_GT(count, 1000);
  }
}

TEST_F(TextFileTest, TrappedOpenFailuresOnlySetTheStatus) {
  MakeDir("ADIR");
  Put("PLAIN.TXT", "x");
  // A missing last component is a missing file, but a missing directory, or a plain file used as
  // one, makes the name itself wrong.
  const std::pair<const char*, FileError> cases[] = {
      {"MISSING.TXT", FileError::kFileNotFound}, {"NODIR\\MISSING.TXT", FileError::kFileName},
      {"PLAIN.TXT\\X", FileError::kFileName},    {"Q:MISSING.TXT", FileError::kDeviceName},
      {"ADIR", FileError::kOperation},
  };
  platform::TextFile file(drives);
  file.SetTrapErrors(true);
  for (const auto& [name, error] : cases) {
    file.Assign(name);
    EXPECT_FALSE(file.Reset()) << name;
    EXPECT_EQ(file.Status(), error) << name;
    // Reading after a failed open gives 0 and must not replace the first error with a later one.
    EXPECT_EQ(file.ReadInt(), 0) << name;
    EXPECT_EQ(file.Status(), error) << name;
    file.Close();
    // The same object serves the next case, so an error left here would be taken for that case's
    // result.
    file.ClearStatus();
  }
}

TEST_F(TextFileTest, UntrappedErrorsEndTheProgramNamingTheDosFile) {
  Put("BAD.FIL", "12x\r\n");
  // EXPECT_EXIT runs the block in a child process and matches its stderr. The pattern is anchored
  // at both ends, so nothing else may be printed.
  EXPECT_EXIT(
      {
        platform::TextFile file(drives);
        file.Assign("NOFILE.TXT");
        file.Reset();
      },
      ::testing::ExitedWithCode(1), "^File not found error in file NOFILE.TXT\n$");
  // The digits of 12 are followed directly by a letter, which is a format error and not the number
  // 12. The report uses the name given to Assign, bad.fil, not the host's BAD.FIL.
  EXPECT_EXIT(
      {
        platform::TextFile file(drives);
        file.Assign("bad.fil");
        file.Reset();
        file.ReadInt();
      },
      ::testing::ExitedWithCode(1), "^Data format error in file bad.fil\n$");
  // A name never brings control characters to the restored terminal.
  EXPECT_EXIT(
      {
        platform::TextFile file(drives);
        file.Assign("NO\x1b[2JSUCH\x7f.TXT");
        file.Reset();
      },
      ::testing::ExitedWithCode(1), "^File not found error in file NO\\?\\[2JSUCH\\?\\.TXT\n$");
}

// Records that the terminal was given back before the report was written.
class RecordingBackend : public platform::ConsoleBackend {
 public:
  int WaitKey(const platform::ScreenBuffer&) override { return 13; }
  bool Close(const platform::ScreenBuffer&) override { return true; }
  // The marker goes to stderr, where the error report goes too, so one pattern can check the order
  // of the two.
  void Restore() override { std::fputs("[terminal restored]\n", stderr); }
};

// Lets a death test write no more than `bytes` into any file, the way a full
// device stops a write.
void LimitFileSize(rlim_t bytes) {
  // With the signal ignored, a write past the limit fails with EFBIG instead of killing the
  // process, and ClassifyErrno counts EFBIG as a full device. The limit holds for the whole
  // process, so this belongs in the child of a death test.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(TextFileTest, FullDeviceKeepsTheOldFileAndReportsAfterRestoringTheTerminal) {
  const std::string old = "the earlier configuration\r\n";
  for (bool atomic : {true, false}) {
    Put("KVCONFIG.FIL", old);
    EXPECT_EXIT(
        {
          RecordingBackend backend;
          platform::Console console;
          console.SetBackend(&backend);
          console.Backend();
          LimitFileSize(1000);
          Save("KVCONFIG.FIL", atomic, 5000);
        },
        ::testing::ExitedWithCode(1),
        "^\\[terminal restored\\]\nDevice full error in file KVCONFIG.FIL\n$")
        << atomic;
    // Without atomic mode the file itself is rewritten, so the old text is promised just for the
    // atomic save.
    if (atomic) {
      EXPECT_EQ(Get("KVCONFIG.FIL"), old);
      EXPECT_EQ(Listing(), "KVCONFIG.FIL");
    }
  }
}

TEST_F(TextFileTest, ReadOnlyDirectoryKeepsTheOldFile) {
  const std::string old = "the earlier configuration\r\n";
  Put("ro/KVCONFIG.FIL", old);
  chmod(dir.c_str(), 0755);
  chmod((dir / "ro").c_str(), 0555);
  // The child gives up its group before its user, since it could not change the group afterwards.
  // Codes 3 and 4 tell a failed setup from the expected exit code 1.
  EXPECT_EXIT(
      {
        // Permissions do not hold for the superuser.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
        if (chdir((dir / "ro").c_str()) != 0) std::_Exit(4);
        drives.Reset();
        Save("KVCONFIG.FIL", true, 3);
      },
      ::testing::ExitedWithCode(1), "^Protected file error in file KVCONFIG.FIL\n$");
  EXPECT_EQ(Get("ro/KVCONFIG.FIL"), old);
  EXPECT_EQ(Listing("ro"), "KVCONFIG.FIL");
}

TEST_F(TextFileTest, TrappedWriteFailureKeepsTheStatusAfterClose) {
  Put("KVCONFIG.FIL", "old\r\n");
  // The child tells its result through the exit code: 0 if the status after Close is still
  // kDeviceFull, else 2. The 100 lines make 1200 bytes against a limit of 100.
  EXPECT_EXIT(
      {
        LimitFileSize(100);
        platform::TextFile file(drives);
        file.SetTrapErrors(true);
        file.Assign("KVCONFIG.FIL");
        file.Rewrite(true);
        for (int i = 0; i < 100; ++i) file.WriteLn("0123456789");
        file.Close();
        std::_Exit(file.Status() == FileError::kDeviceFull ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Get("KVCONFIG.FIL"), "old\r\n");
  EXPECT_EQ(Listing(), "KVCONFIG.FIL");
}

TEST_F(TextFileTest, DirectAccessReads) {
  Put("VGA.SCN", "0123456789");
  MakeDir("sub");
  struct Case {
    const char* name;
    uint64_t offset;
    size_t maxLen;
    bool ok;
    const char* bytes;
    FileError error;
  };
  // A read is cut at the end of the file, and an offset past the end is an empty success, not an
  // error. With SIZE_MAX, offset plus length would wrap around, yet the bytes from 2 on must come
  // back.
  const Case cases[] = {
      {"vga.scn", 3, 4, true, "3456", FileError::kNone},
      {"VGA.SCN", 8, 10, true, "89", FileError::kNone},
      {"VGA.SCN", 20, 64, true, "", FileError::kNone},
      {"VGA.SCN", 0, 0, true, "", FileError::kNone},
      {"VGA.SCN", 2, SIZE_MAX, true, "23456789", FileError::kNone},
      {"SUB", 0, 64, false, "", FileError::kOperation},
      {"EGA.SCN", 0, 64, false, "", FileError::kFileNotFound},
      {"Q:VGA.SCN", 0, 64, false, "", FileError::kDeviceName},
  };
  for (const Case& c : cases) {
    platform::ReadResult<std::string> read =
        platform::ReadFileBytes(drives, c.name, c.offset, c.maxLen);
    EXPECT_EQ(read.error == FileError::kNone, c.ok) << c.name;
    EXPECT_EQ(read.value, c.bytes) << c.name << " at " << c.offset;
    EXPECT_EQ(read.error, c.error) << c.name;
  }
}

// A scope that traps the file, or stops trapping it, and is left early or at
// its end, gives the file back with the setting it had.
TEST(TrapErrors, TheSettingTheFileHadIsBackWhenTheScopeIsLeft) {
  for (bool before : {false, true}) {
    for (bool trap : {false, true}) {
      for (bool early : {false, true}) {
        platform::TextFile file;
        file.SetTrapErrors(before);
        // The lambda lets the early return leave the scope, so the destructor has run before the
        // last check.
        [&] {
          platform::TrapErrors scope(file, trap);
          EXPECT_EQ(file.TrapErrors(), trap);
          if (early) return;
          // Changing the setting inside the scope shows that the saved value is put back. With
          // before and trap both true, the file is at false here and must return to true.
          file.SetTrapErrors(!trap);
        }();
        EXPECT_EQ(file.TrapErrors(), before) << before << trap << early;
      }
    }
  }
}

TEST(FileErrors, HostErrorsGiveTheirClass) {
  const struct {
    int err;
    // Tells whether the last part of the path failed. It separates the two ENOENT rows: a missing
    // file from a missing directory on the way to it.
    bool last;
    FileError error;
  } cases[] = {
      {EIO, true, FileError::kHardData},         {ENOMEDIUM, true, FileError::kDeviceOffline},
      {EPIPE, true, FileError::kDeviceOffline},  {ENXIO, true, FileError::kUnknownDevice},
      {ENOENT, true, FileError::kFileNotFound},  {ENOENT, false, FileError::kFileName},
      {ENOTDIR, true, FileError::kFileName},     {ENAMETOOLONG, true, FileError::kFileName},
      {EACCES, true, FileError::kProtectedFile}, {EROFS, true, FileError::kProtectedFile},
      {EEXIST, true, FileError::kProtectedFile}, {ETXTBSY, true, FileError::kFileInUse},
      {EAGAIN, true, FileError::kLocking},       {ENOLCK, true, FileError::kLocking},
      {ENOSPC, true, FileError::kDeviceFull},    {EDQUOT, true, FileError::kDeviceFull},
      {EFBIG, true, FileError::kDeviceFull},     {EMFILE, true, FileError::kFileSystem},
      {EOVERFLOW, true, FileError::kFileSystem}, {ESTALE, true, FileError::kLostFile},
      {EBADF, true, FileError::kFileNotOpen},    {EISDIR, true, FileError::kOperation},
      {EOPNOTSUPP, true, FileError::kOperation}, {EXDEV, true, FileError::kOperation},
      {ECONNRESET, true, FileError::kOperation}, {0, true, FileError::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ClassifyErrno(c.err, c.last), c.error) << c.err << " " << c.last;
  }
}

}  // namespace
