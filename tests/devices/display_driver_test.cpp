// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Choosing the display driver from the *.SCN files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "config/console/console.h"
#include "config/core/program_body.h"
#include "config/devices/device_screens.h"
#include "config/session/device_search.h"
#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "platform/drives.h"
#include "platform/program.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace fs = std::filesystem;

// A display driver file: two records of code, then the description record.
std::string DriverBytes(const std::string& description, int lengthByte = -1, size_t size = 256) {
  // Records are 64 bytes, so record 3 covers bytes 128 to 191: a length byte and up to 63
  // characters. A negative lengthByte stores the true length, any other value is stored as given,
  // even if it disagrees with the text. The result is padded with zeros or cut to exactly size
  // bytes.
  std::string bytes(128, '\x90');
  bytes.push_back(static_cast<char>(lengthByte < 0 ? description.size() : lengthByte));
  bytes += description;
  if (bytes.size() < size) bytes.resize(size, '\0');
  return bytes.substr(0, size);
}

// Lets a test change the disk while the screen waits for a key.
class HookedKeyboard : public ScriptedKeyboard {
 public:
  // The hook runs after the scripted key is taken but before the screen gets it. It therefore sees
  // the screen as it stood during the wait, and what it changes on the disk is in place when the
  // screen acts on the key.
  int WaitKey(const platform::ScreenBuffer& screen) override {
    int key = ScriptedKeyboard::WaitKey(screen);
    if (onKey) onKey(waits);
    return key;
  }
  std::function<void(int)> onKey;
};

class DisplayDriverTest : public ScreenTest {
 protected:
  void WriteIn(const std::string& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(scratch / dir);
    WriteFile(dir.empty() ? name : dir + "/" + name, bytes);
  }
  // True when the screen came to its own end, false when the typed keys ran out while it still
  // waited. A false result therefore leaves the waiting screen to be looked at.
  bool Pick() {
    return Run([&] { PickDisplayDriver(session); });
  }
};

TEST_F(DisplayDriverTest, DriversInTheCurrentDirectoryAreListedAtOnce) {
  // Written in reverse order, so that the list has to be sorted by name for 2 to pick B.SCN.
  WriteFile("B.SCN", DriverBytes("Second driver"));
  WriteFile("A.SCN", DriverBytes("First driver"));
  WriteFile("NOTES.TXT", "not a driver");
  keys.Type("2\r");
  ASSERT_TRUE(Pick());
  EXPECT_TRUE(MsgAt(25, 4, 17));
  EXPECT_TRUE(MsgAt(26, 6, 5));
  // The number after the message takes two columns: a blank and 1 here, 53 without a blank on a
  // later page.
  EXPECT_EQ(TextAt(8, 5, 19), "m27 1) First driver");
  EXPECT_EQ(TextAt(9, 5, 20), "m27 2) Second driver");
  EXPECT_EQ(TextAt(10, 5, 10), std::string(10, ' '));
  EXPECT_EQ(settings.displayDriver.str(), "B.SCN");
  EXPECT_TRUE(settings.displayChosen);
}

TEST_F(DisplayDriverTest, DescriptionsComeFromRecordThree) {
  const std::string sixtyThree = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!";
  struct Case {
    const char* file;
    std::string bytes;
    std::string listed;
  };
  // The length byte decides how much text is used, up to 60 characters: 3 cuts "Cut here" to
  // "Cut", while 255 over 63 letters still lists 60. At 192 bytes a file just holds all of record
  // 3; at 191 it is one byte short.
  const Case cases[] = {
      {"D1.SCN", DriverBytes(sixtyThree), sixtyThree.substr(0, 60)},
      {"D2.SCN", DriverBytes("Short", 5, 192), "Short"},
      {"D3.SCN", DriverBytes("Cut here", 3), "Cut"},
      {"D4.SCN", DriverBytes("", 0), ""},
      {"D5.SCN", DriverBytes(std::string(63, 'L'), 255), std::string(60, 'L')},
      // Too short for record 3: listed under the file name.
      {"D6.SCN", DriverBytes("Lost", 4, 191), "D6.SCN"},
      {"D7.SCN", "", "D7.SCN"},
  };
  for (const Case& c : cases) WriteFile(c.file, c.bytes);
  // D0 sorts before D1, so if it were taken for a driver, each row below would be off by one.
  fs::create_directory(scratch / "D0.SCN");  // a directory is no driver
  keys.Type("\x1b");
  ASSERT_TRUE(Pick());
  int row = 8;
  for (const Case& c : cases) {
    std::string expected = "m27 " + std::to_string(row - 7) + ") " + c.listed + " ";
    EXPECT_EQ(TextAt(row, 5, static_cast<int>(expected.size())), expected) << c.file << "\n"
                                                                           << Dump();
    ++row;
  }
  EXPECT_EQ(deviceSearch.driverFileNames[8].str(), "");
}

TEST_F(DisplayDriverTest, PathScreenAsksUntilDriversAreFound) {
  WriteIn("DRV", "ONE.SCN", DriverBytes("One"));
  WriteIn("DRV", "TWO.SCN", DriverBytes("Two"));
  keys.Type("nothere\r");
  ASSERT_FALSE(Pick());
  EXPECT_TRUE(MsgAt(22, 6, 5));
  EXPECT_EQ(AttrAt(6, 5), 4);
  const int pathScreen[][3] = {{20, 4, 17},  {478, 8, 5},  {479, 9, 5},  {480, 10, 5},
                               {481, 11, 5}, {482, 13, 5}, {483, 14, 5}, {484, 16, 5},
                               {485, 17, 5}, {486, 18, 5}, {487, 19, 5}, {488, 21, 5}};
  for (const auto& m : pathScreen) EXPECT_TRUE(MsgAt(m[0], m[1], m[2]));

  // The typed path is put into capitals and given its closing backslash, and the chosen driver is
  // kept with that path in front.
  keys.Type("drv\r1\r");
  ASSERT_TRUE(Pick());
  EXPECT_EQ(deviceSearch.driverPath.str(), "DRV\\");
  EXPECT_EQ(settings.displayDriver.str(), "DRV\\ONE.SCN");
  EXPECT_TRUE(settings.displayChosen);
  // Enter alone goes back to the current directory.
  WriteFile("HERE.SCN", DriverBytes("Here"));
  // A path without drivers brings up the path screen although HERE.SCN is in the current
  // directory; the empty answer then clears the path.
  deviceSearch.driverPath = "NONE\\";
  keys.Type("\r1\r");
  ASSERT_TRUE(Pick());
  EXPECT_TRUE(deviceSearch.driverPath.empty());
  EXPECT_EQ(settings.displayDriver.str(), "HERE.SCN");
}

TEST_F(DisplayDriverTest, EscapeLeavesTheChoiceAsItWas) {
  WriteFile("A.SCN", DriverBytes("Driver A"));
  struct Case {
    const char* label;
    const char* keys;
    bool driversHere;
  };
  const Case cases[] = {
      {"escape at the path prompt", "sub\x1b", false},
      {"escape in the list", "1\x1b", true},
  };
  for (const Case& c : cases) {
    // Under another extension the driver is not found, which brings up the path prompt instead of
    // the list. It gets its name back for the next case.
    if (!c.driversHere) fs::rename(scratch / "A.SCN", scratch / "A.BAK");
    settings.displayDriver = "OLD.SCN";
    settings.displayChosen = true;
    deviceSearch.driverPath.Clear();
    keys.Type(c.keys);
    ASSERT_TRUE(Pick()) << c.label;
    EXPECT_EQ(settings.displayDriver.str(), "OLD.SCN") << c.label;
    EXPECT_TRUE(settings.displayChosen) << c.label;
    if (!c.driversHere) fs::rename(scratch / "A.BAK", scratch / "A.SCN");
  }
}

TEST_F(DisplayDriverTest, OnlyTheFirstSixtyDriversAreListed) {
  for (int i = 1; i <= 65; ++i) {
    char name[16];
    // Two digits keep the order by name equal to the order by number; D10 would otherwise sort
    // before D2.
    std::snprintf(name, sizeof name, "D%02d.SCN", i);
    WriteFile(name, DriverBytes("Driver " + std::to_string(i)));
  }
  // A page takes 13 drivers, so four Enters pass 52 of them and the fifth page begins with 53 on
  // row 8. The last one listed, 60, stands on row 15.
  keys.Type("\r\r\r\r");
  ASSERT_FALSE(Pick());
  EXPECT_EQ(TextAt(8, 5, 16), "m2753) Driver 53");
  EXPECT_EQ(TextAt(15, 5, 16), "m2760) Driver 60");
  EXPECT_EQ(TextAt(16, 5, 8), std::string(8, ' '));
  keys.Type("\r\r\r\r61\r60\r");
  ASSERT_TRUE(Pick());
  EXPECT_EQ(settings.displayDriver.str(), "D60.SCN");
}

TEST_F(DisplayDriverTest, StartWordSmallLooksOnDriveAAfterTheDriverPath) {
  const fs::path floppy = scratch / "floppy";
  MapDrive('A', floppy);
  // With a start word the screen also insists on this file after the choice. Having it here keeps
  // that check from asking for keys of its own.
  WriteFile("KVCONFIG.FIL", "x");
  keys.Type("x");
  mainState.startWord = "SMALL";
  ASSERT_FALSE(Pick());  // drive A: is empty
  EXPECT_TRUE(MsgAt(22, 6, 5));
  EXPECT_EQ(AttrAt(6, 5), 4);
  EXPECT_TRUE(MsgAt(489, 8, 5));
  EXPECT_TRUE(MsgAt(490, 10, 5));

  // The descriptions are read on drive A: where the drivers are.
  WriteFile("floppy/FLOPPY.SCN", DriverBytes("Driver on the disk"));
  keys.Type("x1\r");
  ASSERT_TRUE(Pick());
  EXPECT_TRUE(ScreenHas("m27 1) Driver on the disk"));
  EXPECT_EQ(settings.displayDriver.str(), "FLOPPY.SCN");
  EXPECT_TRUE(settings.displayChosen);

  // With drivers under the driver path nothing is asked.
  WriteFile("HERE.SCN", DriverBytes("Driver here"));
  keys.Type("1\r");
  ASSERT_TRUE(Pick());
  EXPECT_EQ(settings.displayDriver.str(), "HERE.SCN");
}

TEST_F(DisplayDriverTest, StartWordSmallInLowerCaseSearchesAsUsual) {
  mainState.startWord = "small";
  // The word is compared with its case, so "small" brings the usual path screen, where this Escape
  // is used up. It still counts as a start word, so the check for the configuration file follows
  // and waits with no key left.
  keys.Type("\x1b");
  ASSERT_FALSE(Pick());  // then insists on the configuration file
  EXPECT_TRUE(MsgAt(492, 8, 5));
  keys.Type("\x1b");
  WriteFile("KVCONFIG.FIL", "x");
  ASSERT_TRUE(Pick());
  EXPECT_TRUE(MsgAt(20, 4, 17));
  EXPECT_FALSE(ScreenHas("m489"));
}

TEST_F(DisplayDriverTest, StartWordBigAsksForTheDiskOfTheCurrentDrive) {
  WriteFile("KVCONFIG.FIL", "x");
  struct Case {
    char drive;  // mapped onto the current directory; 0 = it stays on C:
    int message;
  };
  const Case cases[] = {{0, 0}, {'A', 491}, {'B', 495}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive);
    if (c.drive != 0) MapDrive(c.drive, scratch);
    mainState.startWord = "BIG";
    settings.displayDriver.Clear();
    fs::remove(scratch / "A.SCN");
    // The key answers the request for the disk, the search finds nothing, and the second request
    // meets an empty script.
    keys.Type("k");
    ASSERT_FALSE(Pick());  // no drivers: asked again after the search
    EXPECT_TRUE(MsgAt(22, 6, 5));
    if (c.message != 0) {
      EXPECT_TRUE(MsgAt(c.message, 8, 5));
    } else {
      EXPECT_EQ(TextAt(8, 1, 78), std::string(78, ' '));
    }
    EXPECT_TRUE(MsgAt(490, 10, 5));

    WriteFile("A.SCN", DriverBytes("Driver A"));
    keys.Type("k1\r");  // the key comes before the first search
    ASSERT_TRUE(Pick());
    EXPECT_EQ(settings.displayDriver.str(), "A.SCN");
    EXPECT_EQ(keys.Left(), 0u);
    UnmapDrives();
  }
}

TEST_F(DisplayDriverTest, StartWordBigTriesAgainAndEscapeGivesUp) {
  mainState.startWord = "BIG";
  WriteFile("KVCONFIG.FIL", "x");
  settings.displayDriver = "KEEP.SCN";
  keys.Type("k\x1b");
  ASSERT_TRUE(Pick());
  EXPECT_TRUE(MsgAt(22, 6, 5));
  EXPECT_EQ(settings.displayDriver.str(), "KEEP.SCN");
  EXPECT_FALSE(settings.displayChosen);
}

TEST_F(DisplayDriverTest, ConfigurationFileIsAskedForUntilItIsThere) {
  WriteFile("A.SCN", DriverBytes("Driver A"));
  struct Case {
    char drive;
    int message;
  };
  const Case cases[] = {{0, 497}, {'A', 493}, {'B', 496}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.drive != 0) MapDrive(c.drive, scratch);
    HookedKeyboard disk;
    platform.console.SetBackend(&disk);
    mainState.startWord = "ANY";
    // Four waits: 1 and Enter choose the driver, the first k answers message 492, the second k the
    // repeated request under 494. The file appears during the fourth wait, so the check after that
    // key finds it, although its name is in lower case.
    disk.Type("1\rkk");
    disk.onKey = [&](int waits) {
      if (waits == 4) {
        EXPECT_TRUE(MsgAt(494, 8, 5));
        EXPECT_EQ(AttrAt(8, 5), 4);
        EXPECT_TRUE(MsgAt(c.message, 10, 5));
        WriteFile("kvconfig.fil", "x");
      } else if (waits == 3) {
        EXPECT_TRUE(MsgAt(492, 8, 5));
        EXPECT_TRUE(MsgAt(c.message, 10, 5));
        EXPECT_TRUE(MsgAt(490, 12, 5));
      }
    };
    ASSERT_TRUE(Pick());
    EXPECT_EQ(disk.waits, 4);
    EXPECT_EQ(settings.displayDriver.str(), "A.SCN");
    // The console must be given its usual keyboard back before disk goes out of scope at the end
    // of this round.
    platform.console.SetBackend(&keys);
    fs::remove(scratch / "kvconfig.fil");
    UnmapDrives();
  }
}

TEST_F(DisplayDriverTest, EscapeLeavesTheConfigurationFileCheck) {
  // A first run with a start word: the drivers are in DRV, and no
  // configuration file is anywhere yet. Escape at the check keeps the driver
  // just chosen, under its bare name, and the session can be saved.
  WriteIn("DRV", "NAME.SCN", DriverBytes("Name"));
  platform::SetCommandTail(platform, " ANY");
  // In order: 1 and Enter open the driver screen from the main menu, drv is the path, 1 and Enter
  // take the driver, k answers the check once, Escape leaves it, the next Escape leaves the menu
  // and Y saves.
  const std::string typed = "1\rdrv\r1\rk\x1b\x1bY";
  keys.Type(typed);
  int status = -1;
  ASSERT_TRUE(Run([&] { status = RunConfig(session); })) << KeysShown(typed) << Dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys.Left(), 0u);
  EXPECT_TRUE(settings.displayChosen);
  EXPECT_EQ(settings.displayDriver.str(), "NAME.SCN");
  const std::string saved = ReadFile("KVCONFIG.FIL");
  EXPECT_NE(saved.find("\r\n$NAME.SCN\r\n$"), std::string::npos) << saved;

  // Escape at the first key, before any search, leaves the check as well.
  StartNextCase();
  std::filesystem::remove(scratch / "KVCONFIG.FIL");
  mainState.startWord = "SMALL";
  // With drivers under the driver path, SMALL asks for no disk: the first two keys choose the
  // driver, and Escape meets the first request of the check, before 494 can appear.
  deviceSearch.driverPath = "DRV\\";
  keys.Type("1\r\x1b");
  ASSERT_TRUE(Pick());
  EXPECT_TRUE(MsgAt(492, 8, 5));
  EXPECT_FALSE(ScreenHas("m494"));
  EXPECT_EQ(settings.displayDriver.str(), "NAME.SCN");
}

TEST_F(DisplayDriverTest, WithAStartWordOnlyTheFileNameIsKept) {
  WriteIn("DRV", "NAME.SCN", DriverBytes("Name"));
  // The configuration file is not in the current directory here; finding it under the driver path
  // is enough for the check.
  WriteIn("DRV", "KVCONFIG.FIL", "x");
  mainState.startWord = "SMALL";
  deviceSearch.driverPath = "DRV\\";
  keys.Type("1\r");
  ASSERT_TRUE(Pick());
  EXPECT_EQ(settings.displayDriver.str(), "NAME.SCN");

  // After a cancel the name kept is cut as well.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\DRV\\NAME.SCN", "NAME.SCN"},
      {"A:NAME.SCN", "A:NAME.SCN"},
      {"A:\\X\\Y\\Z.SCN", "Z.SCN"},
      {"DIR\\", ""},
      {"", ""},
  };
  for (const auto& [before, after] : cases) {
    settings.displayDriver = before;
    keys.Type("\x1b");
    ASSERT_TRUE(Pick()) << before;
    EXPECT_EQ(settings.displayDriver.str(), after) << before;
  }
}

}  // namespace

}  // namespace config
