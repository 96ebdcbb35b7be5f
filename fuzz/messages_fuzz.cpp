// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The message file loader on any bytes: every text shown stays inside the
// catalogue's buffer, at most 79 characters, cut before its ';'.
#include "config/console/messages.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/screen.h"
#include "platform/textfile.h"

using namespace config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgramState();
  fuzz::WriteScratchFile("MSGKVCON", std::string_view(reinterpret_cast<const char*>(data), size));
  ConfigSession& session = fuzz::Session();
  const MessageCatalogue& messages = session.messages;
  LoadMessages(session.console, session.messages, session.textFile);
  fuzz::Check(!messages.messagesMissing, "an existing message file counts as missing");
  fuzz::Check(messages.used <= MessageCatalogue::kBufferSize, "texts beyond the buffer");
  fuzz::Check(!session.textFile.IsOpen(), "message file left open");
  const char* first = messages.buffer.get();
  for (int n = -1; n <= MessageCatalogue::kMaxMessages + 1; ++n) {
    std::string_view text = MessageText(messages, n);
    fuzz::Check(text.size() <= 79, "a text longer than a screen row");
    fuzz::Check(text.find(';') == std::string_view::npos, "a text runs past its ';'");
    if (!text.empty()) {
      fuzz::Check(text.data() >= first && text.data() + text.size() <= first + messages.used,
                  "a text outside the stored bytes");
    }
  }
  // The texts on a screen, where a long one meets the right edge.
  DrawFramedScreen(session);
  for (int n = 1; n <= MessageCatalogue::kMaxMessages; n += 7)
    ShowMsgAt(session, n, n % 25, n % 80);
  return 0;
}
