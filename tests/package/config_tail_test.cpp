// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "package/config_tail.h"

#include <gtest/gtest.h>

#include <cstring>

using package::ScanDeviceNames;

namespace {

// The buffer as the last 80 bytes of the given file end (zeros before a
// shorter one, as when nothing was read).
std::array<uint8_t, 80> EndOf(std::string_view text) {
  std::array<uint8_t, 80> buffer{};
  if (text.size() > buffer.size()) text = text.substr(text.size() - buffer.size());
  std::memcpy(buffer.data() + buffer.size() - text.size(), text.data(), text.size());
  return buffer;
}

std::string Filler(size_t n) {
  return std::string(n, '#');
}

TEST(DeviceNames, FoundByTheFourScans) {
  struct Case {
    std::string end;
    bool found;
    std::string display;
    std::string pointer;
  };
  const Case cases[] = {
      {Filler(60) + "\r\n$EGA.SCN\r\n$MOUSE.DRV\r\n", true, "EGA.SCN", "MOUSE.DRV"},
      {Filler(40) + "\r\n$C:\\KV\\VGA HI.SCN\r\n$..\\PTR\\DIG.DRV\r\n", true, "C:\\KV\\VGA HI.SCN",
       "..\\PTR\\DIG.DRV"},
      {"\r\n$\r\n$\r\n", true, "", ""},
      // Only one "$" line.
      {Filler(70) + "\r\n$MOUSE.DRV\r\n", false, "", ""},
      // The display line begins more than 80 bytes before the end: its "$"
      // is cut off, the pointer line's "$" is taken first.
      {"$" + Filler(70) + "\r\n$MOUSE.DRV\r\n", false, "", ""},
      // The last byte is the second name's carriage return.
      {Filler(50) + "\r\n$EGA.SCN\r\n$MOUSE.DRV\r", false, "", ""},
      // One byte more and it counts.
      {Filler(50) + "\r\n$EGA.SCN\r\n$MOUSE.DRV\r\n", true, "EGA.SCN", "MOUSE.DRV"},
      // A "$" in the last byte counts as not found either.
      {Filler(50) + "\r\n$EGA.SCN\r\n" + Filler(10) + "$", false, "", ""},
      {Filler(80), false, "", ""},
      // A zero byte inside a name ends the DOS path there.
      {Filler(50) + "\r\n$EGA" + std::string(1, '\0') + "X\r\n$M\r\n", true, "EGA", "M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.end));
    std::array<uint8_t, 80> buffer = EndOf(c.end);
    std::string display, pointer;
    ASSERT_EQ(ScanDeviceNames(buffer, &display, &pointer), c.found);
    if (!c.found) continue;
    EXPECT_EQ(display, c.display);
    EXPECT_EQ(pointer, c.pointer);
  }
}

TEST(DeviceNames, AllZeroBufferOfAShortFileFindsNothing) {
  std::array<uint8_t, 80> buffer{};
  std::string display, pointer;
  EXPECT_FALSE(ScanDeviceNames(buffer, &display, &pointer));
}

// A save writes the launcher lines once, at the very end; old bytes after
// a shorter new end leave them elsewhere too.
TEST(DeviceNames, TheLauncherLinesEndTheWholeFileAsASaveWritesThem) {
  const std::string body = "FALSE\r\n16\r\nC:\\KV\r\n";
  const std::string lines = "$COL640.SCN\r\n$MOUSE.PTR\r\n";
  struct Case {
    const char* what;
    std::string file;
    bool whole;
  };
  const Case cases[] = {
      {"as saved", body + lines, true},
      {"with Ctrl+Z after it", body + lines + "\x1A", true},
      {"old bytes after the lines", body + lines + "TRUE\r\n", false},
      {"an earlier pair before them", body + "$COL320.SCN\r\n$MOUSE.PTR\r\n" + "12\r\n" + lines,
       false},
      {"other names at the end", body + "$COL320.SCN\r\n$MOUSE.PTR\r\n", false},
      {"one line of \"$\" before them is text", body + "$5 OFF\r\n12\r\n" + lines, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(package::LauncherLinesEndTheFile(c.file, "COL640.SCN", "MOUSE.PTR"), c.whole)
        << c.what;
  }
}

}  // namespace
