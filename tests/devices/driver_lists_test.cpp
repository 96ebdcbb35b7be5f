// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The shared pieces of the device selection screens: the path prompt, the
// found names, the paged choice and the line-record list files.
#include "config/devices/driver_lists.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/devicefiles/list_files.h"
#include "config/devices/device_screens.h"
#include "config/session/device_search.h"
#include "platform/find.h"
#include "platform/textfile.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Drives the shared device selection screens with scripted keys and clicks, then compares the text
// screen and the session with tables of expected results. Run answers true when the screen
// function came back, and false when the script ran out while it still waited for input, so tests
// that inspect a waiting screen expect false. Messages appear as "m" plus their number, which
// keeps the checks independent of wording. Many tests run all their cases on one fixture, so a
// case has to set again whatever state it depends on and must leave no keys for the next.
class DriverListsTest : public ScreenTest {
 protected:
  // Fills the table of the kind with "E<n>" entries.
  void FillEntries(ListKind kind, int count) {
    // Entry numbers start at 1 and are used directly as table indexes. A count beyond the table
    // fills it only to its end: 75 display drivers give E1 to E60. Slots above the count keep
    // their old text, which does no harm because entry i gets the same text in every case.
    for (int i = 1; i <= count; ++i) {
      std::string text = "E" + std::to_string(i);
      if (kind == ListKind::kDisplayDrivers) {
        if (i <= DeviceSearch::kMaxDescriptions) deviceSearch.driverDescriptions[i] = text;
      } else if (i <= DeviceSearch::kMaxListNames) {
        deviceSearch.listNames[i] = text;
      }
    }
  }
};

// The typed path is stored in upper case, with one backslash added unless it ends in one already
// or is empty. Escape keeps what was typed and only sets the flag beside it, so "sub" and Escape
// still store SUB\.
TEST_F(DriverListsTest, ReadDriverPathStoresTheTypedPathWithItsBackslash) {
  struct Case {
    const char* typed;
    const char* stored;
    bool escape;
  };
  const Case cases[] = {
      {"c:\\drv\r", "C:\\DRV\\", false}, {"C:\\DRV\\\r", "C:\\DRV\\", false}, {"\r", "", false},
      {"a:\r", "A:\\", false},           {"sub\x1b", "SUB\\", true},          {"\x1b", "", true},
      {"ab\bc\r", "AC\\", false},
  };
  for (const Case& c : cases) {
    // An old path makes the cases with nothing typed meaningful: Enter alone has to clear it, not
    // keep it.
    deviceSearch.driverPath = "OLD\\";
    keys.Type(c.typed);
    ASSERT_TRUE(Run([&] { ReadDriverPath(session, deviceSearch.driverPath); })) << c.typed;
    EXPECT_EQ(deviceSearch.driverPath.str(), c.stored) << c.typed;
    EXPECT_EQ(console.escapePressed, c.escape) << c.typed;
  }
}

// The limit of 48 counts the closing backslash. 47 letters fit with or without a typed backslash,
// while 49 letters would need 50 characters and are refused. A refusal shows message 498 and asks
// again in the same place.
TEST_F(DriverListsTest, ReadDriverPathRefusesAPathWithNoRoomForAFileName) {
  const std::string longest(47, 'D');  // with its backslash exactly 48
  const struct {
    std::string typed;
    bool refused;
  } cases[] = {
      {longest + "\r", false},
      {longest + "\\\r", false},
      {longest + "DD\r", true},
      {std::string(60, 'X'), true},  // ends by itself at 60 characters
  };
  for (const auto& c : cases) {
    // Without a fresh screen, message 498 from an earlier refused case could satisfy the check of
    // a later one.
    platform.console.screen.Reset();
    console.curRow = 21;
    console.curCol = 18;
    keys.Type(c.typed);
    // Answers the second prompt that a refusal brings up. The case of 60 characters has no Enter
    // of its own, so an "ok" taken into the first input would change the result.
    if (c.refused) keys.Type("ok\r");
    ASSERT_TRUE(Run([&] { ReadDriverPath(session, deviceSearch.driverPath); })) << c.typed;
    if (c.refused) {
      EXPECT_EQ(deviceSearch.driverPath.str(), "OK\\") << c.typed;
      EXPECT_TRUE(MsgAt(498, 22, 5)) << c.typed;
      EXPECT_EQ(AttrAt(22, 5), 4) << c.typed;
      // The blanks after OK show that the refused text was wiped from the field before the second
      // input.
      EXPECT_EQ(TextAt(21, 18, 4), "OK  ") << c.typed << "\n" << Dump();
    } else {
      EXPECT_EQ(deviceSearch.driverPath.str(), longest + "\\") << c.typed;
      EXPECT_FALSE(ScreenHas("m498")) << c.typed;
    }
    EXPECT_EQ(keys.Left(), 0u) << c.typed;
  }
}

// Escape is not asked again even when the text is too long: 50 letters and a backslash exceed 48,
// so the path is dropped as a whole instead of being cut to fit.
TEST_F(DriverListsTest, ReadDriverPathEscapeOnATooLongPathLeavesItEmpty) {
  keys.Type(std::string(50, 'Y') + "\x1b");
  ASSERT_TRUE(Run([&] { ReadDriverPath(session, deviceSearch.driverPath); }));
  EXPECT_TRUE(console.escapePressed);
  EXPECT_TRUE(deviceSearch.driverPath.empty());
}

TEST_F(DriverListsTest, WaitNoticeBlinksAfterItsLeadIn) {
  ShowWaitNotice(session, 22);
  EXPECT_TRUE(MsgAt(27, 22, 25));
  EXPECT_TRUE(MsgAt(385, 22, 28));
  // 142 is 128 + 14, the blink bit of a text attribute added to a colour. The lead-in "m27" fills
  // columns 25 to 27, so the blinking part begins at 28, and the current attribute must not keep
  // the blink afterwards.
  EXPECT_EQ(AttrAt(22, 28), 142);
  EXPECT_EQ(console.curAttr, 15);
}

// Where entry `index` of the current page stands, and how it is written.
TEST_F(DriverListsTest, EachListKindPlacesItsEntriesAndTexts) {
  struct Case {
    ListKind kind;
    int count;
    int entry;  // on the first page
    int row, col;
    const char* text;
    int title, titleRow, titleCol, instruction, prompt;
  };
  // An entry's place follows from the rows per column. Pointer devices and plotters have 13 rows
  // from row 8, so 13 stands at row 20 and 14 starts the second column at row 8. Printer drivers
  // have 16 rows from row 6, printer modes 14 from row 8, and display drivers a single column of
  // 13. An instruction of 0 means that the kind shows none.
  const Case cases[] = {
      {ListKind::kDisplayDrivers, 13, 1, 8, 5, "m27 1) E1", 25, 4, 17, 26, 77},
      {ListKind::kDisplayDrivers, 13, 13, 20, 5, "m2713) E13", 25, 4, 17, 26, 77},
      {ListKind::kPointerDevices, 26, 13, 20, 5, "m3613) E13", 34, 4, 20, 35, 38},
      {ListKind::kPointerDevices, 26, 14, 8, 40, "m3714) E14", 34, 4, 20, 35, 38},
      {ListKind::kPlotters, 26, 26, 20, 40, "m7626) E26", 73, 4, 24, 74, 77},
      {ListKind::kPlotters, 26, 1, 8, 5, "m75 1) E1", 73, 4, 24, 74, 77},
      {ListKind::kPrinterDrivers, 32, 1, 6, 3, "  1) E1", 437, 4, 20, 0, 438},
      {ListKind::kPrinterDrivers, 32, 17, 6, 40, " 17) E17", 437, 4, 20, 0, 438},
      {ListKind::kPrinterDrivers, 32, 32, 21, 40, " 32) E32", 437, 4, 20, 0, 438},
      {ListKind::kPrinterModes, 28, 14, 21, 3, " 14) E14", 439, 4, 20, 440, 441},
      {ListKind::kPrinterModes, 28, 15, 8, 40, " 15) E15", 439, 4, 20, 440, 441},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FillEntries(c.kind, c.count);
    keys.Type("\x1b");
    // Starts at -1 because 0 is a real answer, the one Escape gives.
    int chosen = -1;
    ASSERT_TRUE(Run([&] { chosen = ChooseFromList(session, c.kind, c.count); }));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(TextAt(c.row, c.col, static_cast<int>(std::string(c.text).size())), c.text) << Dump();
    EXPECT_TRUE(MsgAt(c.title, c.titleRow, c.titleCol));
    if (c.instruction != 0) {
      EXPECT_TRUE(MsgAt(c.instruction, 6, 5));
    }
    EXPECT_TRUE(MsgAt(c.prompt, 22, 5));
    EXPECT_TRUE(MsgAt(363, 1, 17));  // drawn on the framed screen
  }
}

TEST_F(DriverListsTest, PagesFollowEachOtherAndWrapAround) {
  struct Case {
    ListKind kind;
    int count;
    const char* keys;
    int firstShown;          // entry at the first place when the keys ran out
    int lastShown;           // the last entry of that page
    int emptyRow, emptyCol;  // the place after the last entry stays empty
  };
  // Display drivers turn the page on Enter alone, the other kinds on 0 and Enter. With 150 printer
  // drivers the fourth 0 is already back on page 1, although entries 129 to 150 would need a fifth
  // page, so the size of the name table ends that list early. Printer modes stay on a page with
  // fewer than 28 entries and so never return from 29 and 30 to the first page.
  const Case cases[] = {
      {ListKind::kPointerDevices, 30, "", 1, 26, -1, -1},
      {ListKind::kPointerDevices, 30, "0\r", 27, 30, 12, 5},
      {ListKind::kPointerDevices, 30, "0\r0\r", 1, 26, -1, -1},
      {ListKind::kDisplayDrivers, 13, "\r", 1, 13, -1, -1},
      {ListKind::kDisplayDrivers, 14, "\r", 14, 14, 9, 5},
      {ListKind::kDisplayDrivers, 14, "\r\r", 1, 13, -1, -1},
      // The table holds 60 descriptions: the fifth page ends at 60.
      {ListKind::kDisplayDrivers, 75, "\r\r\r\r", 53, 60, 16, 5},
      {ListKind::kDisplayDrivers, 75, "\r\r\r\r\r", 1, 13, -1, -1},
      {ListKind::kPrinterDrivers, 100, "0\r0\r0\r", 97, 100, 10, 3},
      {ListKind::kPrinterDrivers, 150, "0\r0\r0\r0\r", 1, 32, -1, -1},
      // Modes move on only from a full page.
      {ListKind::kPrinterModes, 20, "0\r", 1, 20, 14, 40},
      {ListKind::kPrinterModes, 30, "0\r", 29, 30, 10, 3},
      {ListKind::kPrinterModes, 30, "0\r0\r", 29, 30, 10, 3},
      {ListKind::kPrinterModes, 28, "0\r", 1, 28, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " count " + std::to_string(c.count) +
                 " keys " + c.keys);
    FillEntries(c.kind, c.count);
    keys.Type(c.keys);
    // The script ends without a choice, so the list is still waiting and its last page is on the
    // screen for the checks below.
    ASSERT_FALSE(Run([&] { ChooseFromList(session, c.kind, c.count); }));
    std::string screen = Dump();
    // The blank at the end keeps ") E1" from matching ") E13".
    std::string first = ") E" + std::to_string(c.firstShown) + " ";
    std::string last = ") E" + std::to_string(c.lastShown) + " ";
    EXPECT_NE(screen.find(first), std::string::npos) << screen;
    EXPECT_NE(screen.find(last), std::string::npos) << screen;
    EXPECT_EQ(screen.find(") E" + std::to_string(c.firstShown - 1) + " "), std::string::npos)
        << screen;
    EXPECT_EQ(screen.find(") E" + std::to_string(c.lastShown + 1) + " "), std::string::npos)
        << screen;
    if (c.emptyRow >= 0) {
      EXPECT_EQ(TextAt(c.emptyRow, c.emptyCol, 8), std::string(8, ' '));
    }
  }
}

// A refused number leaves the list open on the same page, and the prompt takes the next one. The
// check that no keys are left shows that the refused numbers were read and that nothing ended the
// list before its last key.
TEST_F(DriverListsTest, OnlyNumbersOfTheCurrentPageAreTaken) {
  struct Case {
    const char* keys;
    int chosen;
  };
  const Case cases[] = {
      {"5\r", 5},
      {"0\r28\r", 28},
      {"0\r3\r99\r30\r", 30},  // 3 is on the other page, 99 beyond the list
      {"27\r0\r27\r", 27},     // refused on page 1, taken on page 2
      {"12\x1b", 0},           // Escape with digits typed
      {"0\r\x1b", 0},
  };
  for (const Case& c : cases) {
    FillEntries(ListKind::kPointerDevices, 30);
    keys.Type(c.keys);
    int chosen = -1;
    ASSERT_TRUE(Run([&] { chosen = ChooseFromList(session, ListKind::kPointerDevices, 30); }))
        << c.keys;
    EXPECT_EQ(chosen, c.chosen) << c.keys;
    EXPECT_EQ(keys.Left(), 0u) << c.keys;
  }
}

// A click chooses the entry drawn where it lands, on the page shown; the
// wheel turned down shows the next page where Enter would.
TEST_F(DriverListsTest, ClicksChooseTheEntryShownThereAndTheWheelPages) {
  struct Case {
    const char* name;
    ListKind kind;
    int count;
    std::function<void(ScriptedKeyboard&)> script;
    int chosen;
  };
  // Pointer devices: "m36" " 3" ") E3" from column 5 ends at column 13.
  const Case cases[] = {
      {"third entry", ListKind::kPointerDevices, 30, [](ScriptedKeyboard& k) { k.Click(10, 5); },
       3},
      {"its last cell", ListKind::kPointerDevices, 30, [](ScriptedKeyboard& k) { k.Click(10, 13); },
       3},
      {"second column", ListKind::kPointerDevices, 30, [](ScriptedKeyboard& k) { k.Click(8, 45); },
       14},
      {"past its text, the title, the prompt", ListKind::kPointerDevices, 30,
       [](ScriptedKeyboard& k) {
         k.Click(10, 14);
         k.Click(4, 20);
         k.Click(22, 5);
         k.Type("\x1b");
       },
       0},
      {"after a typed digit", ListKind::kPointerDevices, 30,
       [](ScriptedKeyboard& k) {
         k.Type("2");
         k.Click(10, 5);
         k.Type("\r");
       },
       2},
      {"wheel down, then the first place", ListKind::kPointerDevices, 30,
       [](ScriptedKeyboard& k) {
         k.WheelDown();
         k.Click(8, 5);
       },
       27},
      {"an empty place of the last page", ListKind::kPointerDevices, 30,
       [](ScriptedKeyboard& k) {
         k.WheelDown();
         k.Click(12, 5);
         k.Type("\x1b");
       },
       0},
      {"wheel down past the last page", ListKind::kPointerDevices, 30,
       [](ScriptedKeyboard& k) {
         k.WheelDown();
         k.WheelDown();
         k.Click(8, 5);
       },
       1},
      {"wheel up pages nothing", ListKind::kPointerDevices, 30,
       [](ScriptedKeyboard& k) {
         k.WheelUp();
         k.Click(8, 5);
       },
       1},
      {"one page: the wheel pages nothing", ListKind::kDisplayDrivers, 13,
       [](ScriptedKeyboard& k) {
         k.WheelDown();
         k.Click(20, 12);
       },
       13},
      {"printer modes from a full page", ListKind::kPrinterModes, 30,
       [](ScriptedKeyboard& k) {
         k.WheelDown();
         k.Click(9, 3);
       },
       30},
      {"printer modes: not from a page that is not full", ListKind::kPrinterModes, 30,
       [](ScriptedKeyboard& k) {
         k.WheelDown();
         k.WheelDown();
         k.Click(8, 3);
       },
       29},
      {"printer drivers, second column", ListKind::kPrinterDrivers, 40,
       [](ScriptedKeyboard& k) { k.Click(6, 40); }, 17},
  };
  for (const Case& c : cases) {
    FillEntries(c.kind, c.count);
    c.script(keys);
    int chosen = -1;
    ASSERT_TRUE(Run([&] { chosen = ChooseFromList(session, c.kind, c.count); })) << c.name;
    EXPECT_EQ(chosen, c.chosen) << c.name;
    EXPECT_EQ(keys.Left(), 0u) << c.name;
    StartNextCase();
  }
}

// No number can be valid with a count of 0, and neither Enter nor 0 gets out, so the first run
// uses up its keys and is still waiting.
TEST_F(DriverListsTest, AnEmptyListIsLeftOnlyByEscape) {
  keys.Type("\r0\r5\r1\r");
  EXPECT_FALSE(Run([&] { ChooseFromList(session, ListKind::kPlotters, 0); }));
  keys.Type("\x1b");
  int chosen = -1;
  ASSERT_TRUE(Run([&] { chosen = ChooseFromList(session, ListKind::kPlotters, 0); }));
  EXPECT_EQ(chosen, 0);
}

// Where a screen would say that nothing is there, a folder it cannot read
// (no descriptor left) is named by its file error, in red; a list file that
// is found but does not open is named so too, never shown as an empty list.
TEST_F(DriverListsTest, AFolderOrListFileThatCannotBeReadIsNamedByItsFileError) {
  struct Case {
    const char* screen;
    void (*pick)(ConfigSession&);
    const char* searched;
    int row;
    int notFoundMessage;  // what the line says when nothing is there
  };
  const Case cases[] = {
      {"display driver", PickDisplayDriver, "*.SCN", 8, 478},
      {"pointer device", PickPointerDevice, "MICE.PNS", 6, 30},
      {"plotter", PickPlotter, "PLOTTERS.XYD", 6, 69},
      {"printer", PickPrinter, "*.HCO", 6, 433},
  };
  // The sanitizers' runtime checks a virtual call's object through a pipe
  // of its own, which no descriptor is left for here: a false report.
  constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
      true;
#elif defined(__has_feature)
      __has_feature(address_sanitizer);
#else
      false;
#endif
  for (const Case& c : cases) {
    // Skips only the cases that run out of descriptors; the oversized list files further down are
    // still tested.
    if (kSanitized) break;
    const std::string expected = std::string("File system error in file ") + c.searched;
    const auto pickWithoutDescriptors = [&] {
      // dup returns the lowest free descriptor number. With that number as the limit no further
      // file can be opened, while those already open keep working.
      const int lowest = ::dup(0);
      ::close(lowest);
      const rlimit few = {static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
      ::setrlimit(RLIMIT_NOFILE, &few);
      keys.Type("\x1b");
      // This runs in the child process of a death test, so the lowered limit ends with the child
      // and cannot disturb later cases.
      Run(c.pick);
      const bool shown = TextAt(c.row, 5, static_cast<int>(expected.size())) == expected &&
                         AttrAt(c.row, 5) == 4 &&
                         !ScreenHas("m" + std::to_string(c.notFoundMessage));
      if (!shown) std::fputs(Dump().c_str(), stderr);
      // The exit code carries the verdict to the parent, since failed expectations in the child
      // would not be counted there. _exit also leaves at once, without running the cleanup of the
      // copied test program.
      _exit(shown ? 0 : 1);
    };
    EXPECT_EXIT(pickWithoutDescriptors(), ::testing::ExitedWithCode(0), "") << c.screen;
  }

  // Found, but larger than any list file: not opened.
  const std::pair<const char*, void (*)(ConfigSession&)> lists[] = {
      {"MICE.PNS", PickPointerDevice},
      {"PLOTTERS.XYD", PickPlotter},
  };
  for (const auto& [name, pick] : lists) {
    StartNextCase();
    WriteFile(name, "1\r\n");
    // Grows the file to one byte over the limit without writing that much data.
    std::filesystem::resize_file(scratch / name, kListFileLimit + 1);
    // One key is enough because it answers the prompt to go on; the screen neither asks for a path
    // nor shows a list.
    keys.Type("x");
    ASSERT_TRUE(Run(pick)) << name;
    const std::string expected = std::string("Line too long error in file ") + name;
    EXPECT_EQ(TextAt(6, 5, static_cast<int>(expected.size())), expected) << Dump();
    EXPECT_EQ(AttrAt(6, 5), 4) << name;
    EXPECT_TRUE(MsgAt(kGoOnPrompt, 23, 10)) << Dump();
    EXPECT_FALSE(ScreenHas("m34") || ScreenHas("m73")) << Dump();  // no list
    EXPECT_FALSE(textFile.IsOpen()) << name;
    std::filesystem::remove(scratch / name);
  }
}

}  // namespace

}  // namespace config
