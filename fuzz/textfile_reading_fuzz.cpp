// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The reading rules of the text file variable, on any text and in any
// order: the first piece of the input says which reads, the second is the
// text. Every read stays inside the text, a value read is one of its form,
// a failure sticks until the file is closed, and reading to the end ends.
#include <cmath>
#include <cstdio>

#include "config/console/textforms.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/textfile.h"
#include "platform/value_reading.h"

using namespace config;

namespace {

using platform::FileError;

// The rules on the bare text: the position only moves forward and stays
// inside it, and a value read reads back the same from its own text form.
void CheckRule(uint8_t op, std::string_view text, size_t& pos) {
  size_t before = pos;
  bool ok = true;
  switch (op % 7) {
    case 0: {
      auto r = platform::ReadBoolAt(text, pos);
      ok = r.error == FileError::kNone;
      break;
    }
    case 1: {
      auto r = platform::ReadIntAt(text, pos);
      ok = r.error == FileError::kNone;
      if (ok) {
        fuzz::Check(r.value >= -32767, "an integer below -32767");
        std::string form = FormatInt(r.value);
        size_t at = 0;
        auto again = platform::ReadIntAt(form, at);
        fuzz::Check(again.error == FileError::kNone && again.value == r.value,
                    "an integer does not read back from its text form");
      }
      break;
    }
    case 2: {
      auto r = platform::ReadByteAt(text, pos);
      ok = r.error == FileError::kNone;
      break;
    }
    case 3: {
      auto r = platform::ReadRealAt(text, pos);
      ok = r.error == FileError::kNone;
      if (ok) {
        fuzz::Check(std::isfinite(r.value), "a real that is not a number");
        char form[32];
        std::snprintf(form, sizeof form, "%.9g", static_cast<double>(r.value));
        size_t at = 0;
        auto again = platform::ReadRealAt(form, at);
        fuzz::Check(again.error == FileError::kNone && again.value == r.value,
                    "a real does not read back from its shortest exact form");
      }
      break;
    }
    case 4: {
      size_t maxLen = op / 7;
      auto r = platform::ReadStringViewAt(text, pos, maxLen);
      ok = r.error == FileError::kNone;
      if (ok) {
        fuzz::Check(r.value.size() <= maxLen, "a string longer than its field");
        fuzz::Check(r.value.find('\n') == std::string_view::npos, "a string runs over a line end");
        fuzz::Check(text.substr(before, r.value.size()) == r.value,
                    "a string is not the text it was read from");
      }
      break;
    }
    case 5: {
      auto r = platform::ReadCharAt(text, pos);
      ok = r.error == FileError::kNone;
      if (ok && pos == before) fuzz::Check(r.value == '\r', "a character read that stays put");
      break;
    }
    case 6:
      platform::SkipLineAt(text, pos);
      break;
  }
  if (ok) {
    fuzz::Check(pos >= before && pos <= text.size(), "a read moved outside the text");
  }
}

// The same reads through the text file variable, trapped.
bool ReadThroughFile(uint8_t op, platform::TextFile& file) {
  switch (op % 8) {
    case 0:
      return file.ReadBool();
    case 1:
      return file.ReadInt() != 0;
    case 2:
      return file.ReadByte() != 0;
    case 3:
      return file.ReadReal() != 0;
    case 4:
      return !file.ReadString(op / 8).empty();
    case 5:
      return file.ReadChar() != 0;
    case 6:
      file.SkipLine();
      return false;
    default:
      return !file.ReadLine(op / 8).empty();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> pieces = fuzz::SplitPieces(data, size, 2);
  std::string_view ops = pieces[0];
  std::string_view text = pieces.size() > 1 ? pieces[1] : pieces[0];

  size_t pos = 0;
  for (char op : ops) {
    size_t at = pos;
    CheckRule(static_cast<uint8_t>(op), text, at);
    // A failed read leaves the position meaningless: go on from a line on.
    pos = at <= text.size() ? at : text.size();
  }

  platform::TextFile file;
  file.SetTrapErrors(true);
  file.ResetFromBytes(std::string(text));
  for (char op : ops) {
    bool failedBefore = file.Failed();
    FileError status = file.Status();
    bool gotSomething = ReadThroughFile(static_cast<uint8_t>(op), file);
    if (failedBefore) {
      fuzz::Check(!gotSomething && file.Status() == status, "a read after a failure did something");
    }
  }
  file.Close();
  fuzz::Check(!file.Failed(), "closing a trapped file that was read keeps its status");

  // Reading to the end ends, within one skip per line.
  file.ResetFromBytes(std::string(text));
  size_t lines = 0;
  while (!file.Eof()) {
    file.SkipLine();
    fuzz::Check(++lines <= text.size() + 1, "skipping lines does not reach the end");
  }
  return 0;
}
