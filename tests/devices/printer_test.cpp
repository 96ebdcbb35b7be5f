// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Printer selection: the driver list, the mode list, the chosen mode and its
// code sequences.
#include "config/devices/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/console/console.h"
#include "config/devicefiles/device_entries.h"
#include "config/devices/device_screens.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// The 45 lines of a mode whose values all derive from `seed`: code k is
// "2 seed k", the integers are seed * 10 + i and the bytes seed + i.
std::string ModeLines(const std::string& name, int seed) {
  // The 45 lines are the name, 16 codes, three integers, five bytes, two integers, two bytes and
  // 16 fillers. Seed 4 gives the integers 41 to 45 and the bytes 5 to 11.
  std::string text = name + "\r\n";
  for (int k = 0; k < 16; ++k) {
    text += "2 " + std::to_string(seed) + " " + std::to_string(k) + "\r\n";
  }
  for (int i = 1; i <= 3; ++i) text += std::to_string(seed * 10 + i) + "\r\n";
  for (int i = 1; i <= 5; ++i) text += std::to_string(seed + i) + "\r\n";
  // Integers 4 and 5 come after the first five bytes, and bytes 6 and 7 after them. The numbering
  // runs on across the gap, so a reader that takes the groups in the wrong order stores wrong
  // values.
  for (int i = 4; i <= 5; ++i) text += std::to_string(seed * 10 + i) + "\r\n";
  for (int i = 6; i <= 7; ++i) text += std::to_string(seed + i) + "\r\n";
  // The text is no number, so a read that runs on into these lines fails instead of passing by
  // chance.
  for (int l = 30; l <= 45; ++l) text += "not read\r\n";
  return text;
}

// A driver file announcing `announced` modes and holding `held` of them,
// mode j named "MODE j" with seed j.
std::string DriverFile(const std::string& printer, int announced, int held) {
  std::string text = printer + "\r\n" + std::to_string(announced) + "\r\n";
  for (int j = 1; j <= held; ++j) text += ModeLines("MODE " + std::to_string(j), j);
  return text;
}

class PrinterTest : public ScreenTest {
 protected:
  // Checks each value ModeLines derives from the seed. Since the seed is also the mode number in a
  // DriverFile, a mode read from the wrong lines fails here even if its name were right.
  void ExpectMode(int seed) {
    for (int k = 0; k < 16; ++k) {
      const PrinterCode& code = settings.printerCodes[static_cast<size_t>(k)];
      EXPECT_EQ(code.codeLength, 2) << "code " << k;
      EXPECT_EQ(code.codeBytes[0], seed) << "code " << k;
      EXPECT_EQ(code.codeBytes[1], k) << "code " << k;
      // The first byte after the two of the sequence must be 0.
      EXPECT_EQ(code.codeBytes[2], 0) << "code " << k;
    }
    for (int i = 0; i < 5; ++i) {
      // i counts from 0 here and from 1 in ModeLines, hence the extra 1.
      EXPECT_EQ(settings.printerInts[static_cast<size_t>(i)], seed * 10 + i + 1) << "int " << i;
    }
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(settings.printerBytes[static_cast<size_t>(i)], seed + i + 1) << "byte " << i;
    }
  }
};

TEST_F(PrinterTest, CodeSequencesKeepTheirPlaceInTheFile) {
  struct Case {
    const char* text;
    int length;
    std::vector<int> bytes;  // the rest are 0
    int next;                // the value read after the sequence
  };
  // A length of zero or less is stored as it stands, takes no bytes, and the rest of its line is
  // passed over. A length of 12 is stored as 10. A sequence may run over a line end, as "2
  // 27\r\n64" does, and 255 is still a valid byte.
  const Case cases[] = {
      {"3 27 64 10\r\n99\r\n", 3, {27, 64, 10}, 99},
      {"0 no code here 5 6\r\n99\r\n", 0, {}, 99},
      {"-2 12 13\r\n99\r\n", -2, {}, 99},
      {"10 1 2 3 4 5 6 7 8 9 10\r\n99\r\n", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 99},
      // Longer than the ten bytes that fit: the rest is read and dropped.
      {"12 1 2 3 4 5 6 7 8 9 10 11 12\r\n99\r\n", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 99},
      {"2 27\r\n64\r\n99\r\n", 2, {27, 64}, 99},
      {"1 255\r\n99", 1, {255}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::TextFile& file = textFile;
    file.SetTrapErrors(true);
    file.ResetFromBytes(c.text);
    PrinterCode code;
    // The array starts out filled with a value no case uses, so the zeros expected after the
    // sequence must have been written by the read.
    code.codeBytes.fill(0xEE);
    ReadCodeSequence(textFile, code);
    EXPECT_EQ(code.codeLength, c.length);
    for (size_t i = 0; i < code.codeBytes.size(); ++i) {
      int expected = i < c.bytes.size() ? c.bytes[i] : 0;
      EXPECT_EQ(code.codeBytes[i], expected) << "byte " << i;
    }
    // Reading 99 shows that the sequence left the file at the start of the next line, which the
    // fields after it rely on.
    EXPECT_EQ(file.ReadInt(), c.next);
    EXPECT_FALSE(file.Failed());
    file.Close();
  }
}

TEST_F(PrinterTest, BadCodeSequencesStopReadingWithoutHarm) {
  // In turn: a value too large for a byte, a file that ends before the third byte, a count far
  // beyond the data, a word in place of the count, and nothing at all.
  const char* cases[] = {"2 300 1\r\n", "3 1 2", "32767\r\n1 2\r\n", "x\r\n", ""};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    platform::TextFile& file = textFile;
    file.SetTrapErrors(true);
    file.ResetFromBytes(text);
    PrinterCode code;
    ReadCodeSequence(textFile, code);
    // Even after a failed read the length stays within the ten bytes of the array.
    EXPECT_LE(code.codeLength, 10);
    EXPECT_TRUE(file.Failed());
    file.Close();
  }
}

TEST_F(PrinterTest, ASingleModeFileIsLoadedWithoutAModeList) {
  WriteFile("ONE.HCO", "PRINTER ONE\r\n0\r\n" + ModeLines("ONLY MODE", 4));
  keys.Type("1\r");
  ASSERT_TRUE(Run(PickPrinter)) << Dump();
  // The stored name is that of the mode, not the printer name on the first line.
  EXPECT_EQ(settings.printerName.str(), "ONLY MODE");
  ExpectMode(4);
  EXPECT_TRUE(settings.printerChosen);
  EXPECT_FALSE(ScreenHas("m439"));
  EXPECT_FALSE(textFile.IsOpen());
}

TEST_F(PrinterTest, TheChosenModeIsReadFromItsOwnLines) {
  struct Case {
    int modes;
    const char* keys;
    int chosen;
  };
  // A page holds 28 modes, so 29 and 30 are reached with 0. A number is accepted only if its mode
  // is on the page shown: after "0\r" the 5 is refused and 30 is taken.
  const Case cases[] = {
      {2, "1\r1\r", 1},          {2, "1\r2\r", 2},
      {2, "1\r3\r2\r", 2},                                   // 3 is not a mode of the file
      {30, "1\r28\r", 28},       {30, "1\r0\r5\r30\r", 30},  // on the second page 5 is refused
      {30, "1\r0\r0\r29\r", 29},                             // the part page is drawn again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + std::string(" of ") + std::to_string(c.modes));
    settings.Reset();
    WriteFile("MODES.HCO", DriverFile("MODE PRINTER", c.modes, c.modes));
    keys.Type(c.keys);
    ASSERT_TRUE(Run(PickPrinter)) << Dump();
    EXPECT_EQ(settings.printerName.str(), "MODE " + std::to_string(c.chosen));
    ExpectMode(c.chosen);
    // No key may be left: a refused number that had been accepted would end the run early.
    EXPECT_EQ(keys.Left(), 0u);
  }
}

TEST_F(PrinterTest, ModePagesMoveOnOnlyFromAFullPage) {
  WriteFile("MODES.HCO", DriverFile("MODE PRINTER", 30, 30));
  struct Case {
    const char* keys;
    std::vector<int> shown;  // first and last mode on the screen
    int row, col;            // where the first one stands
  };
  // A second 0 on the part page stays on 29 and 30 and does not return to the first page.
  const Case cases[] = {
      {"1\r", {1, 28}, 8, 3},
      {"1\r0\r", {29, 30}, 8, 3},
      {"1\r0\r0\r", {29, 30}, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    keys.Type(c.keys);
    // The keys stop short of a choice, so Run returns false and the list is still on the screen to
    // look at.
    ASSERT_FALSE(Run(PickPrinter));
    std::string first = std::to_string(c.shown[0]);
    // Numbers are right-aligned in three cells, which gives "  1) MODE 1" and " 29) MODE 29".
    first = std::string(3 - first.size(), ' ') + first + ") MODE " + first;
    EXPECT_EQ(TextAt(c.row, c.col, static_cast<int>(first.size())), first) << Dump();
    // The closing blank keeps the search exact: without it "MODE 3" would also match "MODE 30".
    EXPECT_TRUE(ScreenHas(") MODE " + std::to_string(c.shown[1]) + " ")) << Dump();
    EXPECT_FALSE(ScreenHas(") MODE " + std::to_string(c.shown[1] + 1) + " ")) << Dump();
    EXPECT_TRUE(MsgAt(439, 4, 20));
    EXPECT_TRUE(MsgAt(440, 6, 5));
    EXPECT_TRUE(MsgAt(441, 22, 5));
    // The run broke off while the screen was waiting, so the shared text file is put back to its
    // initial state before the next case uses it.
    textFile.ResetState();
  }
}

TEST_F(PrinterTest, EscapeInTheModeListGoesBackToTheDriverList) {
  WriteFile("MODES.HCO", DriverFile("MODE PRINTER", 2, 2));
  settings.printerName = "KEPT";
  keys.Type("1\r\x1b");
  // The keys end after the Escape, and the checks below find the driver list waiting again.
  ASSERT_FALSE(Run(PickPrinter));
  EXPECT_TRUE(MsgAt(437, 4, 20));
  EXPECT_EQ(TextAt(6, 3, 20), "  1) MODE PRINTER   ");

  keys.Type("\x1b");
  ASSERT_TRUE(Run(PickPrinter));
  // The first Escape leaves the mode list, the second the driver list.
  keys.Type("1\r\x1b\x1b");
  ASSERT_TRUE(Run(PickPrinter));
  EXPECT_EQ(settings.printerName.str(), "KEPT");
  EXPECT_EQ(settings.printerCodes[0], PrinterCode{});
  // printerChosen is set even when the screen is left with Escape, while the name and the codes
  // stay as they were.
  EXPECT_TRUE(settings.printerChosen);
}

TEST_F(PrinterTest, TheDriverListShowsPrinterNamesOfTheFirstHundredFiles) {
  for (int i = 0; i < 120; ++i) {
    // The zero-padded numbers make name order the same as number order, so file i is entry i + 1:
    // P096.HCO is entry 97 and shows "PRINTER 96".
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.HCO", i);
    WriteFile(name, "PRINTER " + std::to_string(i) + "\r\n0\r\n" + ModeLines("M", i % 50));
  }
  // The fourth page holds 97 to 100, then the first page comes again.
  keys.Type("0\r0\r0\r");
  ASSERT_FALSE(Run(PickPrinter));
  EXPECT_EQ(TextAt(6, 3, 18), " 97) PRINTER 96   ") << Dump();
  EXPECT_EQ(TextAt(9, 3, 18), "100) PRINTER 99   ") << Dump();
  // Three pages of 32 come before this one, so four entries are left and the fifth row must be
  // blank.
  EXPECT_EQ(TextAt(10, 3, 8), "        ");
  // The list counts from 1, so index 100 is its last entry and the files from P100.HCO on are left
  // out.
  EXPECT_EQ(deviceSearch.driverFileNames[100].str(), "P099.HCO");

  // The fourth 0 wraps round to the first page, where 1 is P000.HCO with seed 0. Its count of 0
  // means that no mode list follows.
  keys.Type("0\r0\r0\r0\r1\r");
  ASSERT_TRUE(Run(PickPrinter));
  EXPECT_EQ(settings.printerName.str(), "M");
  ExpectMode(0);
}

// Of a folder of many more driver files, the list holds the first 100 in
// the order of a full sort of their names, here names that differ only in
// their last byte.
TEST_F(PrinterTest, TheDriverListIsTheStartOfAFullSort) {
  std::vector<std::string> names;
  for (int c = 33; c < 256; ++c) {
    // This leaves 52 names with a last byte below 128 and 128 names above it. The first 100
    // entries thus cross into the high bytes, up to 175, and a comparison with signed characters
    // would put those first.
    if (c == 127 || (c >= 'a' && c <= 'z') || std::strchr("\"*+,./:;<=>?[\\]|", c)) continue;
    names.push_back(std::string("PRINTER") + static_cast<char>(c) + ".HCO");
  }
  // 7919 and 4500 share no factor, so the products run through each number from 0 to 4499 once, in
  // a scattered order: 0, 3419, 2338 and so on. These names begin with S, sort after the PRINTER
  // names and so must not appear among the 100.
  for (int i = 0; i < 4500; ++i) names.push_back("S" + std::to_string(i * 7919 % 4500) + ".HCO");
  for (const std::string& name : names) WriteFile(name, "");
  std::vector<std::string> expected = names;
  // std::string compares its bytes as unsigned: byte order.
  std::sort(expected.begin(), expected.end());
  keys.Type("\x1b");
  ASSERT_TRUE(Run(PickPrinter));
  for (int i = 1; i <= DeviceSearch::kMaxDriverFiles; ++i) {
    // The stored list counts from 1, the vector from 0.
    ASSERT_EQ(deviceSearch.driverFileNames[static_cast<size_t>(i)].str(),
              expected[static_cast<size_t>(i - 1)])
        << "entry " << i;
  }
}

TEST_F(PrinterTest, PrinterNamesAreCutAndUnreadableFilesShowTheirOwnName) {
  WriteFile("A.HCO", std::string(45, 'L') + "\r\n0\r\n");
  WriteFile("B.HCO", "");
  // 0x1a ends the text, so the two bytes before it are the name and the two after it are not read.
  WriteFile("C.HCO", std::string("\x01\x02\x1a\xff\xfe", 5));
  WriteFile("D.HCO", "NAME\n2\n");
  WriteFile("E.HCO", "LOCKED\r\n0\r\n");
  ::chmod("E.HCO", 0);
  // A superuser can read the file in spite of its mode, so the fallback name is checked only where
  // access is really refused.
  const bool canReadLocked = ::access("E.HCO", R_OK) == 0;
  keys.Type("\x1b");
  ASSERT_TRUE(Run(PickPrinter));
  EXPECT_EQ(deviceSearch.listNames[1].str(), std::string(30, 'L'));
  // An empty file can be opened and gives an empty name, unlike a file that cannot be opened,
  // which is listed under its file name.
  EXPECT_EQ(deviceSearch.listNames[2].str(), "");
  EXPECT_EQ(deviceSearch.listNames[3].str(), "\x01\x02");
  EXPECT_EQ(deviceSearch.listNames[4].str(), "NAME");
  if (!canReadLocked) {
    EXPECT_EQ(deviceSearch.listNames[5].str(), "E.HCO");
  }
  ::chmod("E.HCO", 0644);
}

TEST_F(PrinterTest, AFileThatCannotBeReadWhenChosenGoesBackToTheList) {
  WriteFile("GONE.HCO", "GONE\r\n0\r\n" + ModeLines("M", 1));
  keys.Type("1\r");
  int entry = 0;
  // The two steps of PickPrinter are called one at a time here, so that the file can be removed
  // between the choice and the reading.
  ASSERT_TRUE(Run([&] { entry = ChoosePrinterDriver(session); }));
  ASSERT_EQ(entry, 1);
  std::filesystem::remove("GONE.HCO");
  // An empty result tells the caller that there is no mode to load.
  EXPECT_FALSE(ChoosePrinterMode(session, entry).has_value());
  EXPECT_FALSE(textFile.IsOpen());
}

TEST_F(PrinterTest, AFileHoldingFewerModesThanItAnnouncesListsWhatItHolds) {
  struct Case {
    std::string file;
    const char* keys;
    bool ends;
    const char* name;
  };
  // In SHORT, 3 is announced but not held and is refused. In MANY, three pages of 28 end at 84, so
  // three zeros lead to the page that holds mode 100.
  const Case cases[] = {
      {DriverFile("SHORT", 5, 2), "1\r3\r2\r", true, "MODE 2"},
      {DriverFile("MANY", 150, 101), "1\r0\r0\r0\r100\r", true, "MODE 100"},
      // A negative count gives an empty mode list, left with Escape.
      {DriverFile("NEGATIVE", -3, 1), "1\r1\r\x1b\x1b", true, ""},
      // No count: read as no mode list, the mode lines are what they are.
      {"BAD\r\nxx\r\nMODE\r\n", "1\r", true, ""},
      {std::string("\xff\xfe\x00\x01", 4), "1\r", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    settings.Reset();
    std::filesystem::remove("X.HCO");
    WriteFile("X.HCO", c.file);
    keys.Type(c.keys);
    ASSERT_EQ(Run(PickPrinter), c.ends) << Dump();
    EXPECT_EQ(settings.printerName.str(), c.name);
    EXPECT_TRUE(settings.printerChosen);
    EXPECT_EQ(keys.Left(), 0u);
  }
}

TEST_F(PrinterTest, ThePathScreenRepeatsUntilDriversAreFoundOrEscape) {
  std::filesystem::create_directory("DRV");
  WriteFile("DRV/P.HCO", "PATH PRINTER\r\n0\r\n" + ModeLines("PATH MODE", 3));
  // The first path holds no drivers, the bare Enter is answered with the same question, and "drv"
  // succeeds. The 1 then picks the driver, whose count of 0 needs no mode key.
  keys.Type("nowhere\r\rdrv\r1\r");
  ASSERT_TRUE(Run(PickPrinter)) << Dump();
  EXPECT_EQ(deviceSearch.driverPath.str(), "DRV\\");
  EXPECT_EQ(settings.printerName.str(), "PATH MODE");
  ExpectMode(3);

  settings.Reset();
  // A path without drivers brings up the path screen at once, and a single Escape leaves it.
  deviceSearch.driverPath = "NOWHERE\\";
  keys.Type("\x1b");
  ASSERT_TRUE(Run(PickPrinter));
  EXPECT_TRUE(MsgAt(432, 4, 15));
  EXPECT_TRUE(MsgAt(436, 10, 5));
  EXPECT_TRUE(settings.printerChosen);
  EXPECT_TRUE(settings.printerName.empty());
}

TEST_F(PrinterTest, TheDemoDriversOfferNoneTwoAndThirtyModes) {
  struct Case {
    const char* file;
    int modes;
  };
  const Case cases[] = {{"THERMAL.HCO", 0}, {"DOTMATRX.HCO", 2}, {"WIDEDOT.HCO", 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The demo file is the only driver in the working folder, so it is entry 1 in each case.
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/demo/" + c.file, c.file);
    // No mode key is needed for a count of 0. Mode 30 lies on the second page, so 0 has to come
    // before it.
    keys.Type(c.modes == 0 ? "1\r" : c.modes == 2 ? "1\r2\r" : "1\r0\r30\r");
    settings.Reset();
    std::optional<PrinterMode> mode;
    ASSERT_TRUE(Run([&] {
      // The trap covers both the choice and the load, since it lasts until the end of the lambda.
      platform::TrapErrors trap(textFile);  // as PickPrinter reads them
      mode = ChoosePrinterMode(session, ChoosePrinterDriver(session));
      ASSERT_TRUE(mode.has_value());
      // linesToSkip carries the choice over: it tells the load how far into the file the mode
      // starts.
      LoadPrinterMode(textFile, session.deviceSearch.workName.view(), settings, mode->linesToSkip);
    })) << Dump();
    // The ASSERT inside the lambda returns only from the lambda, so it is repeated here before
    // `mode` is used.
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(mode->modeCount, c.modes);
    EXPECT_FALSE(settings.printerName.empty());
    // Every mode starts with a reset sequence and has its integers and bytes.
    EXPECT_EQ(settings.printerCodes[0].codeLength, 2);
    EXPECT_EQ(settings.printerCodes[0].codeBytes[0], 27);
    EXPECT_GT(settings.printerInts[0], 0);
    EXPECT_EQ(settings.printerBytes[0], 8);
    // Left in place, this file would share the list with the next one, and entry 1 could be the
    // wrong driver.
    std::filesystem::remove(c.file);
  }
}

}  // namespace

}  // namespace config
