// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/find.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct PatternCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(DosPattern, EightThreeWildcards) {
  const PatternCase cases[] = {
      {"A.SCN", "*.SCN", true},
      {"a.scn", "*.scn", true},
      {"vga.Scn", "*.SCN", true},
      {"A.SCN", "?.SCN", true},
      {"AB.SCN", "?.SCN", false},
      {"A.SCN", "??.SCN", true},  // '?' also matches the end of its part
      {"A.SC", "*.SC?", true},
      {"A.S", "*.SC?", false},
      {"ABC", "*", true},
      {"ABC.TXT", "*", false},  // no extension in the pattern: none in the name
      {"ABC.TXT", "*.*", true},
      {"ABC", "*.*", true},
      {"ABX.TXT", "A*X.TXT", true},  // '*' fills its part; the rest is ignored
      {"ABY.TXT", "A*X.TXT", true},
      {"BBX.TXT", "A*X.TXT", false},
      {"ABCDEFGH.TXT", "ABCDEFGHIJ.TXT", true},  // a part is cut to its field
      {"SCNINFO", "SCNINFO.", true},
      {"SCNINFO.TXT", "SCNINFO.", false},
      {"READ.ME", "read.me", true},
      {"README", "READ.ME", false},
      {"PLOTTERS.XYD", "PLOTTERS.XYD", true},
      {"PLOTTER.XYD", "PLOTTERS.XYD", false},
      {"ABCDEFGHI.TXT", "*.TXT", false},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(platform::MatchesDosPattern(c.name, c.pattern), c.matches)
        << c.name << " against " << c.pattern;
  }
}

TEST(DosPattern, ValidEightThreeNames) {
  const std::pair<const char*, bool> cases[] = {
      {"A.SCN", true},       {"ABCDEFGH.TXT", true},   {"noext", true},   {"MICE.PNS", true},
      {"A-B_C$~!.{}", true}, {"ABCDEFGHI.TXT", false}, {"A.TEXT", false}, {"A.", false},
      {".A", false},         {"A.B.C", false},         {"A B", false},    {"A+B", false},
      {"", false},           {"a;b", false},           {"a*", false},     {"a\tb", false},
  };
  for (const auto& [name, valid] : cases) {
    EXPECT_EQ(platform::IsValidDosName(name), valid) << '"' << name << '"';
  }
}

class FindTest : public ScratchDirTest {
 protected:
  using Record = std::array<uint8_t, platform::kFindRecordSize>;

  static std::string NameIn(const Record& record) {
    const char* name = reinterpret_cast<const char*>(record.data() + platform::kFindNameOffset);
    return std::string(name, strnlen(name, platform::kFindNameSize));
  }

  // Every name that a search yields, in order, joined by blanks.
  std::string FindAll(const std::string& pattern) {
    Record record{};
    std::string names;
    for (bool found = platform::FindFirst(searches, drives, pattern.c_str(), record.data()); found;
         found = platform::FindNext(searches, record.data())) {
      names += (names.empty() ? "" : " ") + NameIn(record);
    }
    return names;
  }

  platform::FindTable searches;
};

TEST_F(FindTest, ListsRegularVisibleEightThreeFilesInOrder) {
  for (const char* name : {"b.scn", "A.SCN", "c.Scn", ".hidden.scn", "toolongname.scn", "bad+.scn",
                           "x.scnx", "NOEXT", "SCNINFO", "zz.txt"}) {
    Put(name, "data");
  }
  MakeDir("dir.scn");
  MakeDir("sub");
  Put("sub/Deep.Scn", "x");
  Put("d/DRIVER.SCN", "x");
  MapDrive('D', "d");
  fs::create_symlink("A.SCN", dir / "link.scn");

  const std::pair<const char*, const char*> cases[] = {
      {"*.SCN", "A.SCN B.SCN C.SCN LINK.SCN"},
      {"*.scn", "A.SCN B.SCN C.SCN LINK.SCN"},
      {"?.SCN", "A.SCN B.SCN C.SCN"},
      {"*", "NOEXT SCNINFO"},
      {"SCNINFO.", "SCNINFO"},
      {"*.*", "A.SCN B.SCN C.SCN LINK.SCN NOEXT SCNINFO ZZ.TXT"},
      {"SUB\\*.SCN", "DEEP.SCN"},
      {"sub/*.scn", "DEEP.SCN"},
      {"D:*.SCN", "DRIVER.SCN"},
      {"d:\\*.SCN", "DRIVER.SCN"},
      {"DIR.SCN", ""},  // a directory only
      {".HIDDEN.SCN", ""},
      {"Q:*.*", ""},  // no such drive
      {"NOSUCH\\*.*", ""},
      {"SUB\\", ""},
  };
  for (const auto& [pattern, expected] : cases) {
    EXPECT_EQ(FindAll(pattern), expected) << pattern;
  }
}

TEST_F(FindTest, RecordHoldsSizeTimeDateAndAttribute) {
  Put("Vga.scn", std::string(70000, 'x'));
  Put("READONLY.SCN", "abc");
  chmod((dir / "READONLY.SCN").c_str(), 0444);
  struct tm when = {};
  when.tm_year = 2001 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 3;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  struct timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "Vga.scn", times, 0), 0);

  Record record;
  record.fill(0xEE);
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.SCN", record.data()));
  EXPECT_EQ(NameIn(record), "READONLY.SCN");
  EXPECT_EQ(record[platform::kFindAttrOffset], 0x21);
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  EXPECT_EQ(NameIn(record), "VGA.SCN");
  // The name field holds nothing of the longer name before it.
  const uint8_t* name = record.data() + platform::kFindNameOffset;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name), 13),
            std::string("VGA.SCN\0\0\0\0\0\0", 13));
  EXPECT_EQ(record[platform::kFindAttrOffset], 0x20);
  auto le16 = [&](int at) { return record[at] | record[at + 1] << 8; };
  EXPECT_EQ(le16(platform::kFindTimeOffset), 4 << 11 | 5 << 5 | 3);
  EXPECT_EQ(le16(platform::kFindDateOffset), 21 << 9 | 2 << 5 | 3);
  EXPECT_EQ(le16(platform::kFindSizeOffset) | le16(platform::kFindSizeOffset + 2) << 16, 70000);
  EXPECT_FALSE(platform::FindNext(searches, record.data()));
  EXPECT_FALSE(platform::FindNext(searches, record.data()));
}

TEST_F(FindTest, FindNextWorksFromTheListReadByFindFirst) {
  for (const char* name : {"A.HCO", "B.HCO", "C.HCO"}) Put(name, "x");
  Record record{};
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.HCO", record.data()));
  fs::remove(dir / "B.HCO");
  Put("BB.HCO", "x");
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  EXPECT_EQ(NameIn(record), "B.HCO");
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  EXPECT_EQ(NameIn(record), "C.HCO");
  EXPECT_FALSE(platform::FindNext(searches, record.data()));
}

// The names of a search are kept packed; a folder of names that share
// beginnings and extensions, or do not, comes back whole and in order.
TEST_F(FindTest, ManyNamesComeBackWholeAndInOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < 1500; ++i) names.push_back("P" + std::to_string(i * 7919 % 1500) + ".HCO");
  for (const char* name : {"A", "AB", "ABCDEFGH", "ABCDEFGH.X", "ABCDEFGH.XYZ", "ABCDEFGG.XYZ",
                           "B.C", "B.CD", "B", "Z9.HCO", "~1.$$$", "\xC7Z.HCO"}) {
    names.push_back(name);
  }
  for (const std::string& name : names) Put(name, "x");
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  std::string joined;
  for (const std::string& name : expected) joined += (joined.empty() ? "" : " ") + name;
  EXPECT_EQ(FindAll("*.*"), joined);
}

// Names that differ only in their last byte, of the part before the dot and
// of the extension, in a folder of more matches than a first read keeps in
// order: the search yields exactly what a full sort of the names gives, one
// name for names that differ only in case, also past the first ones.
TEST_F(FindTest, LargeFolderComesInTheOrderOfAFullSort) {
  std::vector<std::string> names;
  for (int c = 33; c < 256; ++c) {
    if (c == 127 || (c >= 'a' && c <= 'z') || std::strchr("\"*+,./:;<=>?[\\]|", c)) continue;
    names.push_back(std::string("ABCDEFG") + static_cast<char>(c) + ".HCO");
    names.push_back(std::string("ABCDEFGH.HC") + static_cast<char>(c));
  }
  for (int i = 0; i < 4000; ++i) names.push_back("Z" + std::to_string(i * 7919 % 4000) + ".HCO");
  std::vector<std::string> expected = names;
  // std::string compares its bytes as unsigned: byte order.
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());  // ABCDEFGH.HCO
  // Twins in lower case, among the first ones and after them.
  names.push_back("ABCDEFGa.HCO");
  names.push_back("ABCDEFGh.hco");
  names.push_back("abcdefgh.hc~");
  for (const std::string& name : names) Put(name, "");
  std::string joined;
  for (const std::string& name : expected) joined += (joined.empty() ? "" : " ") + name;
  EXPECT_EQ(FindAll("*.*"), joined);
}

// A file is looked at when find first or find next hands it out: its size,
// time and attribute are those of that moment, and of the host file that
// opening the name opens (of names differing only in case, the first in
// byte order). One gone meanwhile keeps its place, as empty.
TEST_F(FindTest, RecordDescribesTheFileWhenHandedOut) {
  Put("a.scn", "1");
  Put("A.SCN", "22");
  Put("b.Scn", "333");
  Put("b.scn", "4444");
  Put("C.SCN", "55555");
  Put("D.SCN", "666666");
  auto size = [](const Record& record) {
    return record[platform::kFindSizeOffset] | record[platform::kFindSizeOffset + 1] << 8;
  };
  Record record{};
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.SCN", record.data()));
  EXPECT_EQ(NameIn(record), "A.SCN");
  EXPECT_EQ(size(record), 2);
  Put("C.SCN", std::string(300, 'c'));
  chmod((dir / "C.SCN").c_str(), 0444);
  fs::remove(dir / "D.SCN");
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  EXPECT_EQ(NameIn(record), "B.SCN");
  EXPECT_EQ(size(record), 3);
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  EXPECT_EQ(NameIn(record), "C.SCN");
  EXPECT_EQ(size(record), 300);
  EXPECT_EQ(record[platform::kFindAttrOffset], 0x21);
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  EXPECT_EQ(NameIn(record), "D.SCN");
  EXPECT_EQ(size(record), 0);
  EXPECT_EQ(record[platform::kFindAttrOffset], 0x20);
  EXPECT_EQ(record[platform::kFindDateOffset] | record[platform::kFindDateOffset + 1] << 8,
            1 << 5 | 1);
  EXPECT_FALSE(platform::FindNext(searches, record.data()));
}

// A record copied earlier in a search goes on from where it was.
TEST_F(FindTest, CopiedRecordGoesOnFromItsOwnPlace) {
  for (const char* name : {"A.HCO", "B.HCO", "C.HCO", "D.HCO"}) Put(name, "x");
  Record record{};
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.HCO", record.data()));
  Record copy = record;
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  EXPECT_EQ(NameIn(record), "C.HCO");
  ASSERT_TRUE(platform::FindNext(searches, copy.data()));
  EXPECT_EQ(NameIn(copy), "B.HCO");
  ASSERT_TRUE(platform::FindNext(searches, copy.data()));
  EXPECT_EQ(NameIn(copy), "C.HCO");
  ASSERT_TRUE(platform::FindNext(searches, record.data()));
  EXPECT_EQ(NameIn(record), "D.HCO");
}

// A search given back before its end finds nothing more, through any copy
// of its record; the others go on.
TEST_F(FindTest, ClosedSearchFindsNothingMore) {
  for (const char* name : {"A.HCO", "B.HCO", "C.HCO"}) Put(name, "x");
  Record record{}, other{};
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.HCO", record.data()));
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.HCO", other.data()));
  Record copy = record;
  platform::FindClose(searches, record.data());
  EXPECT_FALSE(platform::FindNext(searches, record.data()));
  EXPECT_FALSE(platform::FindNext(searches, copy.data()));
  ASSERT_TRUE(platform::FindNext(searches, other.data()));
  EXPECT_EQ(NameIn(other), "B.HCO");
}

TEST_F(FindTest, SearchesAreIndependentAndOldOnesExpire) {
  for (const char* name : {"A.SCN", "B.SCN", "A.HCO", "B.HCO"}) Put(name, "x");
  Record first{}, second{};
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.SCN", first.data()));
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.HCO", second.data()));
  ASSERT_TRUE(platform::FindNext(searches, first.data()));
  EXPECT_EQ(NameIn(first), "B.SCN");
  ASSERT_TRUE(platform::FindNext(searches, second.data()));
  EXPECT_EQ(NameIn(second), "B.HCO");

  // Searches left unfinished are kept only for a while: a stale record
  // finds nothing more and never reads another search's list.
  Record stale{};
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.SCN", stale.data()));
  for (int i = 0; i < 1000; ++i) {
    Record other{};
    ASSERT_TRUE(platform::FindFirst(searches, drives, "*.HCO", other.data()));
  }
  EXPECT_FALSE(platform::FindNext(searches, stale.data()));
  Record zeroed{};
  EXPECT_FALSE(platform::FindNext(searches, zeroed.data()));
}

// A search that finds nothing says why only when the folder could not be
// read: a missing folder, drive or file is "nothing there", as on DOS.
TEST_F(FindTest, FailureTellsAFolderThatCannotBeReadFromNoMatch) {
  Put("A.SCN", "x");
  Put("FILE.TXT", "x");
  for (const char* pattern : {"*.XYZ", "NOSUCH\\*.SCN", "Q:*.SCN", "FILE.TXT\\*.SCN"}) {
    Record record{};
    EXPECT_FALSE(platform::FindFirst(searches, drives, pattern, record.data())) << pattern;
    EXPECT_EQ(platform::FindFailure(record.data()), 0) << pattern;
  }
  // No descriptor left for the folder: the search fails with the host's
  // reason, and a later search that can read it finds its files again.
  const auto searchWithoutDescriptors = [this] {
    Record record{};
    const int lowest = ::dup(0);
    ::close(lowest);
    const rlimit few = {static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
    ::setrlimit(RLIMIT_NOFILE, &few);
    const bool found = platform::FindFirst(searches, drives, "*.SCN", record.data());
    _exit(found ? 100 : platform::FindFailure(record.data()));
  };
  EXPECT_EXIT(searchWithoutDescriptors(), ::testing::ExitedWithCode(EMFILE), "");
  Record record{};
  ASSERT_TRUE(platform::FindFirst(searches, drives, "*.SCN", record.data()));
  EXPECT_EQ(platform::FindFailure(record.data()), 0);
}

}  // namespace
