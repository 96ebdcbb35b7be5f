#include <string>
#include <type_traits>
#include <variant>

#include "config/settings/settings_defaults.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "platform/textfile.h"

namespace {

// A field takes a value only from a read that succeeded, so a field whose
// own read fails keeps what it held, like every field after it.
template <typename T, typename V>
void Keep(const platform::TextFile& f, T& field, V value) {
  if (!f.Failed()) field = value;
}

template <size_t N>
void ReadString(platform::TextFile& f, CountedString<N>& field) {
  Keep(f, field, f.ReadString(N));
}

void ReadValue(platform::TextFile& f, Settings& s, const LineValue& v) {
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [&](bool Settings::*m) { Keep(f, s.*m, f.ReadBool()); },
                 [&](int16_t Settings::*m) { Keep(f, s.*m, f.ReadInt()); },
                 [&](uint8_t Settings::*m) { Keep(f, s.*m, f.ReadByte()); },
                 [&](float Settings::*m) { Keep(f, s.*m, f.ReadReal()); },
                 [&](char Settings::*m) { Keep(f, s.*m, f.ReadChar()); },
                 [&](auto stringField) { ReadString(f, s.*stringField); },
             },
             v.field);
}

void ReadLines(platform::TextFile& f, Settings& s, std::span<const FileLine> lines) {
  for (const FileLine& line : lines) {
    for (const LineValue& v : line.values) ReadValue(f, s, v);
    f.SkipLine();
  }
}

template <size_t N>
void ReadCodes(platform::TextFile& f, std::array<CountedString<2>, N>& codes) {
  for (auto& code : codes) {
    ReadString(f, code);
    f.SkipLine();
  }
}

void ReadPairs(platform::TextFile& f, Settings& s) {
  // A count above the record's 10 pairs still has that many pair lines in
  // the file: the extra ones are read past so that the lines after them stay
  // in step, and only 10 are kept.
  const int count = s.plotterPairCount;
  for (int j = 0; j < count && !f.Failed(); ++j) {
    if (j < static_cast<int>(s.plotterPairs.size())) {
      Keep(f, s.plotterPairs[j].first, f.ReadReal());
      Keep(f, s.plotterPairs[j].second, f.ReadReal());
    } else {
      f.ReadReal();
      f.ReadReal();
    }
    f.SkipLine();
  }
  if (s.plotterPairCount > static_cast<int16_t>(s.plotterPairs.size())) {
    s.plotterPairCount = static_cast<int16_t>(s.plotterPairs.size());
  }
}

void ReadPrinter(platform::TextFile& f, Settings& s) {
  for (PrinterCode& code : s.printerCodes) {
    Keep(f, code.codeLength, f.ReadInt());
    f.SkipLine();
    for (uint8_t& b : code.codeBytes) Keep(f, b, f.ReadByte());
    f.SkipLine();
  }
  auto readInts = [&](int from, int to) {
    for (int i = from; i <= to; ++i) {
      Keep(f, s.printerInts[i - 1], f.ReadInt());
      f.SkipLine();
    }
  };
  auto readBytes = [&](int from, int to) {
    for (int i = from; i <= to; ++i) {
      Keep(f, s.printerBytes[i - 1], f.ReadByte());
      f.SkipLine();
    }
  };
  readInts(1, 3);
  readBytes(1, 5);
  readInts(4, 5);
  readBytes(6, 7);
}

}  // namespace

void ReadSettingsFile(Settings& s, platform::TextFile& f) {
  f.Assign("KVCONFIG.FIL");
  f.SetTrapErrors(true);
  if (!f.Reset()) {
    f.ClearStatus();
    f.SetTrapErrors(false);
    ApplyDefaults(s);
    return;
  }

  ReadLines(f, s, kHeadLines);
  for (bool& flag : s.auxFlags) Keep(f, flag, f.ReadBool());
  f.SkipLine();
  for (auto* numbers : {&s.auxNumbers1, &s.auxNumbers2}) {
    for (int16_t& n : *numbers) Keep(f, n, f.ReadInt());
    f.SkipLine();
  }

  ReadLines(f, s, kDeviceLines);
  Keep(f, s.plotterInterface, f.ReadInt());
  Keep(f, s.plotterValue, f.ReadInt());
  Keep(f, s.plotterPairCount, f.ReadInt());
  f.SkipLine();
  ReadPairs(f, s);

  ReadString(f, s.displayDriver);
  f.SkipLine();
  ReadCodes(f, s.pointerButtons);
  ReadCodes(f, s.functionKeys);
  ReadLines(f, s, kUnitsLines);
  ReadString(f, s.printerName);
  f.SkipLine();

  // Files of the older format end after the display options with the two
  // launcher lines, so the printer name read is the first of those.
  if (s.printerName.view().starts_with('$')) {
    ApplyFillDefaults(s);
  } else {
    ReadPrinter(f, s);
    ReadLines(f, s, kFillLines);
  }

  f.Close();
  f.SetTrapErrors(false);
  s.displayChosen = true;
  s.plotterChosen = true;
  s.pointerChosen = true;
  s.printerChosen = true;
}
