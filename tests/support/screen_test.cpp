// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "tests/support/screen_test.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/textfile.h"

namespace config {

namespace fs = std::filesystem;

// Runs screens without a terminal and reads back what they drew. Scripted keys stand in one queue
// that WaitKey and KeyIfAny take from the front, and a marker in it holds back the keys behind it
// until a wait. Around each test the fixture enters a scratch directory, attaches the keyboard to
// the console and loads a generated message file, then undoes the directory, drive and console
// changes. The checks read cells of the in-memory screen.
void ScriptedKeyboard::Type(std::string_view text) {
  // Without the cast, byte 0x9C in a signed char would be -100, the value of kLater, and act as
  // the marker.
  for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
}

void ScriptedKeyboard::Click(int row, int col) {
  keys_.push_back(platform::MouseCode({platform::MouseAction::kClick, row, col}));
}

void ScriptedKeyboard::WheelDown() {
  keys_.push_back(platform::MouseCode({platform::MouseAction::kWheelDown, 12, 40}));
}

void ScriptedKeyboard::WheelUp() {
  keys_.push_back(platform::MouseCode({platform::MouseAction::kWheelUp, 12, 40}));
}

int ScriptedKeyboard::WaitKey(const platform::ScreenBuffer&) {
  ++waits;
  while (!keys_.empty() && keys_.front() == kLater) keys_.pop_front();
  // Unwinds out of the screen to ScreenTest::Run, which then returns false.
  if (keys_.empty()) throw KeysExhausted{};
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

int ScriptedKeyboard::KeyIfAny(const platform::ScreenBuffer& screen) {
  if (onLook) onLook(screen);
  // The marker is left in the queue for WaitKey to remove. With 'a', Later, 'b' scripted, this
  // gives 'a', then kNoKey on each call until WaitKey has returned 'b'.
  if (keys_.empty() || keys_.front() == kLater) return platform::kNoKey;
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedKeyboard::DiscardTypeAhead() {
  while (!keys_.empty() && keys_.front() != kLater) keys_.pop_front();
}

std::string TextOnRightBorder(const platform::ScreenBuffer& screen, bool touching) {
  constexpr uint8_t kTopLeft = 201, kSide = 186, kDividerEnd = 185;
  if (screen.At(0, 0).ch != kTopLeft) return "";
  std::string found;
  for (int r = 1; r <= 23; ++r) {
    uint8_t border = screen.At(r, platform::kCols - 1).ch;
    uint8_t beside = screen.At(r, platform::kCols - 2).ch;
    // A divider that meets the frame, 205 beside 185, is part of the border, so its row is not
    // reported even with touching.
    bool dividerRow = border == kDividerEnd && beside == 205;
    if ((border != kSide && !dividerRow) ||
        (touching && beside != 0 && beside != ' ' && !dividerRow)) {
      std::string row;
      for (int c = 0; c < platform::kCols; ++c) {
        uint8_t ch = screen.At(r, c).ch;
        // Cells outside printable ASCII show as '#', except 0 as a blank, so an intact side (186)
        // ends the row with '#'.
        row.push_back(ch >= 32 && ch < 127 ? static_cast<char>(ch) : ch == 0 ? ' ' : '#');
      }
      found += "row " + std::to_string(r) + ": " + row + "\n";
    }
  }
  return found;
}

namespace {

void ClearDriveMappings() {
  for (char d = 'A'; d <= 'Z'; ++d) {
    std::string name = std::string("DOS_DRIVE_") + d;
    unsetenv(name.c_str());
  }
}

}  // namespace

void ScreenTest::SetUp() {
  // Saved before anything can fail: TearDown runs even when the assertion below stops SetUp, and
  // it returns to this directory.
  previousDir_ = fs::current_path();
  std::string tmpl = (fs::temp_directory_path() / "kvtest-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  // mkdtemp has written the real name over the X's in tmpl, so scratch can be taken only now.
  scratch = tmpl;
  fs::current_path(scratch);
  ClearDriveMappings();

  platform.console.SetBackend(&keys);

  WriteMessageFile();
}

void ScreenTest::MapDrive(char drive, const fs::path& dir) {
  fs::create_directories(dir);
  setenv((std::string("DOS_DRIVE_") + drive).c_str(), dir.c_str(), 1);
  platform.drives.Reset();
}

void ScreenTest::UnmapDrives() {
  ClearDriveMappings();
  platform.drives.Reset();
}

void ScreenTest::TearDown() {
  textFile.ResetState();
  platform.console.SetBackend(nullptr);
  // Comes before remove_all, so that the process does not stand in a deleted directory.
  fs::current_path(previousDir_);
  ClearDriveMappings();
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

void ScreenTest::StartNextCase() {
  keys.Clear();
  platform.console.screen.Reset();
  // console and settings are references into session, so these assignments reset what the screens
  // use. The messages and their overrides stay.
  console = ConsoleState(platform.console);
  settings = Settings{};
}

void ScreenTest::WriteMessageFile() {
  std::string file;
  for (int n = 1; n <= MessageCatalogue::kMaxMessages; ++n) {
    char label[8];
    std::snprintf(label, sizeof label, "%04d,", n);
    file += label;
    // An empty override means the default text: message 7 is written as "0007,m7;", and
    // SetMessage(7, "") brings that back.
    file += overrides_[n].empty() ? "m" + std::to_string(n) : overrides_[n];
    file += ";\r\n";
  }
  WriteFile("MSGKVCON", file);
  LoadMessages(console, messages, textFile);
  textFile.ResetState();
}

void ScreenTest::SetMessage(int n, std::string_view text) {
  overrides_[n] = std::string(text);
  WriteMessageFile();
}

std::string ScreenTest::Row(int r) const {
  std::string row;
  for (int c = 0; c < platform::kCols; ++c) {
    uint8_t ch = platform.console.screen.At(r, c).ch;
    row.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
  }
  return row;
}

std::string ScreenTest::TextAt(int r, int c, int len) const {
  return Row(r).substr(c, len);
}

int ScreenTest::AttrAt(int r, int c) const {
  return platform.console.screen.At(r, c).attr;
}

uint8_t ScreenTest::CharAt(int r, int c) const {
  return platform.console.screen.At(r, c).ch;
}

::testing::AssertionResult ScreenTest::MsgAt(int n, int r, int c) const {
  std::string tag = overrides_[n].empty() ? "m" + std::to_string(n) : overrides_[n];
  // Only as many cells as the tag is long are compared; what follows it does not matter.
  std::string found = TextAt(r, c, static_cast<int>(tag.size()));
  if (found == tag) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "message " << n << " (\"" << tag << "\") not at (" << r
                                       << ", " << c << "): found \"" << found << "\"\n"
                                       << Dump();
}

bool ScreenTest::ScreenHas(std::string_view text) const {
  for (int r = 0; r < platform::kRows; ++r) {
    if (Row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string ScreenTest::Dump() const {
  std::ostringstream out;
  for (int r = 0; r < platform::kRows; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", r);
    out << label << Row(r) << "|\n";
  }
  return out.str();
}

void ScreenTest::WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(scratch / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScreenTest::ReadFile(const std::string& name) const {
  std::ifstream in(scratch / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool ScreenTest::FileExists(const std::string& name) const {
  return fs::exists(scratch / name);
}

std::string KeysShown(std::string_view typed) {
  std::string s;
  // Taken as unsigned so that bytes above 127 show as positive numbers: 0xE1 becomes <225>, not
  // <-31>.
  for (unsigned char c : typed) {
    if (c == '\r') {
      s += "<Enter>";
    } else if (c == 0x1b) {
      s += "<Esc>";
    } else if (c < 32 || c > 126) {
      s += "<" + std::to_string(c) + ">";
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

std::string FixturePath(std::string_view relative) {
  // Does not start from the current directory, which SetUp has moved to scratch by the time a test
  // asks for a fixture.
  return std::string(KV_SOURCE_DIR) + "/tests/fixtures/" + std::string(relative);
}

}  // namespace config
