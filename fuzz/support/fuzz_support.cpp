// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "fuzz/support/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/console/messages.h"
#include "platform/drives.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/textfile.h"

using namespace config;

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// Enough Escapes to back out of any nesting of screens; a screen that
// refuses Escape is stopped after them.
constexpr int kTrailingEscapes = 8;

// Runs at exit, where an exception would end the process, so errors go into a code that is
// ignored.
void RemoveScratch() {
  std::error_code ignored;
  fs::remove_all(ScratchDir(), ignored);
}

// The catalogue as loaded once from a test message file; each run gets a
// copy rather than a reload.
struct CatalogueCopy {
  std::string bytes;
  std::array<uint16_t, MessageCatalogue::kMaxMessages + 1> start{};
};

// Loads through the real loader once per process, then keeps only the bytes used and the start
// table.
const CatalogueCopy& Catalogue() {
  static const CatalogueCopy copy = [] {
    ScratchDir();
    std::string file;
    for (int n = 1; n <= MessageCatalogue::kMaxMessages; ++n) {
      char label[8];
      std::snprintf(label, sizeof label, "%04d,", n);
      // Message 7 becomes "0007,m7;" and a line end, so each number has its own short text.
      file += label + ("m" + std::to_string(n)) + ";\r\n";
    }
    WriteScratchFile("MSGKVCON", file);
    MessageCatalogue messages;
    platform::TextFile textFile(Host().drives);
    ConsoleState console(Host().console);
    LoadMessages(console, messages, textFile);
    textFile.ResetState();
    // The file goes again so that no run finds a message file it did not write itself.
    fs::remove(fs::path(ScratchDir()) / "MSGKVCON");
    CatalogueCopy c;
    c.bytes.assign(messages.buffer.get(), messages.used);
    c.start = messages.start;
    return c;
  }();
  return copy;
}

}  // namespace

// Gives at least one piece, even for empty input, and the last one keeps any markers left over:
// with a limit of 2, three marked parts come out as the first and the other two together. The
// pieces are views into data and hold no copy.
std::vector<std::string_view> SplitPieces(const uint8_t* data, size_t size, size_t maxPieces) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < maxPieces) {
    size_t at = rest.find(kMarker);
    if (at == std::string_view::npos) break;
    pieces.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kMarker.size());
  }
  pieces.push_back(rest);
  return pieces;
}

void FuzzKeyboard::Script(std::string_view keys) {
  keys_ = std::string(keys);
  next_ = 0;
  escapesLeft_ = kTrailingEscapes;
}

// Serves the script, then the Escapes (27), then throws to stop a screen that still asks for keys.
// The cast keeps bytes above 127 positive, so 0xFF arrives as 255 and not as -1.
int FuzzKeyboard::WaitKey(const platform::ScreenBuffer&) {
  if (next_ < keys_.size()) return static_cast<uint8_t>(keys_[next_++]);
  if (escapesLeft_ > 0) {
    --escapesLeft_;
    return 27;
  }
  throw OutOfKeys{};
}

platform::Platform& Host() {
  static platform::Platform platform;
  return platform;
}

// Host() is complete before the session is, so at exit the session is destroyed before the
// platform it was built on.
ConfigSession& Session() {
  static ConfigSession session(Host());
  return session;
}

FuzzKeyboard& Keyboard() {
  static FuzzKeyboard keyboard;
  return keyboard;
}

// The first call also makes the new directory the current one, so bare file names then refer to
// it. mkdtemp replaces the X's in the string itself, which is why the pattern is returned.
const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "kvfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Fail("cannot make the scratch directory");
    fs::current_path(pattern);
    return pattern;
  }();
  // Registered after dir is built, so the removal runs before that string is destroyed; being
  // static, it is registered once.
  static const bool removed = (std::atexit(RemoveScratch), true);
  (void)removed;
  return dir;
}

// Empties the directory but keeps it, as it may be the process's current directory.
void ClearScratch() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(ScratchDir(), ignored)) {
    fs::remove_all(entry.path(), ignored);
  }
}

// Binary mode keeps carriage returns and line feeds as given. Any directory in the name must exist
// already.
void WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(fs::path(ScratchDir()) / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write a scratch file");
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadScratchFile(const std::string& name) {
  std::ifstream in(fs::path(ScratchDir()) / name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Puts back the state that lives on between runs, so a result depends on its input alone. Files in
// the scratch directory stay; a target that needs it empty calls ClearScratch as well. The
// catalogue comes first because its first load uses the same host.
void ResetProgramState(std::string_view keys) {
  const CatalogueCopy& catalogue = Catalogue();
  ConfigSession& session = Session();
  session.textFile.ResetState();
  Host().console.screen.Reset();
  Host().drives.Reset();
  platform::SetCommandTail(Host(), "");
  Keyboard().Script(keys);
  Host().console.SetBackend(&Keyboard());
  session.console = ConsoleState(Host().console);
  session.settings = {};
  session.mainState = {};
  session.deviceSearch = {};
  MessageCatalogue& messages = session.messages;
  messages.Reset();
  // A full-size zeroed buffer, not just the bytes used, so the limit is the same as for a
  // catalogue loaded from a file.
  messages.buffer = std::make_unique<char[]>(MessageCatalogue::kBufferSize);
  std::memcpy(messages.buffer.get(), catalogue.bytes.data(), catalogue.bytes.size());
  messages.used = catalogue.bytes.size();
  messages.start = catalogue.start;
}

// Aborts so that the fuzzer reports the current input as a crash and keeps it.
void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
