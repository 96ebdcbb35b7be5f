// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Lengths on the screen, and the drawing limits, grid and screen size
// screens with their different leaving rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/editors/show_length.h"
#include "config/settings/settings.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "tests/editors/screen_text.h"

namespace config {

namespace {

namespace key = platform::key;

class LengthScreensTest : public EditorScreenTest {
 protected:
  void SetUp() override {
    EditorScreenTest::SetUp();
    settings.screenXMax = 8.75f;
    settings.screenYMax = 6.75f;
    settings.xLimit = 36.0f;
    settings.yLimit = 24.0f;
    settings.gridSize = 1.0f;
    settings.tolerance = 0.25f;
  }
};

TEST_F(LengthScreensTest, ShowLength) {
  struct Case {
    bool metric;
    float x;
    std::string shown;
  } cases[] = {
      {false, 1.0f, "1.0000m464"},   {true, 1.0f, "25.4000m463"},
      {true, 8.75f, "222.2500m463"}, {false, 0.0f, "0.0000m464"},
      {true, 0.001f, "0.0254m463"},  {false, 30000.0f, "30000.0000m464"},
      {true, 10.0f, "254.0000m463"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    settings.metric = c.metric;
    console.curRow = 3;
    console.curCol = 2;
    ShowLength(session, settings.metric, c.x);
    EXPECT_TRUE(TextIs(3, 2, c.shown));
  }
}

TEST_F(LengthScreensTest, GridScreenRows) {
  settings.snapGrid = true;
  keys.Type("\x1b");
  ASSERT_TRUE(Run(GridScreen));
  EXPECT_TRUE(MsgAt(186, 4, 11));
  EXPECT_TRUE(TextIs(7, 10, "m1871.0000m464"));
  EXPECT_TRUE(TextIs(8, 10, "m191m189"));
  EXPECT_EQ(AttrAt(8, 14), 2);
  EXPECT_TRUE(TextIs(9, 10, "m1920.2500m464"));
  EXPECT_TRUE(MsgAt(95, 10, 8));
  EXPECT_EQ(Row(22).substr(1, 78), std::string(78, ' '));

  settings.metric = true;
  settings.snapGrid = false;
  keys.Type("\x1b");
  ASSERT_TRUE(Run(GridScreen));
  EXPECT_TRUE(TextIs(7, 10, "m18725.4000m463"));
  EXPECT_TRUE(TextIs(8, 10, "m191m190"));
  EXPECT_EQ(AttrAt(8, 14), 4);
}

TEST_F(LengthScreensTest, GridScreenItems) {
  struct Case {
    bool metric;
    const char* keys;  // Escape to leave follows; a blank answers the bounds display
    float gridSize, tolerance;
    bool snapGrid;
  } cases[] = {
      {true, "1254\r", 10.0f, 0.25f, false},
      {true, "125400.5\r ", 1.0f, 0.25f, false},  // above 1000 in
      {false, "10\r ", 1.0f, 0.25f, false},       // 0 is below 0.001
      {false, "1\r ", 1.0f, 0.25f, false},        // Enter alone counts as 0
      {false, "1\x1b", 1.0f, 0.25f, false},
      {false, "10.001\r", 0.001f, 0.25f, false},
      {false, "2", 1.0f, 0.25f, true},
      {false, "22", 1.0f, 0.25f, false},
      {false, "30.5\r", 1.0f, 0.5f, false},
      {false, "33000\r", 1.0f, 3000.0f, false},
      {false, "33000.1\r ", 1.0f, 0.25f, false},
      {true, "3\r ", 1.0f, 0.25f, false},
      {false, "09\r4", 1.0f, 0.25f, false},  // not items: the prompt repeats
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "metric " << c.metric << " keys " << c.keys);
    settings.metric = c.metric;
    settings.gridSize = 1.0f;
    settings.tolerance = 0.25f;
    settings.snapGrid = false;
    keys.Type(c.keys);
    keys.Type("\x1b");
    ASSERT_TRUE(Run(GridScreen));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_FLOAT_EQ(settings.gridSize, c.gridSize);
    EXPECT_FLOAT_EQ(settings.tolerance, c.tolerance);
    EXPECT_EQ(settings.snapGrid, c.snapGrid);
  }
}

TEST_F(LengthScreensTest, GridScreenPromptAndRedraw) {
  keys.Type("2");
  EXPECT_FALSE(Run(GridScreen));
  EXPECT_TRUE(MsgAt(9, 22, 5));
  EXPECT_TRUE(TextIs(8, 10, "m191m189")) << "drawn again after the change";
}

TEST_F(LengthScreensTest, DrawingLimitsItems) {
  struct Case {
    bool metric;
    const char* keys;  // Escape to leave follows
    float yLimit, xLimit;
  } cases[] = {
      {false, "1100\r", 100.0f, 36.0f},
      {false, "230000\r", 24.0f, 30000.0f},
      {false, "10\r", 0.0f, 36.0f},  // 0 is allowed
      {false, "1\r", 24.0f, 36.0f},  // Enter alone keeps it, without the bounds
      {false, "130000.5\r ", 24.0f, 36.0f},
      {true, "250.8\r", 24.0f, 2.0f},
      {true, "1254\x1b", 24.0f, 36.0f},
      {false, "\r03\r", 24.0f, 36.0f},  // Enter and other digits only repeat the prompt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "metric " << c.metric << " keys " << c.keys);
    settings.metric = c.metric;
    settings.yLimit = 24.0f;
    settings.xLimit = 36.0f;
    keys.Type(c.keys);
    keys.Type("\x1b");
    ASSERT_TRUE(Run(DrawingLimitsScreen));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_FLOAT_EQ(settings.yLimit, c.yLimit);
    EXPECT_FLOAT_EQ(settings.xLimit, c.xLimit);
  }
}

TEST_F(LengthScreensTest, DrawingLimitsWritesItsValuesOverInPlace) {
  settings.yLimit = 12345.0f;
  keys.Type("11\r");
  EXPECT_FALSE(Run(DrawingLimitsScreen));
  EXPECT_TRUE(MsgAt(285, 4, 10));
  for (auto [n, row] : {std::pair{286, 6}, {287, 7}, {288, 9}, {289, 10}, {290, 11}}) {
    EXPECT_TRUE(MsgAt(n, row, 5));
  }
  // The title and explanation stay as drawn when the screen opened; the
  // value row is written over, not blanked, so the longer old text shows
  // behind the new one.
  EXPECT_TRUE(TextIs(14, 10, "m2911.0000m464m464"));
  EXPECT_TRUE(TextIs(16, 10, "m29236.0000m464"));
  EXPECT_TRUE(MsgAt(95, 18, 8));
  EXPECT_TRUE(MsgAt(19, 20, 10));
  EXPECT_EQ(Row(22).substr(1, 78), std::string(78, ' '));
}

TEST_F(LengthScreensTest, ScreenSizeLeavingAndEditing) {
  struct Case {
    bool metric;
    const char* keys;
    float screenYMax, screenXMax;
  } cases[] = {
      {false, "3", 6.75f, 8.75f},
      {false, "\x1b", 6.75f, 8.75f},
      {false, "\r", 6.75f, 8.75f},  // Enter alone leaves this screen
      {false, "0493", 6.75f, 8.75f},
      {false, "115\r3", 15.0f, 8.75f},
      {false, "220\r\r", 6.75f, 20.0f},
      {false, "20\r\x1b", 6.75f, 0.0f},
      {false, "1\r3", 6.75f, 8.75f},  // Enter alone in the prompt keeps it, no bounds
      {false, "120.5\r \r", 6.75f, 8.75f},
      {true, "1222.25\r3", 8.75f, 8.75f},  // 8.75 in, shown as 222.25 mm, typed back
      {true, "212.7\r3", 6.75f, 0.5f},
      {false, "1\x1b\r", 6.75f, 8.75f},  // Escape ends only the value prompt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "metric " << c.metric << " keys " << c.keys);
    settings.metric = c.metric;
    settings.screenYMax = 6.75f;
    settings.screenXMax = 8.75f;
    keys.Type(c.keys);
    ASSERT_TRUE(Run(ScreenSizeScreen));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_FLOAT_EQ(settings.screenYMax, c.screenYMax);
    EXPECT_FLOAT_EQ(settings.screenXMax, c.screenXMax);
    EXPECT_EQ(Row(20).substr(1, 78), std::string(78, ' '));
    EXPECT_EQ(Row(22).substr(1, 78), std::string(78, ' '));
  }
}

// Every length editor takes its bounds in inches, in either unit: a metric
// value is compared once converted, and the bounds are shown in the unit
// typed.
TEST_F(LengthScreensTest, BoundsAreInchesInEitherUnit) {
  struct Case {
    void (*screen)(ConfigSession&);
    const char* item;   // the digit that opens the editor
    const char* leave;  // the keys that leave the screen afterwards
    float Settings::*field;
    bool metric;
    const char* typed;
    float stored;         // inches; 0 when the value is refused
    const char* lo = "";  // the bounds shown when it is refused
    const char* hi = "";
  } cases[] = {
      {ScreenSizeScreen, "1", "3", &Settings::screenYMax, true, "171.45", 6.75f},
      {ScreenSizeScreen, "1", "3", &Settings::screenYMax, true, "508", 20.0f},
      {ScreenSizeScreen, "1", "3", &Settings::screenYMax, true, "508.1", 0, "0.000", "508.000"},
      {ScreenSizeScreen, "1", "3", &Settings::screenYMax, false, "20.1", 0, "0.000", "20.000"},
      {ScreenSizeScreen, "2", "3", &Settings::screenXMax, true, "222.25", 8.75f},
      {ScreenSizeScreen, "2", "3", &Settings::screenXMax, true, "600", 0, "0.000", "508.000"},
      {GridScreen, "1", "\x1b", &Settings::gridSize, true, "25400", 1000.0f},
      {GridScreen, "1", "\x1b", &Settings::gridSize, true, "0.026", 0.026f / 25.4f},
      {GridScreen, "1", "\x1b", &Settings::gridSize, true, "0.025", 0, "0.026", "25400.000"},
      {GridScreen, "1", "\x1b", &Settings::gridSize, false, "1000.5", 0, "0.001", "1000.000"},
      {GridScreen, "3", "\x1b", &Settings::tolerance, true, "76200", 3000.0f},
      {GridScreen, "3", "\x1b", &Settings::tolerance, true, "76201", 0, "0.026", "76200.000"},
      {DrawingLimitsScreen, "1", "\x1b", &Settings::yLimit, true, "762000", 30000.0f},
      {DrawingLimitsScreen, "1", "\x1b", &Settings::yLimit, true, "762001", 0, "0.000",
       "762000.000"},
      {DrawingLimitsScreen, "2", "\x1b", &Settings::xLimit, true, "30001", 30001.0f / 25.4f},
      {DrawingLimitsScreen, "2", "\x1b", &Settings::xLimit, false, "30001", 0, "0.000",
       "30000.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "item " << c.item << " metric " << c.metric << " typed " << c.typed);
    StartNextCase();
    settings.metric = c.metric;
    settings.*c.field = 1.5f;
    keys.Type(c.item);
    keys.Type(c.typed);
    keys.Type("\r");
    if (c.stored != 0) {
      keys.Type(c.leave);
      ASSERT_TRUE(Run(c.screen));
      EXPECT_NEAR(settings.*c.field, c.stored, c.stored * 1e-6f);
      continue;
    }
    // Stopped at the key that the bounds display waits for.
    ASSERT_FALSE(Run(c.screen));
    EXPECT_EQ(settings.*c.field, 1.5f);
    EXPECT_TRUE(TextIs(20, 5, "m350" + std::string(10 - strlen(c.lo), ' ') + c.lo));
    EXPECT_TRUE(TextIs(21, 5, "m351" + std::string(10 - strlen(c.hi), ' ') + c.hi));
  }
}

// A value wider than its field, such as a hand-edited 3.4E38, is cut before
// the right border, and what is typed after it stays in view.
TEST_F(LengthScreensTest, WideValueStopsBeforeTheBorder) {
  // The lengths of the demo texts, which leave no room on the field line.
  SetMessage(93, "1  Screen Y max: ");
  SetMessage(361, "Change ");
  SetMessage(295, "Y value ");
  SetMessage(366, "  ");
  SetMessage(364, " new: ");
  settings.screenYMax = 3.4e38f;
  const std::string wide = "340000000000000000000000000000000000000.0000";
  WatchedKeyboard watched;
  platform.console.SetBackend(&watched);
  watched.Type("15\r3");
  watched.onWait = [&](const platform::ScreenBuffer& screen, int read) {
    EXPECT_EQ(TextOnRightBorder(screen, false), "") << "after " << read << " keys";
    if (read == 2) {  // the 5 typed: its cell and the cursor inside the frame
      EXPECT_EQ(screen.At(22, 77).ch, '5');
      EXPECT_EQ(screen.cursorRow, 22);
      EXPECT_EQ(screen.cursorCol, 78);
    }
  };
  ASSERT_TRUE(Run(ScreenSizeScreen));
  platform.console.SetBackend(&keys);
  EXPECT_EQ(settings.screenYMax, 5.0f);
  watched.Clear();
  settings.screenYMax = 3.4e38f;
  keys.Type("1");
  EXPECT_FALSE(Run(ScreenSizeScreen));
  EXPECT_TRUE(TextIs(16, 10, "1  Screen Y max: " + wide.substr(0, 78 - 27)));
  EXPECT_EQ(CharAt(16, 79), 186);
}

TEST_F(LengthScreensTest, ScreenSizeRows) {
  settings.metric = true;
  keys.Type("1");
  EXPECT_FALSE(Run(ScreenSizeScreen));
  EXPECT_TRUE(MsgAt(84, 4, 13));
  for (auto [n, row] :
       {std::pair{85, 6}, {86, 7}, {87, 8}, {88, 10}, {89, 11}, {90, 12}, {91, 13}, {92, 14}}) {
    EXPECT_TRUE(MsgAt(n, row, 5));
  }
  EXPECT_TRUE(TextIs(16, 10, "m93171.4500m463"));
  EXPECT_TRUE(TextIs(17, 10, "m94222.2500m463"));
  EXPECT_TRUE(MsgAt(95, 18, 8));
  EXPECT_TRUE(TextIs(20, 10, "m191"));
  EXPECT_TRUE(TextIs(22, 5, "m361m29 In mm    m366171.4500m364"));
}

}  // namespace

}  // namespace config
