#include <algorithm>
#include <string>
#include <variant>

#include "config/console/textforms.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "platform/textfile.h"

namespace {

std::string Blanks(int n) {
  return std::string(n, ' ');
}

// A number wider than its field has no blank in front of it; one is put
// between it and a number before it on the line, which would otherwise read
// back as one value and stop the reading of the whole file there.
void AppendNumber(std::string& line, std::string_view number) {
  if (!line.empty() && line.back() != ' ' && !number.empty() && number.front() != ' ') {
    line += ' ';
  }
  line += number;
}

std::string ValueText(const Settings& s, const LineValue& v) {
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [&](bool Settings::*f) { return FormatBool(s.*f); },
                        [&](int16_t Settings::*f) { return FormatInt(s.*f, v.width); },
                        [&](uint8_t Settings::*f) { return FormatInt(s.*f, v.width); },
                        [&](float Settings::*f) { return FormatReal(s.*f, v.width, v.decimals); },
                        [&](char Settings::*f) { return std::string(1, s.*f); },
                        [&](auto stringField) { return (s.*stringField).str(); },
                    },
                    v.field);
}

void WriteLines(platform::TextFile& f, const Settings& s, std::span<const FileLine> lines) {
  for (const FileLine& line : lines) {
    std::string text;
    for (const LineValue& v : line.values) {
      if (std::holds_alternative<std::monostate>(v.field)) break;
      AppendNumber(text, ValueText(s, v));
      text += Blanks(v.blanks);
      text += v.comment;
    }
    f.WriteLn(text);
  }
}

template <size_t N>
void WriteCodes(platform::TextFile& f, const std::array<CountedString<2>, N>& codes,
                std::string_view label) {
  for (size_t i = 0; i < N; ++i) {
    f.WriteLn(FormatString(codes[i].view(), 2) + Blanks(12) + std::string(label) +
              FormatInt(static_cast<long>(i + 1), 2) + "] }");
  }
}

}  // namespace

bool LauncherLinesFit(const Settings& s) {
  size_t bytes = (1 + s.displayDriver.size() + 2) + (1 + s.pointerDriverFile.size() + 2);
  return bytes <= kLauncherTailBytes;
}

void ApplySaveCorrections(Settings& s) {
  if (s.arcSides < 3) s.arcSides = 3;
  if (s.viewType == 0) s.viewType = 1;
}

void WriteSettingsFile(const Settings& record, platform::TextFile& f) {
  Settings s = record;
  ApplySaveCorrections(s);

  f.Assign("KVCONFIG.FIL");
  f.SetTrapErrors(false);
  // Atomic, so that a failed save leaves the earlier configuration whole.
  f.Rewrite(/*atomic=*/true);

  WriteLines(f, s, kHeadLines);
  std::string line;
  for (bool flag : s.auxFlags) line += FormatBool(flag) + Blanks(12);
  f.WriteLn(line);
  for (const auto* numbers : {&s.auxNumbers1, &s.auxNumbers2}) {
    line.clear();
    for (int16_t n : *numbers) AppendNumber(line, FormatInt(n, 6));
    f.WriteLn(line);
  }

  WriteLines(f, s, kDeviceLines);
  // The record holds 10 pairs; the count written always matches the pair
  // lines that follow it, so that the file reads back in step.
  int16_t pairCount = std::min(s.plotterPairCount, static_cast<int16_t>(s.plotterPairs.size()));
  f.WriteLn(FormatInt(s.plotterInterface) + FormatInt(s.plotterValue) + FormatInt(pairCount));
  for (int j = 0; j < pairCount; ++j) {
    line = FormatReal(s.plotterPairs[j].first, 10, 2);
    AppendNumber(line, FormatReal(s.plotterPairs[j].second, 10, 2));
    f.WriteLn(line);
  }

  f.WriteLn(s.displayDriver.view());
  WriteCodes(f, s.pointerButtons, "{ POINTER BUTTON [");
  WriteCodes(f, s.functionKeys, "{ FUNCTION KEY [");
  WriteLines(f, s, kUnitsLines);

  f.WriteLn(s.printerName.view());
  for (const PrinterCode& code : s.printerCodes) {
    f.WriteLn(FormatInt(code.codeLength));
    line.clear();
    for (uint8_t b : code.codeBytes) line += FormatInt(b, 4);
    f.WriteLn(line);
  }
  auto writeInts = [&](int from, int to) {
    for (int i = from; i <= to; ++i) f.WriteLn(FormatInt(s.printerInts[i - 1]));
  };
  auto writeBytes = [&](int from, int to) {
    for (int i = from; i <= to; ++i) f.WriteLn(FormatInt(s.printerBytes[i - 1]));
  };
  writeInts(1, 3);
  writeBytes(1, 5);
  writeInts(4, 5);
  writeBytes(6, 7);
  WriteLines(f, s, kFillLines);

  // Written whole, even a 60-character name: a cut name would make the
  // launcher load another file.
  f.WriteLn("$" + s.displayDriver.str());
  f.WriteLn("$" + s.pointerDriverFile.str());
  f.Close();
}
