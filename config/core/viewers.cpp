#include "config/core/viewers.h"

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/devices/device_search.h"
#include "platform/keys.h"
#include "platform/textfile.h"

namespace {

constexpr int kLinesPerPage = 21;
constexpr size_t kLineLength = 80;

// Offers the copy on drive A: after the one in the current directory was
// not found; true when the user wants it.
bool AskForDriveA(bool echoKey) {
  ClearLine(21);
  ShowMsgAt(397, 21, 10);
  ShowMsgAt(395, 23, 17);
  if (echoKey) {
    int ch = 0;
    GetKeyUpper(ch);
    return !console.escapePressed;
  }
  return ReadKey() != platform::key::kEscape;
}

void View(const char* name, const char* nameOnDriveA, bool echoKey) {
  deviceSearch.workName = name;
  if (ShowTextFile()) return;
  if (!AskForDriveA(echoKey)) return;
  deviceSearch.workName = nameOnDriveA;
  ShowTextFile();
}

}  // namespace

bool ShowTextFile() {
  platform::TextFile& file = platform::ProgramFile();
  if (file.IsOpen()) file.Close();
  const bool trapped = file.TrapErrors();
  file.Assign(deviceSearch.workName.view());
  file.SetTrapErrors(true);
  file.ClearStatus();
  if (!file.Reset()) {
    file.ClearStatus();
    file.SetTrapErrors(trapped);
    return false;
  }

  ClearScreen();
  bool atEnd = false;
  do {
    // Every line is shown, the last one included.
    for (int i = 0; i < kLinesPerPage && !atEnd; ++i) {
      if (file.Eof() || file.Failed()) {
        atEnd = true;
        break;
      }
      std::string line = file.ReadLine(kLineLength);
      WriteOut(line);
      // A full 80-character line has already taken the cursor to the next
      // row; another line end would leave an empty row after every such
      // line and push the start of the page off the screen.
      if (line.size() < kLineLength) WriteOutLn();
      atEnd = file.Eof() || file.Failed();
    }
    WriteOutLn();
    ShowMsgAt(395, 23, 10);
    int ch = 0;
    GetKeyUpper(ch);
    WriteOutLn();
  } while (!console.escapePressed && !atEnd);

  file.Close();
  file.ClearStatus();
  file.SetTrapErrors(trapped);
  return true;
}

void ViewReadMe() {
  View("READ.ME", "A:READ.ME", false);
}

void ViewScnInfo() {
  View("SCNINFO.", "A:SCNINFO.", true);
}
