// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The demo package's screen texts on their screens: walks through every
// screen with the demo files, once with the demo message file, where no text
// may reach the right border, and once with a message file of tags, which
// shows that the walks put every demo message on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/core/exit_screen.h"
#include "config/core/program_body.h"
#include "config/core/settings_menu.h"
#include "config/core/summary_screen.h"
#include "config/core/viewers.h"
#include "config/devices/device_screens.h"
#include "config/editors/editor_screens.h"
#include "config/session/config_session.h"
#include "config/session/device_search.h"
#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "platform/drives.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(KV_SOURCE_DIR) / "demo";

// One way through the screens: what is there before it starts, the screen
// it starts on and the keys typed (the walk may end waiting for a key).
struct Walk {
  const char* label;
  void (*prepare)(ConfigSession&);
  void (*screen)(ConfigSession&);
  std::string keys;
};

void StartWord(ConfigSession& s, const char* word) {
  s.mainState.startWord = word;
}

// A drive letter naming the scratch directory, so that it is the current drive.
void CurrentDrive(ConfigSession& s, char drive) {
  setenv((std::string("DOS_DRIVE_") + drive).c_str(), fs::current_path().c_str(), 1);
  s.platform.drives.Reset();
}

void RemoveFiles(const std::string& extension) {
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path())) {
    if (entry.path().extension() == extension) fs::remove(entry.path());
  }
}

// A complete configuration whose devices take the longest lines of the
// summary: names as long as their fields, a pointer card with address and
// interrupt, a plotter on a serial port, and the units of unitsType.
void FullSummary(ConfigSession& s, int16_t unitsType) {
  s.settings.displayDriver = "C:\\KV\\DRIVERS\\COL640.SCN";
  s.settings.displayChosen = true;
  s.settings.pointerName = std::string(30, 'P');
  s.settings.pointerVariantName = std::string(30, 'V');
  s.settings.pointerDriverFile = "BUSMOUSE.PTR";
  s.settings.pointerType = 50;
  s.settings.pointerSerialParams = 4;
  s.settings.pointerChosen = true;
  s.settings.plotterName = std::string(30, 'L');
  s.settings.plotterInterface = 1;
  s.settings.plotterPort = 1;
  s.settings.plotterSerialParams = 0x7F;  // 600 baud, even parity, two stop bits
  s.settings.plotterChosen = true;
  s.settings.printerName = std::string(30, 'R');
  s.settings.printerChosen = true;
  s.settings.unitsType = unitsType;
}

const Walk kWalks[] = {
    {"main menu and an incomplete configuration", [](ConfigSession&) {},
     [](ConfigSession& s) { RunConfig(s); }, "9\r\x1bN"},
    {"summary, pointer card", [](ConfigSession& s) { FullSummary(s, 1); }, ConfigSummaryScreen, ""},
    {"summary, serial pointer and parallel plotter",
     [](ConfigSession& s) {
       FullSummary(s, 2);
       s.settings.pointerType = 1;
       s.settings.pointerPort = 1;
       s.settings.pointerSerialParams = 0xAA;  // 2400 baud, odd parity
       s.settings.plotterPort = 3;
     },
     ConfigSummaryScreen, ""},
    {"summary, tablet on another port",
     [](ConfigSession& s) {
       FullSummary(s, 3);
       s.settings.pointerType = 80;
       s.settings.pointerPort = 4;
       s.settings.plotterSerialParams = 0x93;  // 1200 baud, no parity
     },
     ConfigSummaryScreen, ""},
    {"summary, pointer connector",
     [](ConfigSession& s) {
       FullSummary(s, 4);
       s.settings.pointerType = 73;
     },
     ConfigSummaryScreen, ""},
    {"summary, no printer",
     [](ConfigSession& s) {
       FullSummary(s, 5);
       s.settings.printerName.Clear();
     },
     ConfigSummaryScreen, ""},
    {"saving, device names too long",
     [](ConfigSession& s) {
       FullSummary(s, 6);
       s.settings.displayDriver = "C:\\" + std::string(45, 'D') + "\\COL640.SCN";
       s.settings.pointerDriverFile = "C:\\" + std::string(15, 'P') + "\\SERMOUSE.PTR";
     },
     ExitScreen, "Y"},
    {"display driver list", [](ConfigSession&) {}, PickDisplayDriver, "\r\r99\r1\r"},
    {"display driver path screen", [](ConfigSession&) { RemoveFiles(".SCN"); }, PickDisplayDriver,
     "NONE\r" + std::string(60, 'X') + "\r\x1b"},
    {"display drivers with SMALL",
     [](ConfigSession& s) {
       RemoveFiles(".SCN");
       StartWord(s, "SMALL");
     },
     PickDisplayDriver, "k\x1b"},
    {"display drivers with BIG on drive A",
     [](ConfigSession& s) {
       CurrentDrive(s, 'A');
       StartWord(s, "BIG");
     },
     PickDisplayDriver, "k1\r"},
    {"display drivers with BIG on drive B",
     [](ConfigSession& s) {
       CurrentDrive(s, 'B');
       StartWord(s, "BIG");
       RemoveFiles(".SCN");
     },
     PickDisplayDriver, "k\x1b"},
    {"configuration file check", [](ConfigSession& s) { StartWord(s, "ANY"); }, PickDisplayDriver,
     "1\rk\x1b"},
    {"configuration file check on drive A",
     [](ConfigSession& s) {
       CurrentDrive(s, 'A');
       StartWord(s, "ANY");
     },
     PickDisplayDriver, "1\rk\x1b"},
    {"configuration file check on drive B",
     [](ConfigSession& s) {
       CurrentDrive(s, 'B');
       StartWord(s, "ANY");
     },
     PickDisplayDriver, "1\rk\x1b"},
    {"pointer device list and variants", [](ConfigSession&) {}, PickPointerDevice,
     "\r\r99\r3\r9\r2\r1"},
    {"pointer card", [](ConfigSession&) {}, PickPointerDevice, "7\r5199\r5\r"},
    {"pointer connector", [](ConfigSession&) {}, PickPointerDevice, "17\r9\r2\r9\r2\r"},
    {"tablet", [](ConfigSession&) {}, PickPointerDevice, "10\r1\r1\r20\r5\r"},
    {"pointer list missing", [](ConfigSession&) { fs::remove("MICE.PNS"); }, PickPointerDevice,
     "NONE\r"},
    {"plotter list and ports", [](ConfigSession&) {}, PickPlotter, "\r\r99\r2\r93"},
    {"plotter list missing", [](ConfigSession&) { fs::remove("PLOTTERS.XYD"); }, PickPlotter,
     "NONE\r"},
    {"printers and modes", [](ConfigSession&) {}, PickPrinter, "\r\r99\r1\r\r\r99\r\x1b"},
    {"printer drivers missing", [](ConfigSession&) { RemoveFiles(".HCO"); }, PickPrinter,
     "NONE\r\x1b"},
    {"screen size", [](ConfigSession&) {}, ScreenSizeScreen, "125\rk25\r3"},
    {"screen size in millimetres", [](ConfigSession& s) { s.settings.metric = true; },
     ScreenSizeScreen, "2"},
    {"settings menu", [](ConfigSession&) {}, SettingsMenu, "0"},
    {"key codes", [](ConfigSession&) {}, KeyAssignmentMenu, "11\rAB17\r21\rCD11\r3"},
    {"directories", [](ConfigSession&) {}, DirectoryScreen,
     "1" + std::string(70, 'D') + "\r1C:\\DRAW\r\x1b"},
    {"colours", [](ConfigSession&) {}, ColourScreen, "13\r25\r37\r4"},
    {"units", [](ConfigSession&) {}, UnitsScreen, "19\r3\r235\r4\r49\r2\r5678199999\rk210\r\x1b"},
    {"units names", [](ConfigSession&) {}, UnitsScreen, "11\r12\r13\r14\r15\r16\r"},
    {"grid", [](ConfigSession&) {}, GridScreen, "10.5\r2230.01\r\x1b"},
    {"serial line of the pointer device", [](ConfigSession&) {}, SerialPortScreen, "11111N"},
    {"serial line of the plotter", [](ConfigSession&) {}, SerialPortScreen, "22222Y3"},
    {"fill", [](ConfigSession&) {}, FillScreen, "1922S3\r3S4\r41\r2\r3O2W5\x1b"},
    {"display options", [](ConfigSession&) {}, DisplayOptionsScreen, "1712\r814\x1b"},
    {"package notes", [](ConfigSession&) {}, ViewReadMe, "          "},
    {"package notes missing", [](ConfigSession&) { fs::remove("READ.ME"); }, ViewReadMe, "k"},
    {"display driver notes", [](ConfigSession&) {}, ViewScnInfo, "          "},
};

// A message file where message n reads "{n} ", so that the messages on a
// screen can be read back from it; the blank is what a text written after
// a label may take over.
void WriteTagMessages() {
  std::ofstream file("MSGKVCON", std::ios::binary);
  for (int n = 1; n <= MessageCatalogue::kMaxMessages; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%04d,{%d} ;\r\n", n, n);
    file << line;
  }
}

std::set<int> TagsOn(const platform::ScreenBuffer& screen) {
  static const std::regex kTag("\\{([0-9]+)\\}");
  std::set<int> found;
  for (int r = 0; r < platform::kRows; ++r) {
    std::string row;
    for (int c = 0; c < platform::kCols; ++c) row.push_back(static_cast<char>(screen.At(r, c).ch));
    for (std::sregex_iterator it(row.begin(), row.end(), kTag), end; it != end; ++it) {
      found.insert(std::stoi((*it)[1]));
    }
  }
  return found;
}

// The numbers of the messages the demo message file defines.
std::vector<int> DemoMessages(const MessageCatalogue& messages) {
  std::vector<int> numbers;
  for (int n = 1; n <= MessageCatalogue::kMaxMessages; ++n) {
    if (!MessageText(messages, n).empty()) numbers.push_back(n);
  }
  return numbers;
}

class DemoMessagesTest : public ScreenTest {
 protected:
  // Runs one walk in a fresh copy of the demo package, calling look at every
  // key the screens wait for.
  void RunWalk(const Walk& walk, bool tags,
               const std::function<void(const platform::ScreenBuffer&, int)>& look) {
    StartNextCase();
    mainState.Reset();
    deviceSearch.Reset();
    UnmapDrives();
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
      fs::remove_all(entry.path());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(kDemo)) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), scratch / entry.path().filename());
    }
    if (tags) WriteTagMessages();
    LoadMessages(console, messages, textFile);
    textFile.ResetState();
    walk.prepare(session);
    WatchedKeyboard watched;
    watched.Type(walk.keys);
    watched.onWait = look;
    platform.console.SetBackend(&watched);
    Run(walk.screen);
    look(platform.console.screen, watched.waits);
    platform.console.SetBackend(&keys);
  }
};

TEST_F(DemoMessagesTest, NoTextReachesTheRightBorder) {
  for (const Walk& walk : kWalks) {
    SCOPED_TRACE(walk.label);
    RunWalk(walk, false, [&](const platform::ScreenBuffer& screen, int read) {
      std::string found = TextOnRightBorder(screen, true);
      EXPECT_EQ(found, "") << "after " << read << " keys";
    });
  }
}

TEST_F(DemoMessagesTest, TheWalksShowEveryDemoMessage) {
  fs::copy_file(kDemo / "MSGKVCON", scratch / "MSGKVCON", fs::copy_options::overwrite_existing);
  LoadMessages(console, messages, textFile);
  textFile.ResetState();
  const std::vector<int> demo = DemoMessages(messages);
  ASSERT_GT(demo.size(), 300u);
  std::set<int> shown;
  for (const Walk& walk : kWalks) {
    RunWalk(walk, true, [&](const platform::ScreenBuffer& screen, int) {
      std::set<int> tags = TagsOn(screen);
      shown.insert(tags.begin(), tags.end());
    });
  }
  // Shown only while a list file is read, before any key is asked for.
  shown.insert(385);
  std::string missing;
  for (int n : demo) {
    if (!shown.count(n)) missing += " " + std::to_string(n);
  }
  EXPECT_EQ(missing, "");
}

}  // namespace

}  // namespace config
