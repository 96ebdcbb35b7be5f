// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The serial port screen: the overview of both devices, the four choice
// screens that build the line code, and the confirmation.
#include <gtest/gtest.h>

#include <string>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Feeds scripted keys to SerialPortScreen, then checks the stored line codes and the drawn cells.
// Each test prepares the settings, queues keys and calls Run, which gives true once the screen has
// ended and false when it still waits after the last key, so unfinished screens can be inspected.
// Fresh restores two different codes, 0x43 and 0x5A, so that a write to the wrong device shows up.
class SerialPortScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Fresh();
  }
  void Fresh() {
    StartNextCase();
    settings.pointerSerialParams = 0x43;
    settings.plotterSerialParams = 0x5A;
  }
};

TEST_F(SerialPortScreenTest, BuildsAndStoresTheCode) {
  // The codes pack the digits: baud digit plus 1 in bits 5 to 7, parity digit in bits 3 and 4,
  // stop digit less 1 in bit 2, data digit plus 1 in the low two bits. 13212 gives 0x80 + 0x10 + 0
  // + 3 = 0x93. The last row is split into pieces because a hex escape swallows the hex digits
  // that follow it.
  struct Case {
    std::string typed;  // device, baud, parity, stop bits, data bits, answer
    int16_t pointer, plotter;
  } cases[] = {
      {"13212y", 0x93, 0x5A},
      {"26322Y", 0x43, 0xFF},
      {"11111y", 0x4A, 0x5A},
      {"13212n", 0x43, 0x5A},
      {"26322N", 0x43, 0x5A},
      // Escape, Enter and digits a step does not offer are ignored.
      {"1\x1b\r07"
       "3"
       "\x1b"
       "4"
       "2"
       "\r3"
       "1"
       "09"
       "2"
       "\x1b\rxq"
       "y",
       0x93, 0x5A},
  };
  for (const Case& c : cases) {
    Fresh();
    keys.Type(c.typed);
    ASSERT_TRUE(Run(SerialPortScreen)) << KeysShown(c.typed);
    EXPECT_EQ(keys.Left(), 0u) << KeysShown(c.typed);
    EXPECT_EQ(settings.pointerSerialParams, c.pointer) << KeysShown(c.typed);
    EXPECT_EQ(settings.plotterSerialParams, c.plotter) << KeysShown(c.typed);
  }
}

TEST_F(SerialPortScreenTest, LeavingTheOverview) {
  struct Case {
    int16_t plotterPort;
    std::string typed;
  } cases[] = {
      {0, "\x1b"}, {0, "3"}, {0, "\r0479\x1b"}, {2, "2"}, {5, "2"},
  };
  for (const Case& c : cases) {
    Fresh();
    settings.plotterPort = c.plotterPort;
    // Copied after the port is set, so that only changes made by the screen count. Digit 2 picks
    // the plotter in the other tests, but with port 2 or 5 it ends the screen.
    const Settings before = settings;
    keys.Type(c.typed);
    ASSERT_TRUE(Run(SerialPortScreen)) << KeysShown(c.typed);
    EXPECT_EQ(keys.Left(), 0u) << KeysShown(c.typed);
    EXPECT_TRUE(settings == before) << KeysShown(c.typed);
  }
}

TEST_F(SerialPortScreenTest, OverviewLayout) {
  settings.pointerPort = 3;  // shown as a COM port whatever it holds
  settings.pointerSerialParams = 0xE3;
  settings.plotterPort = 1;
  settings.plotterSerialParams = 0x83;
  keys.Type("\x1b");
  ASSERT_TRUE(Run(SerialPortScreen));
  EXPECT_TRUE(MsgAt(297, 4, 6));
  EXPECT_TRUE(MsgAt(298, 6, 2));
  EXPECT_TRUE(MsgAt(299, 8, 2));
  EXPECT_TRUE(MsgAt(300, 10, 2));
  EXPECT_TRUE(MsgAt(301, 12, 10));
  EXPECT_TRUE(MsgAt(302, 13, 10));
  EXPECT_TRUE(MsgAt(95, 14, 8));
  EXPECT_TRUE(MsgAt(19, 16, 10));
  // The description follows the port text instead of being written over it.
  EXPECT_EQ(TextAt(8, 6, 14), "COM 4  9600m47") << Dump();
  EXPECT_EQ(TextAt(10, 6, 13), "COM2  1200m47") << Dump();
}

TEST_F(SerialPortScreenTest, PlotterOnTheParallelPort) {
  settings.plotterPort = 2;
  keys.Type("\x1b");
  ASSERT_TRUE(Run(SerialPortScreen));
  EXPECT_EQ(TextAt(10, 6, 6), "LPT1: ") << Dump();
  EXPECT_EQ(Row(10).find("m473"), std::string::npos);
}

TEST_F(SerialPortScreenTest, ChoiceScreens) {
  struct Case {
    std::string typed;  // the screen is looked at while it waits for a digit
    int title, deviceMsg, explanation;
    int firstChoice, choices, choiceCol;
    int promptRow;
  } cases[] = {
      {"1", 305, 306, 308, 309, 6, 10, 16},
      {"23", 316, 307, 317, 318, 3, 10, 13},
      {"132", 322, 306, 323, 324, 2, 20, 12},
      {"2321", 327, 307, 328, 329, 2, 20, 12},
  };
  for (const Case& c : cases) {
    Fresh();
    keys.Type(c.typed);
    ASSERT_FALSE(Run(SerialPortScreen)) << c.typed;
    EXPECT_TRUE(MsgAt(c.title, 4, 10)) << c.typed;
    // A message appears as m and its number, so title 305 fills columns 10 to 13 and the device
    // name starts at 10 + 3 + 1 = 14.
    const int deviceCol = 10 + static_cast<int>(std::to_string(c.title).size()) + 1;
    EXPECT_TRUE(MsgAt(c.deviceMsg, 4, deviceCol)) << c.typed;
    EXPECT_EQ(AttrAt(4, deviceCol), 4) << c.typed;
    EXPECT_TRUE(MsgAt(c.explanation, 7, 2)) << c.typed;
    for (int i = 0; i < c.choices; ++i) {
      EXPECT_TRUE(MsgAt(c.firstChoice + i, 9 + i, c.choiceCol)) << c.typed;
    }
    // The prompt sits two rows below the last choice: six choices fill rows 9 to 14 and put it on
    // row 16.
    EXPECT_TRUE(MsgAt(19, c.promptRow, 10)) << c.typed;
  }
}

TEST_F(SerialPortScreenTest, Confirmation) {
  // The y or n answer is left out, so Run stops at the question with the new code not yet stored.
  keys.Type("23212");
  ASSERT_FALSE(Run(SerialPortScreen));
  EXPECT_TRUE(MsgAt(332, 7, 5));
  EXPECT_TRUE(MsgAt(334, 8, 5));
  EXPECT_EQ(TextAt(8, 9, 4), "1200") << Dump();
  EXPECT_TRUE(MsgAt(335, 11, 5));
  EXPECT_EQ(settings.plotterSerialParams, 0x5A);  // nothing before the answer
}

}  // namespace

}  // namespace config
