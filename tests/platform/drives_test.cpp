// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/drives.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "tests/platform/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;

class DrivesTest : public ScratchDirTest {
 protected:
  // The scratch directory as a DOS path on C: ("C:\TMP\KVFILES-..."), upper
  // case, so that every component has to be matched without regard to case.
  std::string DosScratch() const {
    std::string name = "C:";
    for (char c : dir.string()) {
      name += c == '/' ? '\\' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return name;
  }
};

struct ResolveCase {
  const char* name;  // "%S" stands for the scratch directory on C:
  bool forCreate;
  const char* host;  // relative to the scratch directory; nullptr: fails
  bool exists;
  FileError error;
};

TEST_F(DrivesTest, ResolvesNamesWithoutRegardToCase) {
  Put("KVConfig.fil", "x");
  Put("SCNINFO", "x");
  Put("abc.TXT", "x");
  Put("ABC.txt", "x");
  Put("Sub/Deep/File.Dat", "x");
  Put("d/DATA/FILE.DAT", "x");
  MapDrive('D', "d");

  const ResolveCase cases[] = {
      {"KVCONFIG.FIL", false, "KVConfig.fil", true, FileError::kNone},
      {"kvconfig.fil", true, "KVConfig.fil", true, FileError::kNone},
      // An exact spelling wins; else the first host name in byte order.
      {"abc.TXT", false, "abc.TXT", true, FileError::kNone},
      {"Abc.Txt", false, "ABC.txt", true, FileError::kNone},
      // The trailing dot: no extension.
      {"scninfo.", false, "SCNINFO", true, FileError::kNone},
      {"SUB\\DEEP\\FILE.DAT", false, "Sub/Deep/File.Dat", true, FileError::kNone},
      {"sub/deep/file.dat", false, "Sub/Deep/File.Dat", true, FileError::kNone},
      {"SUB\\.\\DEEP\\..\\..\\SCNINFO", false, "SCNINFO", true, FileError::kNone},
      {"sub\\\\deep\\", false, "Sub/Deep", true, FileError::kNone},
      {"%S\\SUB\\DEEP\\FILE.DAT", false, "Sub/Deep/File.Dat", true, FileError::kNone},
      {"C:SUB\\DEEP\\FILE.DAT", false, "Sub/Deep/File.Dat", true, FileError::kNone},
      // Another drive: relative to its root, and ".." stops at the root.
      {"D:DATA\\FILE.DAT", false, "d/DATA/FILE.DAT", true, FileError::kNone},
      {"d:\\..\\..\\data\\file.dat", false, "d/DATA/FILE.DAT", true, FileError::kNone},
      {"D:..", false, "d", true, FileError::kNone},
      // New files keep the program's spelling.
      {"NewFile.Txt", true, "NewFile.Txt", false, FileError::kNone},
      {"SUB\\NEW.FIL", true, "Sub/NEW.FIL", false, FileError::kNone},
      {"NEWNAME.", true, "NEWNAME", false, FileError::kNone},
      {"NEWFILE.TXT", false, nullptr, false, FileError::kFileNotFound},
      {"NOSUCH\\FILE.TXT", true, nullptr, false, FileError::kFileName},
      {"SCNINFO\\FILE.TXT", true, nullptr, false, FileError::kFileName},
      {"SCNINFO\\", false, nullptr, false, FileError::kFileName},
      {"Q:FILE.TXT", true, nullptr, false, FileError::kDeviceName},
      {"q:\\", false, nullptr, false, FileError::kDeviceName},
      {"...", true, nullptr, false, FileError::kFileName},
  };
  std::string scratchName = DosScratch();
  for (const ResolveCase& c : cases) {
    std::string name = c.name;
    if (name.rfind("%S", 0) == 0) name = scratchName + name.substr(2);
    FileError error = FileError::kOperation;
    auto resolved = platform::ResolveDosName(drives, name, c.forCreate, &error);
    if (!c.host) {
      EXPECT_FALSE(resolved) << name << " -> " << resolved->hostPath;
      EXPECT_EQ(error, c.error) << name;
      continue;
    }
    ASSERT_TRUE(resolved) << name << " error " << static_cast<int>(error);
    EXPECT_EQ(resolved->hostPath, (dir / c.host).lexically_normal().string()) << name;
    EXPECT_EQ(resolved->exists, c.exists) << name;
    EXPECT_EQ(error, FileError::kNone) << name;
  }
}

TEST_F(DrivesTest, BackslashAloneIsTheCurrentDrivesRoot) {
  auto resolved = platform::ResolveDosName(drives, "\\", false);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->hostPath, "/");
  MapDrive('E', "e");
  fs::current_path(dir / "e");
  Put("e/ROOT.TXT", "x");
  resolved = platform::ResolveDosName(drives, "\\..\\root.txt", false);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->hostPath, (dir / "e/ROOT.TXT").string());
}

TEST_F(DrivesTest, CurrentDriveIsTheDeepestMappingHoldingTheCurrentDirectory) {
  EXPECT_EQ(platform::GetCurrentDrive(drives), 2);
  EXPECT_EQ(platform::DriveRoot(drives, 2), "/");
  EXPECT_FALSE(platform::DriveRoot(drives, 0));

  MapDrive('A', "");
  EXPECT_EQ(platform::GetCurrentDrive(drives), 0);
  MapDrive('E', "e");
  MapDrive('F', "e/f");
  Put("e/f/g/HERE.TXT", "x");
  fs::current_path(dir / "e/f/g");
  EXPECT_EQ(platform::GetCurrentDrive(drives), 5);
  // The current directory of the current drive is where names start.
  for (const char* name : {"HERE.TXT", "F:HERE.TXT", "F:\\G\\HERE.TXT", "E:\\F\\G\\HERE.TXT"}) {
    auto resolved = platform::ResolveDosName(drives, name, false);
    ASSERT_TRUE(resolved) << name;
    EXPECT_EQ(resolved->hostPath, (dir / "e/f/g/HERE.TXT").string()) << name;
  }
  // Another drive's current directory is its root.
  EXPECT_FALSE(platform::ResolveDosName(drives, "E:HERE.TXT", false));
}

TEST_F(DrivesTest, DriveCCanBeMappedElsewhere) {
  MapDrive('C', "c");
  Put("c/KVMAIN.EXE", "x");
  auto resolved = platform::ResolveDosName(drives, "C:\\kvmain.exe", false);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->hostPath, (dir / "c/KVMAIN.EXE").string());
  // Outside every drive, plain names still mean the current directory.
  Put("HERE.TXT", "x");
  auto here = platform::ResolveDosName(drives, "HERE.TXT", false);
  ASSERT_TRUE(here);
  EXPECT_EQ(here->hostPath, (dir / "HERE.TXT").string());
}

// Outside every drive the current directory acts as the root of C:, so no
// number of ".." reaches what lies above it.
TEST_F(DrivesTest, OutsideEveryDriveDotDotStopsAtTheCurrentDirectory) {
  MapDrive('C', "c");
  Put("SECRET.TXT", "above");
  Put("out/here/HERE.TXT", "x");
  fs::current_path(dir / "out/here");
  EXPECT_EQ(platform::GetCurrentDrive(drives), 2);
  for (const char* name : {"..\\SECRET.TXT", "..\\..\\SECRET.TXT",
                           "..\\..\\..\\..\\..\\etc\\passwd", "C:..\\..\\SECRET.TXT"}) {
    FileError error = FileError::kNone;
    EXPECT_FALSE(platform::ResolveDosName(drives, name, false, &error)) << name;
    EXPECT_NE(error, FileError::kNone) << name;
  }
  for (const char* name : {"..\\HERE.TXT", "..\\..\\.\\here.txt", "C:HERE.TXT"}) {
    auto resolved = platform::ResolveDosName(drives, name, false);
    ASSERT_TRUE(resolved) << name;
    EXPECT_EQ(resolved->hostPath, (dir / "out/here/HERE.TXT").string()) << name;
  }
}

// A current directory that cannot be named (removed, or deeper than a path
// may be) fails every name that starts there with a file error; nothing
// falls back to "/". A drive's root still works.
TEST_F(DrivesTest, ACurrentDirectoryThatCannotBeNamedFailsNamesThatStartThere) {
  MapDrive('D', "d");
  Put("d/ON.D", "x");
  auto expectCurrentDirectoryFails = [&](const char* what) {
    SCOPED_TRACE(what);
    for (bool forCreate : {false, true}) {
      for (const char* name : {"KVCONFIG.FIL", "\\KVCONFIG.FIL", "C:KVCONFIG.FIL", ".."}) {
        FileError error = FileError::kNone;
        auto resolved = platform::ResolveDosName(drives, name, forCreate, &error);
        EXPECT_FALSE(resolved) << name << " -> " << resolved->hostPath;
        EXPECT_EQ(error, FileError::kFileName) << name;
      }
    }
    auto other = platform::ResolveDosName(drives, "D:\\ON.D", false);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->hostPath, (dir / "d/ON.D").string());
  };

  MakeDir("gone");
  fs::current_path(dir / "gone");
  fs::remove(dir / "gone");
  expectCurrentDirectoryFails("removed");

  // Components of 200 characters, until the path is longer than PATH_MAX.
  fs::current_path(dir);
  const std::string component(200, 'x');
  int depth = 0;
  for (; depth * (component.size() + 1) < PATH_MAX + 200; ++depth) {
    ASSERT_EQ(mkdir(component.c_str(), 0700), 0);
    ASSERT_EQ(chdir(component.c_str()), 0);
  }
  expectCurrentDirectoryFails("deeper than PATH_MAX");
  // remove_all cannot name the depths either: climb out one level at a time.
  for (; depth > 0; --depth) {
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_EQ(rmdir(component.c_str()), 0);
  }
}

}  // namespace
