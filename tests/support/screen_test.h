// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Screen tests: a scripted keyboard in place of the terminal, the in-memory
// screen, a test message file whose message n reads "m<n>", and a scratch
// directory that is the current directory while a test runs.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "config/session/config_session.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace config {

// Thrown by the scripted keyboard when a screen asks for more keys than the
// test scripted, so that a test never hangs.
struct KeysExhausted {};

class ScriptedKeyboard : public platform::ConsoleBackend {
 public:
  void Push(int key) { keys_.push_back(key); }
  void Push(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
  // Every character of text as one key ("\r" is Enter, "\x1b" Escape).
  void Type(std::string_view text);
  // The keys pushed after this are typed only once the screen waits for a
  // key: until then KeyIfAny finds none of them and DiscardTypeAhead keeps
  // them. The keys before it were typed ahead.
  void Later() { keys_.push_back(kLater); }
  // A left click on the screen's cell, and a turn of the wheel, as the
  // terminal backend hands them on.
  void Click(int row, int col);
  void WheelDown();
  void WheelUp();
  size_t Left() const { return keys_.size(); }
  void Clear() { keys_.clear(); }
  int WaitKey(const platform::ScreenBuffer& screen) override;
  int KeyIfAny(const platform::ScreenBuffer& screen) override;
  void DiscardTypeAhead() override;
  bool Close(const platform::ScreenBuffer&) override { return true; }
  void Restore() override {}
  int waits = 0;
  // Called with the screen each time a key is looked for without a wait.
  std::function<void(const platform::ScreenBuffer&)> onLook;

 private:
  static constexpr int kLater = -100;
  std::deque<int> keys_;
};

// A scripted keyboard that lets a test look at the screen each time a key is
// asked for, with the number of keys read so far.
class WatchedKeyboard : public ScriptedKeyboard {
 public:
  int WaitKey(const platform::ScreenBuffer& screen) override {
    if (onWait) onWait(screen, waits);
    return ScriptedKeyboard::WaitKey(screen);
  }
  std::function<void(const platform::ScreenBuffer&, int)> onWait;
};

// Where a framed screen has text over its right border (rows 1 to 23) or,
// with touching, on the column next to it, as "row r: ..." lines; empty when
// there is none. A screen without the frame has no such border.
std::string TextOnRightBorder(const platform::ScreenBuffer& screen, bool touching);

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a screen (a function of the session, or of nothing); true when it
  // returned, false when it ran out of keys.
  template <typename F>
  bool Run(F&& screen) {
    try {
      if constexpr (std::is_invocable_v<F, ConfigSession&>) {
        screen(session);
      } else {
        screen();
      }
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }

  // Between the rows of a table of cases: unread keys dropped, a blank
  // screen, and the session's console state and settings record at their
  // start values.
  void StartNextCase();

  // Row r as 80 characters, cells holding 0 read as blanks.
  std::string Row(int r) const;
  std::string TextAt(int r, int c, int len) const;
  int AttrAt(int r, int c) const;
  uint8_t CharAt(int r, int c) const;
  // The tag of message n ("m<n>") stands at (r, c).
  ::testing::AssertionResult MsgAt(int n, int r, int c) const;
  // Message n stands anywhere on the screen.
  bool ScreenHas(std::string_view text) const;
  std::string Dump() const;  // the whole screen, for failure messages

  // DOS drive letter drive stands for the host folder dir (made if need
  // be); UnmapDrives takes every letter back. TearDown does that too.
  void MapDrive(char drive, const std::filesystem::path& dir);
  void UnmapDrives();

  // Files in the scratch directory (the current directory).
  void WriteFile(const std::string& name, std::string_view bytes);
  std::string ReadFile(const std::string& name) const;
  bool FileExists(const std::string& name) const;
  // Replaces the test message file: message n gets text (written with ';').
  void SetMessage(int n, std::string_view text);

  ScriptedKeyboard keys;
  std::filesystem::path scratch;
  // The platform and the session the screens run on, fresh ones for every
  // test, and the session's parts under their own names.
  platform::Platform platform;
  ConfigSession session{platform};
  ConsoleState& console = session.console;
  MessageCatalogue& messages = session.messages;
  Settings& settings = session.settings;
  MainState& mainState = session.mainState;
  DeviceSearch& deviceSearch = session.deviceSearch;
  platform::TextFile& textFile = session.textFile;

 private:
  void WriteMessageFile();
  std::filesystem::path previousDir_;
  std::string overrides_[MessageCatalogue::kMaxMessages + 1];
};

// Scripted keys as a failure message shows them: <Enter>, <Esc>, <n>.
std::string KeysShown(std::string_view typed);

// Path of a file under tests/fixtures.
std::string FixturePath(std::string_view relative);

}  // namespace config
