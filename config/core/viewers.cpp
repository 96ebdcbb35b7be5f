// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/core/viewers.h"

#include <cstdint>
#include <string>

#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "platform/dos_error.h"
#include "platform/keys.h"
#include "platform/textfile.h"

namespace config {

namespace {

constexpr int kNotFoundInsertDiskNotice = 397;

constexpr int kLinesPerPage = 21;
constexpr size_t kLineLength = 80;
// A line longer than the reader skips (1 MiB) is skipped on up to this
// much more, so that a file of one endless line (a sparse gigabyte) costs
// a moment, not a read of all of it.
constexpr uint64_t kLongLineSkip = 64 << 20;

// Offers the copy on drive A: after the one in the current directory was
// not found; true when the user wants it.
bool AskForDriveA(ConfigSession& s, bool echoKey) {
  ClearLine(s.console, 21);
  ShowMsgAt(s, kNotFoundInsertDiskNotice, 21, 10);
  ShowMsgAt(s, kGoOnPrompt, 23, 17);
  OfferAnyKey(s.console);
  if (echoKey) {
    int ch = 0;
    GetKeyUpper(s.console, ch);
    return !s.console.escapePressed;
  }
  return ReadKey(s.console) != platform::key::kEscape;
}

void View(ConfigSession& s, std::string_view name, std::string_view nameOnDriveA, bool echoKey) {
  if (ShowTextFile(s, name)) return;
  if (!AskForDriveA(s, echoKey)) return;
  ShowTextFile(s, nameOnDriveA);
}

}  // namespace

bool ShowTextFile(ConfigSession& s, std::string_view name) {
  platform::TextFile& file = s.textFile;
  if (file.IsOpen()) file.Close();
  platform::TrapErrors trap(file);
  file.Assign(name);
  file.ClearStatus();
  if (!file.Reset()) {
    file.ClearStatus();
    return false;
  }

  ClearScreen(s.console);
  bool atEnd = false;
  do {
    // Every line is shown, the last one included.
    for (int i = 0; i < kLinesPerPage && !atEnd; ++i) {
      if (file.Eof() || file.Failed()) {
        atEnd = true;
        break;
      }
      std::string line = file.ReadLine(kLineLength);
      if (file.Status() == platform::FileError::kLineTooLong) {
        // Said in its place, and the text goes on after it; one that does
        // not end within kLongLineSkip ends the text there.
        line = platform::FileErrorText(file.Status(), file.Name());
        file.SkipRestOfLongLine(kLongLineSkip);
      }
      WriteOut(s.console, line);
      // A full 80-character line has already taken the cursor to the next
      // row; another line end would leave an empty row after every such
      // line and push the start of the page off the screen.
      if (line.size() < kLineLength) WriteOutLn(s.console);
      atEnd = file.Eof() || file.Failed();
    }
    WriteOutLn(s.console);
    ShowMsgAt(s, kGoOnPrompt, 23, 10);
    // Only onward: no key shows an earlier page.
    OfferNextPageOnAnyKey(s.console);
    int ch = 0;
    GetKeyUpper(s.console, ch);
    WriteOutLn(s.console);
  } while (!s.console.escapePressed && !atEnd);

  file.Close();
  file.ClearStatus();
  return true;
}

void ViewReadMe(ConfigSession& s) {
  View(s, "READ.ME", "A:READ.ME", false);
}

void ViewScnInfo(ConfigSession& s) {
  View(s, "SCNINFO.", "A:SCNINFO.", true);
}

}  // namespace config
