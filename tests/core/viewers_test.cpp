// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The page-wise viewers of the notes files READ.ME and SCNINFO.
#include "config/core/viewers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/console/console.h"
#include "config/session/device_search.h"
#include "platform/drives.h"
#include "platform/textfile.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace fs = std::filesystem;

std::string Lines(int count, const char* ending = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "Line %02d", i);
    text += line;
    text += ending;
  }
  return text;
}

std::string LineText(int i) {
  char line[16];
  std::snprintf(line, sizeof line, "Line %02d", i);
  return line;
}

class ViewersTest : public ScreenTest {
 protected:
  bool Show(const char* name) {
    bool shown = false;
    bool returned = Run([&] { shown = ShowTextFile(session, name); });
    EXPECT_TRUE(shown || !returned) << name;
    return returned;
  }
  // Rows first..last hold the lines from firstLine on.
  void ExpectLines(int firstRow, int lastRow, int firstLine) {
    for (int r = firstRow; r <= lastRow; ++r) {
      EXPECT_EQ(TextAt(r, 0, 8), LineText(firstLine + r - firstRow) + " ") << "row " << r << "\n"
                                                                           << Dump();
    }
  }
};

// A line beyond what a reader skips is said in its place, and the notes go
// on after it; one that goes on past the skip's bound (a sparse file of
// zeros) ends the notes there, said the same way.
TEST_F(ViewersTest, ALineTooLongIsSaidInItsPlace) {
  const std::string said = "Line too long error in file NOTES.TXT";
  // The bound is the line's length without its end: 1 MiB is still text.
  const struct {
    size_t length;
    const char* end;
    bool tooLong;
  } lines[] = {
      {1u << 20, "\r\n", false},       {(1u << 20) + 1, "\r\n", true}, {(1u << 20) + 1, "\n", true},
      {(1u << 20) + 10, "\r\n", true}, {1100 * 1024, "\r\n", true},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.length);
    WriteFile("NOTES.TXT", Lines(2) + std::string(line.length, 'x') + line.end + Lines(2));
    keys.Type("a");
    EXPECT_TRUE(Show("NOTES.TXT"));
    EXPECT_EQ(TextAt(0, 0, 8), LineText(1) + " ") << Dump();
    EXPECT_EQ(TextAt(1, 0, 8), LineText(2) + " ") << Dump();
    // A full 80-character line takes the cursor on by itself.
    EXPECT_EQ(line.tooLong ? TextAt(2, 0, static_cast<int>(said.size()) + 1) : Row(2),
              line.tooLong ? said + " " : std::string(80, 'x'))
        << Dump();
    EXPECT_EQ(TextAt(3, 0, 8), LineText(1) + " ") << Dump();
    EXPECT_EQ(TextAt(4, 0, 8), LineText(2) + " ") << Dump();
    StartNextCase();
  }

  WriteFile("NOTES.TXT", Lines(2));
  fs::resize_file(scratch / "NOTES.TXT", 80u << 20);
  { std::ofstream(scratch / "NOTES.TXT", std::ios::app | std::ios::binary) << "\r\n" << Lines(2); }
  keys.Type("a");
  EXPECT_TRUE(Show("NOTES.TXT"));
  EXPECT_EQ(TextAt(2, 0, static_cast<int>(said.size()) + 1), said + " ") << Dump();
  EXPECT_EQ(Row(3), std::string(80, ' ')) << Dump();  // the empty line after the text
  EXPECT_TRUE(MsgAt(395, 23, 10)) << Dump();
  EXPECT_EQ(keys.Left(), 0u);
}

TEST_F(ViewersTest, FiftyLinesMakeThreePages) {
  WriteFile("NOTES.TXT", Lines(50));
  struct Case {
    const char* keys;
    bool ended;
    int firstRow, lastRow, firstLine;
  };
  const Case cases[] = {
      {"", false, 0, 20, 1},    // the first page fills the cleared screen from the top
      {"a", false, 2, 22, 22},  // later pages scroll up from the bottom
      {"ab", false, 15, 22, 43},
      {"abc", true, 15, 22, 43},  // the last page, too, waits for its key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    keys.Type(c.keys);
    EXPECT_EQ(Show("NOTES.TXT"), c.ended);
    ExpectLines(c.firstRow, c.lastRow, c.firstLine);
    EXPECT_TRUE(MsgAt(395, 23, 10));
    if (c.firstRow == 0) {
      EXPECT_EQ(Row(21), std::string(80, ' '));  // the empty line after the page
    }
    EXPECT_EQ(keys.Left(), 0u);
    if (c.ended) {
      EXPECT_FALSE(textFile.IsOpen());
    }
  }
  // The key is echoed after the prompt.
  EXPECT_EQ(TextAt(14, 10, 5), "m395b");
}

// The wheel turned down, or a click anywhere, is a key at the page prompt:
// the next page. Turned up it shows nothing: the viewer only goes on.
TEST_F(ViewersTest, TheWheelAndClicksShowTheNextPage) {
  WriteFile("NOTES.TXT", Lines(50));
  keys.WheelUp();
  keys.WheelDown();
  keys.Click(3, 70);
  EXPECT_FALSE(Show("NOTES.TXT"));
  ExpectLines(15, 22, 43);
  EXPECT_EQ(keys.Left(), 0u);
}

TEST_F(ViewersTest, EscapeEndsTheViewerAtOnce) {
  WriteFile("NOTES.TXT", Lines(50));
  keys.Type("\x1b");
  ASSERT_TRUE(Show("NOTES.TXT"));
  ExpectLines(0, 20, 1);
}

TEST_F(ViewersTest, EveryLineIsShownAndLongLinesAreCut) {
  struct Case {
    const char* label;
    std::string text;
    int row;
    std::string shown;
  };
  const std::string hundred = std::string(80, 'x') + std::string(20, 'y');
  std::string fullLines;
  for (int i = 0; i < 20; ++i) fullLines += std::string(80, 'z') + "\r\n";
  const Case cases[] = {
      {"last line with its line end", Lines(3), 2, "Line 03"},
      {"last line without a line end", Lines(3).substr(0, 25), 2, "Line 03"},
      {"LF alone", Lines(3, "\n"), 2, "Line 03"},
      {"exactly 21 lines", Lines(21), 20, "Line 21"},
      // 80 characters fill the row: the next line follows on the next row.
      {"100 characters", hundred + "\r\nNEXT\r\n", 1, "NEXT"},
      {"21 lines of 80 characters", fullLines + "LAST" + std::string(76, ' ') + "\r\n", 20, "LAST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform.console.screen.Reset();
    WriteFile("NOTES.TXT", c.text);
    keys.Type("k");
    ASSERT_TRUE(Show("NOTES.TXT"));  // one page only
    EXPECT_EQ(TextAt(c.row, 0, static_cast<int>(c.shown.size()) + 1), c.shown + " ") << Dump();
    if (c.label == std::string("100 characters")) {
      EXPECT_EQ(Row(0), std::string(80, 'x'));
    }
  }
}

TEST_F(ViewersTest, AnEmptyFileStillWaitsForAKey) {
  WriteFile("NOTES.TXT", "");
  keys.Type("k");
  ASSERT_TRUE(Show("NOTES.TXT"));
  EXPECT_TRUE(MsgAt(395, 23, 10));
  EXPECT_EQ(keys.Left(), 0u);
}

TEST_F(ViewersTest, AFileThatCannotBeOpenedLeavesTheScreenAlone) {
  console.curRow = 3;
  console.curCol = 4;
  PutText(console, "menu");
  EXPECT_TRUE(Run([&] { EXPECT_FALSE(ShowTextFile(session, "MISSING.TXT")); }));
  EXPECT_EQ(TextAt(3, 4, 4), "menu");
  EXPECT_FALSE(textFile.Failed());
}

TEST_F(ViewersTest, ReadMeIsShownFromTheCurrentDirectory) {
  WriteFile("read.me", Lines(5));
  keys.Type("k");
  ASSERT_TRUE(Run([&] { ViewReadMe(session); }));
  ExpectLines(0, 4, 1);
  EXPECT_FALSE(ScreenHas("m397"));
}

TEST_F(ViewersTest, MissingNotesAreOfferedFromDriveA) {
  struct Case {
    const char* label;
    void (*viewer)(ConfigSession&);
    const char* hostName;  // the notes file on drive A:
    const char* keys;
    bool shownFromA;
    bool echoed;
  };
  const Case cases[] = {
      {"READ.ME from A:", ViewReadMe, "READ.ME", "xk", true, false},
      {"READ.ME escape", ViewReadMe, "READ.ME", "\x1b", false, false},
      {"SCNINFO. from A:", ViewScnInfo, "SCNINFO", "xk", true, true},
      {"SCNINFO. escape", ViewScnInfo, "SCNINFO", "\x1b", false, false},
  };
  MapDrive('A', scratch / "floppy");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform.console.screen.Reset();
    WriteFile(std::string("floppy/") + c.hostName, Lines(3));
    keys.Type(c.keys);
    bool ended = Run(c.viewer);
    EXPECT_TRUE(ended);
    EXPECT_EQ(keys.Left(), 0u);
    if (c.shownFromA) {
      ExpectLines(0, 2, 1);
      EXPECT_TRUE(MsgAt(395, 23, 10));
    } else {
      EXPECT_TRUE(MsgAt(397, 21, 10));
      EXPECT_TRUE(MsgAt(395, 23, 17));
      EXPECT_EQ(CharAt(23, 21), 0);  // Escape is not echoed
    }
    fs::remove(scratch / "floppy" / c.hostName);
  }
  // The key before the second try: echoed for SCNINFO. only.
  keys.Type("x");
  ASSERT_TRUE(Run(ViewScnInfo));
  EXPECT_EQ(TextAt(23, 17, 5), "m395x");
  platform.console.screen.Reset();
  keys.Type("x");
  ASSERT_TRUE(Run(ViewReadMe));
  EXPECT_EQ(TextAt(23, 17, 5), "m395 ");
}

TEST_F(ViewersTest, BothCopiesMissingShowsNothingMore) {
  console.curRow = 21;
  console.curCol = 1;
  PutText(console, "main menu prompt");
  keys.Type("x");
  ASSERT_TRUE(Run(ViewReadMe));  // drive A: does not even exist
  EXPECT_TRUE(MsgAt(397, 21, 10));
  EXPECT_EQ(TextAt(21, 1, 9), std::string(9, ' '));  // the row was cleared first
  EXPECT_EQ(keys.Left(), 0u);
}

TEST_F(ViewersTest, ScnInfoIsTheFileWithoutExtension) {
  WriteFile("SCNINFO", Lines(2));
  keys.Type("k");
  ASSERT_TRUE(Run(ViewScnInfo));
  ExpectLines(0, 1, 1);
}

}  // namespace

}  // namespace config
