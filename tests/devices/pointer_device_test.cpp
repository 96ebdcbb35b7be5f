// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Pointer device selection: the device list, the variants, the questions by
// device type and the fields they set.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/console/console.h"
#include "config/devices/device_screens.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Writes small device lists to MICE.PNS, drives PickPointerDevice with queued keys, then checks
// the settings, the screen cells and that the list file is closed again. Device describes one
// entry, and DeviceList turns a set of them into file text of 26 lines an entry, with values
// derived from the entry's position so that a misread line shows as a wrong number. PickSecond
// joins the steps. Keys have to be queued before Run, which returns false when they end while a
// screen still waits. The last two tests use the fixture and the demo list instead.
struct Device {
  std::string name;
  int variantCount;  // as written in line 3
  int type;
  std::string scale = "1.0";
  int variantsHeld = -1;  // variant lines written; -1: as many as counted
};

// Entry k: driver file DRV<k>.PTR, serial code 200 + k; variant j is
// "VARIANT <j>" with the values j and j + 0.25.
std::string DeviceList(const std::vector<Device>& devices, int announced = -1) {
  // A negative `announced` means the true number of devices. A test can pass its own number to
  // make the count disagree with the entries that follow, such as 60 announced for two held.
  std::string text =
      std::to_string(announced < 0 ? static_cast<int>(devices.size()) : announced) + " devices\r\n";
  int k = 0;
  for (const Device& d : devices) {
    // k is raised before it is used, so the first device gets DRV1.PTR and 201, the second
    // DRV2.PTR and 202.
    ++k;
    std::vector<std::string> lines = {d.name,
                                      "DRV" + std::to_string(k) + ".PTR",
                                      std::to_string(d.variantCount) + " variants",
                                      std::to_string(200 + k),
                                      std::to_string(d.type) + " type",
                                      d.scale};
    // With variantsHeld left at -1, a count of 0 or -4 is raised to 1 and still writes one
    // variant. An explicit 0 writes none, which leaves only filler after the header.
    int held = d.variantsHeld >= 0 ? d.variantsHeld : std::max(d.variantCount, 1);
    // Six header lines plus two for each variant reach 26 after ten variants, where the second
    // condition ends the loop. A count of 12 therefore writes ten, and the entry keeps the fixed
    // size that the position of the next entry depends on.
    for (int j = 1; j <= held && lines.size() < 26; ++j) {
      lines.push_back("VARIANT " + std::to_string(j));
      lines.push_back(std::to_string(j) + " " + std::to_string(j) + ".25 ignored");
    }
    // The loop stops at 26 at the latest, so this only pads and cuts nothing off. The filler is
    // numeric: a read that strays into it yields 77, a value no test here expects.
    lines.resize(26, "77 77");
    for (const std::string& line : lines) text += line + "\r\n";
  }
  return text;
}

class PointerDeviceTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // No answer in these tests gives port 9, so a device type that leaves the port alone can be
    // told from one that stores 0.
    settings.pointerPort = 9;
  }
  // Chooses entry 2 (entry 1 is a plain mouse) and runs the screen.
  bool PickSecond(const Device& device, const std::string& keysAfter) {
    // The wanted device stands second, so its fields come out right only if the 26 lines of the
    // first entry are passed over exactly.
    WriteFile("MICE.PNS", DeviceList({{"PLAIN MOUSE", 1, 1}, device}));
    keys.Type("2\r" + keysAfter);
    return Run(PickPointerDevice);
  }
};

TEST_F(PointerDeviceTest, OneVariantIsTakenWithoutAVariantScreen) {
  // The single key "1" answers the port question of a type 1 device. A variant screen in between
  // would have needed an answer of its own.
  ASSERT_TRUE(PickSecond({"SERIAL MOUSE", 1, 1, "2.5"}, "1")) << Dump();
  EXPECT_EQ(settings.pointerName.str(), "SERIAL MOUSE");
  EXPECT_EQ(settings.pointerDriverFile.str(), "DRV2.PTR");
  // 200 plus the entry number 2.
  EXPECT_EQ(settings.pointerSerialParams, 202);
  EXPECT_EQ(settings.pointerType, 1);
  EXPECT_FLOAT_EQ(settings.pointerScale, 2.5f);
  EXPECT_EQ(settings.pointerVariantName.str(), "VARIANT 1");
  EXPECT_FLOAT_EQ(settings.pointerVariantValue1, 1.0f);
  EXPECT_FLOAT_EQ(settings.pointerVariantValue2, 1.25f);
  EXPECT_TRUE(settings.pointerChosen);
  EXPECT_FALSE(ScreenHas("m39"));
  EXPECT_FALSE(textFile.IsOpen());
}

TEST_F(PointerDeviceTest, TheVariantScreenTakesANumberUpToTheCount) {
  struct Case {
    int count;
    int held;
    const char* keys;
    int variant;  // 0: no variant screen
    int chosen;
  };
  // A number above the count is refused and asked again, as "4\r3\r" of three shows, while 0, a
  // bare Enter and Escape settle on variant 1. Type -1 asks nothing further, so the keys of a case
  // belong to the variant screen alone.
  const Case cases[] = {
      {3, 3, "3\r", 3, 3},
      {3, 3, "4\r3\r", 3, 3},
      {3, 3, "0\r", 3, 1},
      {3, 3, "\r", 3, 1},
      {3, 3, "\x1b", 3, 1},
      {10, 10, "10\r", 10, 10},
      // Counts the entry has no room for still leave a choice.
      {0, 1, "", 0, 1},
      {-4, 1, "", 0, 1},
      {12, 10, "11\r10\r", 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + std::string(" of ") + std::to_string(c.count));
    // The screen is wiped so that a title left by an earlier case cannot be found by ScreenHas,
    // which matters for the cases that expect no variant screen.
    platform.console.screen.Reset();
    ASSERT_TRUE(PickSecond({"TABLET", c.count, -1, "1", c.held}, c.keys)) << Dump();
    EXPECT_EQ(settings.pointerVariantName.str(), "VARIANT " + std::to_string(c.chosen));
    EXPECT_FLOAT_EQ(settings.pointerVariantValue1, static_cast<float>(c.chosen));
    EXPECT_FLOAT_EQ(settings.pointerVariantValue2, c.chosen + 0.25f);
    EXPECT_EQ(settings.pointerName.str(), "TABLET");
    // Leftover keys would mean that an earlier one had already been accepted, so this also proves
    // the refusals.
    EXPECT_EQ(keys.Left(), 0u);
    if (c.variant == 0) {
      EXPECT_FALSE(ScreenHas("m39")) << Dump();
      continue;
    }
    EXPECT_TRUE(MsgAt(39, 4, 20));
    EXPECT_TRUE(MsgAt(40, 6, 5));
    EXPECT_EQ(TextAt(8, 20, 9), "m41TABLET");
    EXPECT_TRUE(MsgAt(43, 22, 5));
    for (int j = 1; j <= c.variant; ++j) {
      // The number is right-aligned in 14 cells after the message: variant 3 has 13 blanks before
      // it, variant 10 has 12, and the closing brackets line up.
      std::string number = std::to_string(j);
      std::string line =
          "m42" + std::string(14 - number.size(), ' ') + number + ") VARIANT " + number;
      EXPECT_EQ(TextAt(9 + j, 10, static_cast<int>(line.size())), line) << Dump();
    }
    // The row below the last variant must be blank. For a count of 12 that is row 20, which shows
    // that the list stops at ten.
    EXPECT_EQ(TextAt(10 + c.variant, 10, 3), "   ");
  }
}

TEST_F(PointerDeviceTest, EachDeviceTypeAsksItsOwnQuestions) {
  struct Case {
    int type;
    const char* scale;
    const char* keys;
    int title;  // message at row 4; 0: no question screen
    int port;
    int serial;
    float scaleAfter;
    const char* scaleShown;  // the number question's text at (15, 5)
  };
  // For types 80, 101, 20 and 70 the port is the key less one, so "2" stores 1; types 71, 72, 90
  // and 100 store the key itself. Type 50 puts its first answer in pointerSerialParams in place of
  // 202 and its second in the port. A type 80 scale of 0.5 or 20 is replaced by 8, while 12.7 and
  // 16 stay; 12.7 is shown as 12 but kept whole when Enter is pressed. Types 70, 71, 100 and 101
  // stand on both sides of a range boundary.
  const Case cases[] = {
      {0, "1", "", 0, 9, 202, 1, nullptr},
      {-3, "1", "", 0, 9, 202, 1, nullptr},
      {75, "1", "", 0, 0, 202, 1, nullptr},
      {81, "1", "", 0, 0, 202, 1, nullptr},
      {80, "0.5", "2\r", 57, 1, 202, 8, "m3928m364"},
      {80, "12.7", "04\x1b\r3\r", 57, 2, 202, 12.7f, "m39212m364"},
      {80, "20",
       "1"
       "17\r"
       "5\r",
       57, 0, 202, 5, "m3928m364"},
      {80, "16", "3\x1b", 57, 2, 202, 16, "m39216m364"},
      {72, "1", "1\x1b\r63", 62, 3, 202, 1, nullptr},
      {71, "1", "5", 62, 5, 202, 1, nullptr},
      {100, "1", "2", 62, 2, 202, 1, nullptr},
      {50, "1",
       "54"
       "6\r"
       "\r"
       "7\r",
       44, 7, 4, 1, nullptr},
      {50, "1",
       "1"
       "15\r",
       44, 15, 1, 1, nullptr},
      {101, "1", "32", 57, 1, 202, 1, nullptr},
      {20, "1", "1", 57, 0, 202, 1, nullptr},
      {70, "1", "02", 57, 1, 202, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " keys " + c.keys);
    // An earlier case may have stored a port, so the marker value is put back before each run.
    settings.pointerPort = 9;
    platform.console.screen.Reset();
    ASSERT_TRUE(PickSecond({"DEVICE", 1, c.type, c.scale}, c.keys)) << Dump();
    // Refused keys are part of the sequences: in "1\x1b\r63" for type 72 only the 3 is accepted,
    // and the run must end exactly there.
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(settings.pointerType, c.type);
    EXPECT_EQ(settings.pointerPort, c.port);
    EXPECT_EQ(settings.pointerSerialParams, c.serial);
    EXPECT_FLOAT_EQ(settings.pointerScale, c.scaleAfter);
    EXPECT_TRUE(settings.pointerChosen);
    if (c.title == 0) {
      EXPECT_FALSE(ScreenHas("m57") || ScreenHas("m62") || ScreenHas("m44")) << Dump();
    } else {
      // Message 62 starts at column 10, the other two titles at column 20.
      EXPECT_TRUE(MsgAt(c.title, 4, c.title == 62 ? 10 : 20));
    }
    if (c.scaleShown != nullptr) {
      EXPECT_EQ(TextAt(15, 5, static_cast<int>(std::string(c.scaleShown).size())), c.scaleShown)
          << Dump();
    }
  }
}

TEST_F(PointerDeviceTest, QuestionScreensShowTheirChoices) {
  struct Case {
    int type;
    const char* keys;
    std::vector<std::vector<int>> lines;  // message, row, column
  };
  // Type 80 offers a third port as message 430 on row 10, which moves message 61 from row 11 to
  // row 12. The checks run after the last answer, so they also need the question text to stay on
  // the screen.
  const Case cases[] = {
      {1, "1", {{57, 4, 20}, {58, 6, 5}, {59, 8, 10}, {60, 9, 10}, {61, 11, 5}}},
      {80, "1\r", {{58, 6, 5}, {59, 8, 10}, {60, 9, 10}, {430, 10, 10}, {61, 12, 5}}},
      {90, "2", {{63, 6, 5}, {64, 8, 5}, {65, 9, 10}, {66, 10, 10}, {67, 12, 5}}},
      {50,
       "12\r",
       {{45, 6, 5},
        {46, 8, 10},
        {47, 9, 10},
        {48, 10, 10},
        {49, 11, 10},
        {50, 13, 5},
        {51, 15, 10},
        {52, 17, 5},
        {53, 18, 5},
        {54, 19, 10},
        {55, 20, 10},
        {56, 22, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(PickSecond({"DEVICE", 1, c.type}, c.keys)) << Dump();
    for (const std::vector<int>& line : c.lines) EXPECT_TRUE(MsgAt(line[0], line[1], line[2]));
  }
}

TEST_F(PointerDeviceTest, EscapeInTheDeviceListChangesNothing) {
  WriteFile("MICE.PNS", DeviceList({{"ONE", 1, 1}, {"TWO", 1, 1}}));
  settings.pointerName = "OLD";
  // Comparing the whole Settings object catches a change to any field it compares, not just the
  // name set above.
  const Settings before = settings;
  // The 2 is typed but not confirmed with Enter, so Escape has to drop it.
  keys.Type("2\x1b");
  ASSERT_TRUE(Run(PickPointerDevice));
  EXPECT_EQ(settings, before);
  EXPECT_TRUE(MsgAt(34, 4, 20));
  EXPECT_TRUE(MsgAt(35, 6, 5));
  EXPECT_TRUE(MsgAt(38, 22, 5));
  EXPECT_EQ(TextAt(9, 5, 10), "m36 2) TWO");
  EXPECT_FALSE(textFile.IsOpen());
}

TEST_F(PointerDeviceTest, AMissingListIsLookedForOnceMoreUnderATypedPath) {
  std::filesystem::create_directory("PNT");
  WriteFile("PNT/MICE.PNS", DeviceList({{"FOUND MOUSE", 1, 0}}));
  struct Case {
    const char* keys;
    const char* path;
    const char* name;
  };
  // The typed path is stored in capitals with a backslash added, whether Enter or Escape ends it.
  // A second miss ends the screen without a device. The Escape case is written as two literals
  // because a hex escape takes in every hex digit after it, so "\x1b1" would read as one number.
  const Case cases[] = {
      {"pnt\r1\r", "PNT\\", "FOUND MOUSE"},
      {"pnt\x1b"
       "1\r",
       "PNT\\", "FOUND MOUSE"},
      {"nowhere\r", "NOWHERE\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    settings.Reset();
    // A path found by the previous case would otherwise still be set, and the path question would
    // not come up.
    deviceSearch.driverPath.Clear();
    keys.Type(c.keys);
    ASSERT_TRUE(Run(PickPointerDevice)) << Dump();
    EXPECT_EQ(deviceSearch.driverPath.str(), c.path);
    EXPECT_EQ(settings.pointerName.str(), c.name);
    // An empty expected name stands for no device chosen.
    EXPECT_EQ(settings.pointerChosen, *c.name != 0);
  }
  // These look at the screen of the last case, which ended at the path question.
  EXPECT_TRUE(MsgAt(29, 4, 15));
  EXPECT_TRUE(MsgAt(33, 10, 5));
}

TEST_F(PointerDeviceTest, BrokenListsNeitherCrashNorOverrun) {
  struct Case {
    const char* label;
    std::string file;
    const char* keys;
  };
  // The cut at 40 bytes falls inside the line end of the serial code: 11 bytes of count line, then
  // 3, 10 and 12 for name, driver and variant count, then "201\r". The type and scale are gone,
  // yet the variant screen still takes an answer. The binary text is given its length of 6 because
  // it holds a zero byte, where a plain literal would end.
  const Case cases[] = {
      {"announces more than it holds", DeviceList({{"A", 1, 0}, {"B", 1, 0}}, 60), "0\r2\r"},
      {"entry cut short", DeviceList({{"A", 3, 1}}).substr(0, 40), "1\r1\r"},
      {"variant lines missing", DeviceList({{"A", 5, 0, "1", 0}}), "1\r5\r"},
      {"binary", std::string("\x02\r\n\x00\xff\x1a", 6), "\x1b"},
      {"not numbers", "2\r\nA\r\nB\r\nC\r\nD\r\n", "1\r"},
      {"empty", "", "\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    settings.Reset();
    WriteFile("MICE.PNS", c.file);
    keys.Type(c.keys);
    ASSERT_TRUE(Run(PickPointerDevice)) << Dump();
    EXPECT_EQ(keys.Left(), 0u);
    // The file has to be closed even when reading it failed part way.
    EXPECT_FALSE(textFile.IsOpen());
  }
}

// Two entries that only tests pick, kept out of the demo list: the most
// variants an entry can hold, and a serial mouse of type 8.
TEST_F(PointerDeviceTest, TheFixtureListsTenVariantsAndASevenBitMouse) {
  std::filesystem::copy_file(FixturePath("devices/MICE.PNS"), scratch / "MICE.PNS");
  keys.Type("1\r");  // the keys end at the variant question
  ASSERT_FALSE(Run(PickPointerDevice)) << Dump();
  for (int j = 1; j <= 10; ++j) {
    SCOPED_TRACE(j);
    EXPECT_TRUE(MsgAt(42, 9 + j, 10));
    // The text is searched for anywhere in the row, so this does not depend on how the number is
    // padded.
    EXPECT_NE(Row(9 + j).find(std::to_string(j) + ") Cursor " + std::to_string(j)),
              std::string::npos)
        << Dump();
  }

  // The first run stopped at an unanswered question, so the state is made fresh before the same
  // entry is picked again.
  StartNextCase();
  keys.Type("1\r10\r1\r");  // then port 1, and Enter keeps the scale
  ASSERT_TRUE(Run(PickPointerDevice)) << Dump();
  EXPECT_EQ(settings.pointerName.str(), "Ten-variant test tablet");
  EXPECT_EQ(settings.pointerVariantName.str(), "Cursor 10");
  EXPECT_FLOAT_EQ(settings.pointerVariantValue1, 1000.0f);
  EXPECT_FLOAT_EQ(settings.pointerVariantValue2, 0.1f);
  EXPECT_EQ(settings.pointerType, 80);

  StartNextCase();
  // The second 2 answers the port question and stores port 1.
  keys.Type("2\r2");
  ASSERT_TRUE(Run(PickPointerDevice)) << Dump();
  EXPECT_TRUE(MsgAt(57, 4, 20));  // the serial port question
  EXPECT_EQ(settings.pointerName.str(), "Serial mouse, seven bits");
  EXPECT_EQ(settings.pointerType, 8);
  EXPECT_EQ(settings.pointerSerialParams, 146);
  EXPECT_EQ(settings.pointerPort, 1);
}

// The demo list must reach every branch of the type questions, offer one and
// several variants, and name driver files that are there to be loaded.
TEST_F(PointerDeviceTest, TheDemoListCoversEveryDeviceKind) {
  const std::string demo = std::string(KV_SOURCE_DIR) + "/demo/";
  platform::TextFile& file = textFile;
  file.Assign(demo + "MICE.PNS");
  // With errors trapped, a malformed line is reported by Failed(), which the loop asks after each
  // entry.
  file.SetTrapErrors(true);
  ASSERT_TRUE(file.Reset());
  int count = file.ReadInt();
  file.SkipLine();
  EXPECT_GE(count, 30);
  std::set<std::string> branches;
  bool oneVariant = false, severalVariants = false;
  for (int k = 1; k <= count; ++k) {
    SCOPED_TRACE(k);
    std::string name = file.ReadLine(80);
    std::string driver = file.ReadLine(80);
    int variants = file.ReadInt();
    // ReadInt takes only the leading number; SkipLine then drops the words after it and moves to
    // the next line.
    file.SkipLine();
    file.ReadInt();
    file.SkipLine();
    int type = file.ReadInt();
    file.SkipLine();
    file.ReadReal();
    file.SkipLine();
    // Six lines are read by now, and these twenty are the room for ten variants, whose number is
    // checked below to lie from 1 to 10.
    for (int l = 7; l <= 26; ++l) file.SkipLine();
    ASSERT_FALSE(file.Failed());
    EXPECT_LE(name.size(), 30u);
    EXPECT_TRUE(std::filesystem::is_regular_file(demo + driver)) << driver;
    EXPECT_GE(variants, 1);
    EXPECT_LE(variants, 10);
    oneVariant = oneVariant || variants == 1;
    severalVariants = severalVariants || variants > 1;
    // The order of the tests matters: 75, 80 and 81 also lie between 71 and 100, so they have to
    // be sorted out before the connector range.
    if (type <= 0) {
      branches.insert("none");
    } else if (type == 75 || type == 81) {
      branches.insert("fixed");
    } else if (type == 80) {
      branches.insert("three ports and scale");
    } else if (type >= 71 && type <= 100) {
      branches.insert("connector");
    } else if (type == 50) {
      branches.insert("address and interrupt");
    } else {
      branches.insert("two ports");
    }
  }
  // Being at the end here proves that the count and the 26 lines an entry agree with the file's
  // length.
  EXPECT_TRUE(file.Eof());
  // Six different names can be inserted above, so a size of 6 means each branch was met.
  EXPECT_EQ(branches.size(), 6u);
  EXPECT_TRUE(oneVariant);
  EXPECT_TRUE(severalVariants);
  file.Close();
}

}  // namespace

}  // namespace config
