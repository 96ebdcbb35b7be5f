// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The device files read without the screens and without a session: the
// searches' names, the line-record list files and a device's entry, each
// through the pieces it takes alone.
#include "config/devicefiles/device_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/list_files.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "platform/drives.h"
#include "platform/find.h"
#include "platform/textfile.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace fs = std::filesystem;

// Each test runs in a temporary directory of its own, made the current one, so bare names such as
// MICE.PNS are found there. The pieces are wired by hand: files works on the same search and file
// the tests look at, so what a call reads shows in these members.
class DeviceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDir_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "kvfiles-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    scratch = tmpl;
    fs::current_path(scratch);
  }
  void TearDown() override {
    // The list is closed and the directory left before the tree is removed. The error_code form of
    // remove_all reports a failure instead of throwing out of the teardown.
    file.Close();
    fs::current_path(previousDir_);
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(scratch / name, std::ios::binary) << bytes;
  }
  // A list file: the lines before the first record (the count last), then
  // `records` records of `linesPerRecord` lines, the first being the name.
  static std::string ListFile(std::vector<std::string> head, int records, int linesPerRecord,
                              const std::string& namePrefix = "DEVICE ") {
    std::string text;
    for (const std::string& line : head) text += line + "\r\n";
    for (int r = 1; r <= records; ++r) {
      text += namePrefix + std::to_string(r) + "\r\n";
      for (int l = 2; l <= linesPerRecord; ++l) text += std::to_string(l) + " 1.5\r\n";
    }
    return text;
  }
  void SetFoundName(const char* name) {
    auto* field = search.findRecord.data() + platform::kFindNameOffset;
    std::string s(name);
    std::copy(s.begin(), s.end(), field);
    field[s.size()] = 0;
  }

  fs::path scratch;
  platform::DriveTable drives;
  platform::FindTable searches;
  DeviceSearch search;
  // Members are built in the order they are declared: drives must stand before file, and the four
  // pieces before files, which takes them.
  platform::TextFile file{drives};
  DeviceFiles files{drives, searches, search, file};
  Settings settings;

 private:
  fs::path previousDir_;
};

TEST_F(DeviceFilesTest, PrepareSearchPatternZeroTerminatesWorkName) {
  // The filler shows up any byte the call leaves alone. The name has 12 characters, so from index
  // 12 to the end there must be zeros, not just one closing zero.
  search.searchPattern.fill('#');
  search.workName = "C:\\DRV\\*.SCN";
  PrepareSearchPattern(search);
  EXPECT_STREQ(search.searchPattern.data(), "C:\\DRV\\*.SCN");
  for (size_t i = 12; i < search.searchPattern.size(); ++i) {
    EXPECT_EQ(search.searchPattern[i], 0) << i;
  }
}

TEST_F(DeviceFilesTest, TakeFoundNameLeavesNothingOfALongerEarlierName) {
  search.driverPath = "C:\\DRV\\";
  SetFoundName("PRINTER1.HCO");
  TakeFoundName(search);
  EXPECT_EQ(search.workName.str(), "C:\\DRV\\PRINTER1.HCO");
  SetFoundName("DOT.HCO");
  TakeFoundName(search);
  EXPECT_EQ(search.workName.str(), "C:\\DRV\\DOT.HCO");
  // 32 is a blank: taking a name also wipes the field it came from, so a shorter name found next
  // cannot pick up the tail of this one.
  for (int i = 0; i < platform::kFindNameSize; ++i) {
    EXPECT_EQ(search.findRecord[platform::kFindNameOffset + i], 32) << i;
  }
}

TEST_F(DeviceFilesTest, ListNamesAreReadFromTheirRecords) {
  struct Case {
    const char* label;
    std::string file;
    int before, perRecord;
    int count;
    const char* lastName;
  };
  const std::string longName(40, 'N');
  // The count is the smallest of what the file announces, what it holds and 100: 9 announced with
  // 4 records gives 4, 150 with 120 gives 100. In the record cut short, 3 bytes of head, 10 for
  // the first name, 8 lines of 7 and 6 lines of 8 make 117. Another 8 reach 125, so the file stops
  // right after DEVICE 2, with no line end, and that name still counts.
  const Case cases[] = {
      {"pointer list", ListFile({"3 devices"}, 3, 26), 1, 26, 3, "DEVICE 3"},
      {"plotter list", ListFile({"27"}, 27, 15), 1, 15, 27, "DEVICE 27"},
      {"printer modes", ListFile({"PRINTER", "2"}, 2, 45, "MODE "), 2, 45, 2, "MODE 2"},
      {"announces more than it holds", ListFile({"9"}, 4, 15), 1, 15, 4, "DEVICE 4"},
      {"last record cut short", ListFile({"2"}, 2, 15).substr(0, 20 + 15 * 7), 1, 15, 2,
       "DEVICE 2"},
      {"more than the table holds", ListFile({"150"}, 120, 15), 1, 15, 100, "DEVICE 100"},
      {"announces none", ListFile({"0"}, 2, 15), 1, 15, 0, nullptr},
      {"negative count", ListFile({"-4"}, 2, 15), 1, 15, 0, nullptr},
      {"no count", ListFile({"devices"}, 2, 15), 1, 15, 0, nullptr},
      {"binary", std::string("\x01\xff\x00\x1a\x02garbage", 13), 1, 15, 0, nullptr},
      {"empty", "", 1, 26, 0, nullptr},
      {"name longer than 30", "1\r\n" + longName + "\r\n", 1, 26, 1, nullptr},
      {"line ends LF alone", "2\nONE\nTWO\n", 1, 1, 2, "TWO"},
  };
  platform::TrapErrors trap(file);  // as a screen or a command reads them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    search.listNames = {};
    WriteFile("LIST.TXT", c.file);
    search.workName = "LIST.TXT";
    EXPECT_EQ(ReadListNames(file, search, c.before, c.perRecord), c.count);
    if (c.lastName != nullptr) {
      EXPECT_EQ(search.listNames[c.count].str(), c.lastName);
    }
    if (c.label == std::string("name longer than 30")) {
      EXPECT_EQ(search.listNames[1].str(), longName.substr(0, 30));
    }
    // Names count from 1, so entry count + 1 is the first that must have stayed empty. A count of
    // 100, the most that is taken, skips this look.
    if (c.count < 100) {
      EXPECT_TRUE(search.listNames[c.count + 1].empty());
    }
    file.Close();
  }
}

// A list file is opened only under a trap scope, whose end gives the
// setting back; without one nothing is opened, and nothing ends the program.
TEST_F(DeviceFilesTest, AListFileOpensOnlyUnderATrapScope) {
  WriteFile("MICE.PNS", ListFile({"2"}, 2, 26));
  for (bool trapped : {false, true}) {
    SCOPED_TRACE(trapped ? "trapped" : "untrapped");
    {
      platform::TrapErrors trap(file, trapped);
      EXPECT_EQ(OpenTrapped(file, "MICE.PNS", kListFileLimit), trapped);
      EXPECT_EQ(file.IsOpen(), trapped);
      // In the trapped round the first list is still open here; a failed open must not leave it
      // open in place of the missing one.
      EXPECT_FALSE(OpenTrapped(file, "NOWHERE.PNS", kListFileLimit));
      EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_FALSE(file.TrapErrors());
  }
}

TEST_F(DeviceFilesTest, MissingListFileGivesNoNames) {
  search.workName = "NOWHERE.PNS";
  EXPECT_EQ(ReadListNames(file, search, 1, 26), 0);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(DeviceFilesTest, SeekListLineReachesARecordAfterTheNamesWereRead) {
  WriteFile("MICE.PNS", ListFile({"5"}, 5, 26));
  search.workName = "MICE.PNS";
  platform::TrapErrors trap(file);
  ASSERT_EQ(ReadListNames(file, search, 1, 26), 5);
  for (int k : {4, 1, 5}) {
    // One count line, then 26 lines for each record before k: k = 4 passes 1 + 78 = 79 lines, and
    // the next one read is DEVICE 4. Going back from 4 to 1 shows that the seek counts from the
    // start of the file.
    SeekListLine(file, 1 + 26 * (k - 1));
    EXPECT_EQ(file.ReadLine(30), "DEVICE " + std::to_string(k)) << k;
    EXPECT_EQ(file.ReadInt(), 2) << k;
    EXPECT_FALSE(file.Failed()) << k;
  }
  file.Close();
}

// The pointer list and one entry's variant, as the screens and --set take
// them, with no session behind the pieces.
TEST_F(DeviceFilesTest, APointerEntryAndItsVariantAreReadFromTheList) {
  fs::copy_file(FixturePath("devices/MICE.PNS"), scratch / "MICE.PNS");
  platform::TrapErrors trap(file);
  ASSERT_EQ(ListPointerDevices(files), 2);
  EXPECT_EQ(search.listNames[1].str(), "Ten-variant test tablet");
  EXPECT_EQ(search.listNames[2].str(), "Serial mouse, seven bits");
  const int16_t variants = ReadPointerEntryHead(file, settings, 1);
  EXPECT_EQ(variants, 10);
  EXPECT_EQ(settings.pointerName.str(), "Ten-variant test tablet");
  EXPECT_EQ(settings.pointerDriverFile.str(), "TABLET.PTR");
  EXPECT_EQ(settings.pointerSerialParams, 243);
  EXPECT_EQ(settings.pointerType, 80);
  EXPECT_EQ(settings.pointerScale, 16);
  // The variant names go into the same table as the device names, so a device's name has to be
  // taken from it before this call. No entry number is passed: reading goes on from where the
  // entry's head ended.
  ReadPointerVariantNames(file, search, variants);
  EXPECT_EQ(search.listNames[10].str(), "Cursor 10");
  ReadPointerVariant(file, settings, 1, 10);
  EXPECT_EQ(settings.pointerVariantName.str(), "Cursor 10");
  EXPECT_FLOAT_EQ(settings.pointerVariantValue1, 1000);
  EXPECT_FLOAT_EQ(settings.pointerVariantValue2, 0.1F);
  EXPECT_FALSE(file.Failed());
}

// Nothing under the driver path: no list, and nothing left open.
TEST_F(DeviceFilesTest, AMissingListIsToldApartFromAnEmptyOne) {
  // -1 stands for a list that is not there, 0 for one that announces no devices; a caller has to
  // tell them apart before using the result as a count.
  EXPECT_EQ(ListPlotters(files), -1);
  WriteFile("PLOTTERS.XYD", "0\r\n");
  EXPECT_EQ(ListPlotters(files), 0);
}

}  // namespace

}  // namespace config
