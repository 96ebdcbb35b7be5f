// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/console/messages.h"

#include <new>

#include "config/console/attributes.h"
#include "config/console/console.h"
#include "config/console/console_session.h"
#include "config/console/textforms.h"
#include "platform/textfile.h"

namespace config {

// Fills a catalogue of screen texts from a message file and draws them on the console by number.
// LoadMessages empties the catalogue, packs the texts into one buffer and notes in start where
// each begins; MessageText cuts a text out again, and the ShowMsg functions draw what it returns.
// Loading has to come first: before it, or after a failed load, a number gives an empty text.
// Emptying frees the buffer, so views taken from MessageText earlier must not be used afterwards.
void MessageCatalogue::Reset() {
  buffer.reset();
  used = 0;
  start.fill(0);
  messagesMissing = false;
}

namespace {

constexpr int kProgramTitle = 363;
constexpr int kVersionLine = 428;

constexpr size_t kLineLength = 80;
constexpr size_t kShownLength = 79;

// Load errors are written as literal text, since the catalogue has nothing to show when loading
// fails.
void WriteLine(ConsoleState& console, std::string_view text) {
  WriteOut(console, text);
  WriteOutLn(console);
}

}  // namespace

void LoadMessages(ConsoleState& console, MessageCatalogue& messages, platform::TextFile& file) {
  messages.Reset();
  messages.buffer.reset(new (std::nothrow) char[MessageCatalogue::kBufferSize]);
  if (!messages.buffer) {
    // Without the buffer nothing can be stored or shown: the program ends as
    // for a missing file.
    WriteLine(console, "CANNOT ALLOCATE MEMORY FOR MESSAGE");
    messages.messagesMissing = true;
    return;
  }
  file.Assign("MSGKVCON");
  platform::TrapErrors trap(file);
  file.ClearStatus();
  if (!file.Reset(kMessageFileLimit, platform::TextFile::Reading::kAsNeeded)) {
    WriteLine(console, "Error reading message file ");
    WriteLine(console, "Copy MSGKVCON to current drive and directory");
    messages.messagesMissing = true;
    file.Close();
    file.ClearStatus();
    return;
  }
  for (int k = 1; k <= MessageCatalogue::kMaxMessages; ++k) {
    std::string_view line = file.ReadLineView(kLineLength);
    size_t comma = line.find(',');
    std::string_view text = line;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
    // An empty text defines no message, as one that begins with ';'.
    if (!text.empty() && text.front() != ';') {
      // Texts that no longer fit the buffer are left out.
      if (messages.used + text.size() <= MessageCatalogue::kBufferSize) {
        // Positions count from 1 so that 0 can mean undefined. If the first text takes 6 bytes it
        // starts at 1, and the next one stored starts at 7.
        messages.start[k] = static_cast<uint16_t>(messages.used + 1);
        text.copy(messages.buffer.get() + messages.used, text.size());
        messages.used += text.size();
      }
    }
    // Tested after storing, so a last line that runs into the end of the file still counts.
    if (file.Eof() || file.Failed()) break;
  }
  file.Close();
  file.ClearStatus();
}

std::string_view MessageText(const MessageCatalogue& messages, int n) {
  if (n < 1 || n > MessageCatalogue::kMaxMessages || !messages.buffer) return {};
  size_t first = messages.start[n];
  if (first == 0) return {};
  // No length is stored, so the view first reaches to the end of all texts; the ';' kept in the
  // text, or else the 79 character limit, ends it.
  std::string_view rest(messages.buffer.get() + first - 1, messages.used - (first - 1));
  rest = rest.substr(0, kShownLength);
  return rest.substr(0, rest.find(';'));
}

void ShowMsg(ConsoleSession& s, int n) {
  PutText(s.console, MessageText(s.messages, n));
}

void ShowMsgAt(ConsoleSession& s, int n, int row, int col) {
  MoveTo(s.console, row, col);
  ShowMsg(s, n);
  // Brings the hardware cursor to the write position, so that a WriteOut after this call goes on
  // behind the message.
  PlaceCursor(s.console);
}

void ShowMsgAttr(ConsoleSession& s, int n, int attr) {
  s.console.curAttr = static_cast<int16_t>(attr);
  ShowMsg(s, n);
  // Goes back to the normal attribute, not to the one before; a caller drawing in another must set
  // it again.
  s.console.curAttr = kNormalAttr;
}

void DrawFramedScreen(ConsoleSession& s) {
  ConsoleState& console = s.console;
  console.curAttr = kFillAttr;
  // Clearing and drawing take the current attribute, so each is set just before the part it
  // colours.
  ClearScreen(console);
  console.curAttr = kFrameAttr;
  DrawScreenBorder(console);
  MoveTo(console, 5, console.curCol);
  DrawDivider(console);
  console.curAttr = kTitleAttr;
  ShowMsgAt(s, kProgramTitle, 1, 17);
  console.curAttr = kNormalAttr;
  ShowMsgAt(s, kVersionLine, 2, 35);
}

void ShowMsgsAt(ConsoleSession& s, std::span<const PlacedMsg> lines) {
  for (const PlacedMsg& line : lines) ShowMsgAt(s, line.message, line.row, line.col);
}

}  // namespace config
