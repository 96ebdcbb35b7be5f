// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the fuzz targets share: the input cut into pieces, a keyboard that
// plays keys from the input and then gives up, a scratch directory of the
// process as the current directory, and a fresh program state for each run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/session/config_session.h"
#include "platform/console.h"

namespace fuzz {

// Separates the pieces of one input (file contents, then keys). Seeds and
// dictionaries use it too.
inline constexpr std::string_view kMarker = "\n--8<--\n";

// Up to maxPieces pieces; the last one keeps the rest, markers and all.
std::vector<std::string_view> SplitPieces(const uint8_t* data, size_t size, size_t maxPieces);

// Thrown by the keyboard when a run wants more keys than it may have, so
// that no screen can wait for ever.
struct OutOfKeys {};

class FuzzKeyboard : public platform::ConsoleBackend {
 public:
  // Each byte is one key code; once they are used up a few Escapes follow,
  // then the run is stopped.
  void Script(std::string_view keys);
  int WaitKey(const platform::ScreenBuffer& screen) override;
  bool Close(const platform::ScreenBuffer&) override { return true; }
  void Restore() override {}

 private:
  std::string keys_;
  size_t next_ = 0;
  int escapesLeft_ = 0;
};

FuzzKeyboard& Keyboard();

// The process's own scratch directory (under the temporary directory, made
// once, removed at exit), which is the current directory from the first call.
const std::string& ScratchDir();
// Removes every entry of the scratch directory.
void ClearScratch();
void WriteScratchFile(const std::string& name, std::string_view bytes);
std::string ReadScratchFile(const std::string& name);

// The platform of every input, as a program has one.
platform::Platform& Host();
// The configuration program's session that every run works on.
config::ConfigSession& Session();

// The session and the platform's state back to their start, the fuzz
// keyboard in place with the given keys, and the catalogue holding message
// n as "m<n>".
void ResetProgramState(std::string_view keys = {});

// Runs a screen (a function of the session, or of nothing); false when it
// was stopped for want of keys.
template <typename F>
bool RunScreen(F&& screen) {
  try {
    if constexpr (std::is_invocable_v<F, config::ConfigSession&>) {
      screen(Session());
    } else {
      screen();
    }
    return true;
  } catch (const OutOfKeys&) {
    return false;
  }
}

// A broken invariant: reported with the input kept by the fuzzer.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

}  // namespace fuzz
