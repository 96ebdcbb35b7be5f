// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/console/console.h"

#include <algorithm>
#include <charconv>

#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/value_reading.h"

namespace config {

namespace {

// Text stops one column short of the last, which belongs to the frame.
static_assert(kLastTextColumn == platform::kCols - 2);

// The double-line box characters of code page 437 that frames are drawn in.
constexpr uint8_t kBoxTopLeft = 201;
constexpr uint8_t kBoxTopRight = 187;
constexpr uint8_t kBoxBottomLeft = 200;
constexpr uint8_t kBoxBottomRight = 188;
constexpr uint8_t kBoxHorizontal = 205;
constexpr uint8_t kBoxVertical = 186;
constexpr uint8_t kBoxTeeRight = 204;  // a divider's left end, branching right
constexpr uint8_t kBoxTeeLeft = 185;   // a divider's right end, branching left
// The character the clearing writes leave, shown as an empty cell.
constexpr uint8_t kBlankCell = 0;
namespace key = platform::key;

// Interrupt 10h functions 02h and 09h.
void BiosSetCursor(ConsoleState& console, int row, int col) {
  console.io->screen.SetCursor(row, col);
}
// Writes count copies from the cursor on and leaves the cursor where it was, which is why each
// write is preceded by setting it.
void BiosWrite(ConsoleState& console, uint8_t ch, int attr, int count) {
  console.io->screen.WriteCharAttr(ch, static_cast<uint8_t>(attr), count);
}

int UpperCase(int ch) {
  return platform::AsciiUpper(ch);
}
bool IsDigit(int ch) {
  return ch >= '0' && ch <= '9';
}

// One key of a read. A click counts only while the entry holds nothing
// typed: it must never add to what was typed (a 1 typed, then a click on
// choice 2, is no 12).
int NextKey(ConsoleState& console, bool clicksTaken = true) {
  return console.io->ReadKeyCode(clicksTaken);
}

// What the screen declared clickable is for one read only: it goes when the
// read ends, whichever way.
struct ClicksOfThisRead {
  explicit ClicksOfThisRead(ConsoleState& c) : console(c) {}
  ClicksOfThisRead(const ClicksOfThisRead&) = delete;
  ClicksOfThisRead& operator=(const ClicksOfThisRead&) = delete;
  ~ClicksOfThisRead() { console.io->EndClicks(); }
  ConsoleState& console;
};

// The Y and the N of the question's "(Y/N)" mark, the last one left of the
// cursor on its row, as drawn: a click on either is that answer.
void OfferYesNoMark(ConsoleState& console) {
  const platform::ScreenBuffer& screen = console.io->screen;
  const int row = screen.cursorRow;
  if (row < 0 || row >= platform::kRows) return;
  constexpr std::string_view kMark = "(Y/N)";
  for (int col = std::min(screen.cursorCol, platform::kCols) - static_cast<int>(kMark.size());
       col >= 0; --col) {
    bool match = true;
    for (size_t i = 0; i < kMark.size() && match; ++i) {
      match = UpperCase(screen.At(row, col + static_cast<int>(i)).ch) == kMark[i];
    }
    if (!match) continue;
    console.io->clicks.AddRegion(row, col + 1, col + 1, "Y");
    console.io->clicks.AddRegion(row, col + 3, col + 3, "N");
    return;
  }
}

}  // namespace

void MoveTo(ConsoleState& console, int row, int col) {
  console.curRow = static_cast<int16_t>(row);
  console.curCol = static_cast<int16_t>(col);
}

// The column is not limited here; it may run past the frame, where PutCell writes nothing.
void MoveBy(ConsoleState& console, int cols) {
  console.curCol = static_cast<int16_t>(console.curCol + cols);
}

void PlaceCursor(ConsoleState& console) {
  BiosSetCursor(console, console.curRow, console.curCol);
}

void PlaceCursorAt(ConsoleState& console, int row, int col) {
  MoveTo(console, row, col);
  PlaceCursor(console);
}

// One write covers the whole screen in curAttr, starting from the top left. curRow and curCol keep
// their values, so callers still have to move to where they want to write.
void ClearScreen(ConsoleState& console) {
  BiosSetCursor(console, 0, 0);
  BiosWrite(console, kBlankCell, console.curAttr, platform::kRows * platform::kCols);
}

// Writes directly because PutCell refuses the last column. The 78 horizontal cells fill columns 1
// to 78 between the corners in 0 and 79.
void DrawScreenBorder(ConsoleState& console) {
  auto at = [&console](int row, int col, uint8_t ch, int count) {
    BiosSetCursor(console, row, col);
    BiosWrite(console, ch, console.curAttr, count);
  };
  at(0, 0, kBoxTopLeft, 1);
  at(0, 1, kBoxHorizontal, 78);
  at(0, 79, kBoxTopRight, 1);
  for (int row = 1; row <= 23; ++row) {
    at(row, 0, kBoxVertical, 1);
    at(row, 79, kBoxVertical, 1);
  }
  at(24, 0, kBoxBottomLeft, 1);
  at(24, 1, kBoxHorizontal, 78);
  at(24, 79, kBoxBottomRight, 1);
}

// The two tees replace the frame's vertical lines in this row, so the frame has to be drawn before
// its dividers.
void DrawDivider(ConsoleState& console) {
  BiosSetCursor(console, console.curRow, 0);
  BiosWrite(console, kBoxTeeRight, console.curAttr, 1);
  BiosSetCursor(console, console.curRow, 1);
  BiosWrite(console, kBoxHorizontal, console.curAttr, 78);
  BiosSetCursor(console, console.curRow, 79);
  BiosWrite(console, kBoxTeeLeft, console.curAttr, 1);
}

// Uses the cleared attribute whatever curAttr holds, and spares columns 0 and 79 so that the frame
// survives.
void ClearRowInterior(ConsoleState& console) {
  BiosSetCursor(console, console.curRow, 1);
  BiosWrite(console, kBlankCell, kClearedAttr, 78);
}

// Leaves curRow on the cleared row and curCol as it was.
void ClearLine(ConsoleState& console, int row) {
  MoveTo(console, row, console.curCol);
  ClearRowInterior(console);
}

void PutCell(ConsoleState& console, uint8_t ch) {
  // The last column is the frame's: text that would reach it is cut there.
  if (console.curCol > kLastTextColumn) return;
  BiosSetCursor(console, console.curRow, console.curCol);
  BiosWrite(console, ch, console.curAttr, 1);
}

// The column advances for cut characters too, so afterwards it is the start plus the full length.
// The visible cursor is not moved past the text; a prompt needs PlaceCursor afterwards.
void PutText(ConsoleState& console, std::string_view s) {
  for (char c : s) {
    PutCell(console, static_cast<uint8_t>(c));
    MoveBy(console, 1);
  }
}

void PutTextIfAny(ConsoleState& console, std::string_view s) {
  if (!s.empty()) PutText(console, s);
}

void PutChar(ConsoleState& console, uint8_t ch) {
  PutCell(console, ch);
  MoveBy(console, 1);
  PlaceCursor(console);
}

// PutChar advances, hence the second step back: from column 11 it goes to 10, blanks that cell,
// reaches 11 and returns to 10. At column 0 nothing happens.
void EraseLeft(ConsoleState& console) {
  if (console.curCol > 0) {
    MoveBy(console, -1);
    PutChar(console, ' ');
    MoveBy(console, -1);
  }
}

int ReadKey(ConsoleState& console) {
  ClicksOfThisRead clicks(console);
  return NextKey(console);
}

int ReadKeyIfAny(ConsoleState& console) {
  return console.io->ReadKeyCodeIfAny();
}

void DiscardTypeAhead(ConsoleState& console) {
  console.io->DiscardTypeAhead();
}

void GetCommandTail(const platform::Platform& platform, std::string& s) {
  if (platform::kDosMajorVersion < 3) return;
  std::string tail = platform::CommandTail(platform);
  // An empty tail leaves s alone, so a value the caller put there beforehand remains.
  if (!tail.empty()) s = tail;
}

// Takes a single key without waiting for Enter. The echo shows the key as typed; only the returned
// ch is in upper case.
void GetKeyUpper(ConsoleState& console, int& ch) {
  console.escapePressed = false;
  ch = ReadKey(console);
  if (ch >= 32) {
    PutChar(console, static_cast<uint8_t>(ch));
  } else if (ch == key::kBackspace) {
    EraseLeft(console);
  }
  ch = UpperCase(ch);
  console.emptyEntry = ch == key::kEnter;
  console.escapePressed = ch == key::kEscape;
}

int GetYesNo(ConsoleState& console) {
  console.escapePressed = false;
  OfferYesNoMark(console);
  ClicksOfThisRead clicks(console);
  for (;;) {
    int ch = UpperCase(NextKey(console));
    if (ch == 'Y' || ch == 'N') {
      PutChar(console, static_cast<uint8_t>(ch));
      return ch;
    }
  }
}

void ReadDigit(ConsoleState& console, int16_t& d) {
  console.escapePressed = false;
  console.emptyEntry = true;
  d = 0;
  int ch = 0;
  ClicksOfThisRead clicks(console);
  do {
    ch = NextKey(console);
    if (IsDigit(ch)) {
      PutChar(console, static_cast<uint8_t>(ch));
      d = static_cast<int16_t>(ch - '0');
      console.emptyEntry = false;
    } else if (ch == key::kEnter) {
      console.emptyEntry = false;
    } else if (ch == key::kEscape) {
      console.escapePressed = true;
    }
  } while (console.emptyEntry && !console.escapePressed);
  console.emptyEntry = ch == key::kEnter;
}

namespace {

// The echo of a line entry: it starts where the prompt left the cursor and
// keeps within the frame. An entry longer than the room there is scrolled to
// the left so that its last characters and the cursor stay visible; one
// that fits is echoed key by key.
class EntryEcho {
 public:
  // A prompt that already reached the frame leaves the entry one cell and the
  // cursor before it.
  explicit EntryEcho(ConsoleState& console)
      : console_(console),
        start_(static_cast<int16_t>(std::min<int>(console.curCol, kLastTextColumn - 1))),
        room_(static_cast<size_t>(kLastTextColumn - start_)) {
    // Brings the column back when the prompt ran too far. With text ending at column 78, an entry
    // starting in column 20 has 58 cells, 20 to 77, and the cursor still fits in 78.
    MoveTo(console, console.curRow, start_);
  }

  // Expects s to hold the new character already.
  void Added(const std::string& s) {
    if (s.size() <= room_) {
      PutChar(console_, static_cast<uint8_t>(s.back()));
    } else {
      ShowTail(s);
    }
  }
  void Removed(const std::string& s) {
    // Strictly less, unlike in Added: with 58 cells, going from 59 characters to 58 shifts the
    // whole visible part and needs a redraw, while going from 58 to 57 only blanks the last cell.
    if (s.size() < room_) {
      EraseLeft(console_);
    } else {
      ShowTail(s);
    }
  }

 private:
  void ShowTail(const std::string& s) {
    MoveTo(console_, console_.curRow, start_);
    // Needs at least room_ characters, or the subtraction would wrap; both callers see to that.
    // Exactly room_ cells are rewritten, so nothing of the previous view remains.
    PutText(console_, std::string_view(s).substr(s.size() - room_));
    PlaceCursor(console_);
  }
  ConsoleState& console_;
  int16_t start_;
  size_t room_;
};

}  // namespace

void ReadText(ConsoleState& console, size_t maxLen, std::string& s) {
  console.escapePressed = false;
  console.emptyEntry = false;
  s.clear();
  EntryEcho echo(console);
  int ch = 0;
  ClicksOfThisRead clicks(console);
  do {
    ch = UpperCase(NextKey(console, s.empty()));
    if (ch >= 32) {
      s.push_back(static_cast<char>(ch));
      echo.Added(s);
    } else if (ch == key::kBackspace && !s.empty()) {
      s.pop_back();
      echo.Removed(s);
    } else if (ch == key::kEscape) {
      console.escapePressed = true;
    }
  } while (ch != key::kEnter && s.size() < maxLen && !console.escapePressed);
  if (s.empty()) console.emptyEntry = true;
}

namespace {

// The digit (and point) line of ReadInteger and ReadReal; ends on Enter,
// Escape or when maxLen characters stand.
std::string ReadNumberText(ConsoleState& console, size_t maxLen, bool allowPoint) {
  console.escapePressed = false;
  console.emptyEntry = true;
  std::string t;
  EntryEcho echo(console);
  int ch = 0;
  ClicksOfThisRead clicks(console);
  do {
    ch = NextKey(console, t.empty());
    if (IsDigit(ch) || (allowPoint && ch == '.')) {
      t.push_back(static_cast<char>(ch));
      echo.Added(t);
    } else if (ch == key::kBackspace && !t.empty()) {
      t.pop_back();
      echo.Removed(t);
    } else if (ch == key::kEscape) {
      console.escapePressed = true;
    }
  } while (ch != key::kEnter && t.size() < maxLen && !console.escapePressed);
  return t;
}

}  // namespace

void ReadInteger(ConsoleState& console, int16_t& n) {
  n = 0;
  std::string t = ReadNumberText(console, 10, false);
  if (t.empty()) return;
  long value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Ten digits can exceed a 32-bit long, which from_chars reports in ec. An entry such as 40000 is
  // over the int16_t limit: n stays 0 and emptyEntry stays true, as if nothing had been entered.
  if (ec == std::errc() && end == t.data() + t.size() && value <= 32767) {
    n = static_cast<int16_t>(value);
    console.emptyEntry = false;
  }
}

void ReadReal(ConsoleState& console, float& x) {
  x = 0.0f;
  std::string t = ReadNumberText(console, 15, true);
  if (t.empty()) return;
  // Digits with at most one point, and at least one digit.
  size_t points = 0, digits = 0;
  for (char c : t) (c == '.' ? points : digits)++;
  // Entries such as "." or "1.2.3" leave x at 0 with emptyEntry true, while "5." and ".5" go on to
  // the conversion.
  if (points > 1 || digits == 0) return;
  platform::ReadResult<float> value = platform::DecimalToFloat(t);
  if (value.error == platform::FileError::kNone) {
    x = value.value;
    console.emptyEntry = false;
  }
}

}  // namespace config
