// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// SGR mouse reports of every button byte and cell, mixed with typed
// characters and split over reads anywhere: the keys that come out are the
// typed characters exactly, in order, and the only other codes are the
// events of the plain left presses and wheel turns among the reports.
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/key_decoder.h"
#include "platform/mouse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string stream;
  std::vector<int> expected;
  std::vector<size_t> cuts;
  size_t i = 0;
  auto next = [&]() -> unsigned { return i < size ? data[i++] : 0u; };
  while (i < size) {
    unsigned kind = next();
    if (kind % 3 == 0) {
      // A typed printable character (no Escape, which would start a sequence).
      char c = static_cast<char>(' ' + next() % 95);
      stream += c;
      expected.push_back(static_cast<uint8_t>(c));
    } else if (kind % 3 == 1) {
      unsigned button = next();
      unsigned x = next() * 256u + next();
      unsigned y = next() * 256u + next();
      bool press = (kind & 4) == 0;
      stream += "\x1b[<" + std::to_string(button) + ";" + std::to_string(x) + ";" +
                std::to_string(y) + (press ? "M" : "m");
      bool inside =
          x >= 1 && y >= 1 && x <= platform::kMouseCellLimit && y <= platform::kMouseCellLimit;
      int row = static_cast<int>(y) - 1, col = static_cast<int>(x) - 1;
      if (press && inside && button == 0) {
        expected.push_back(platform::MouseCode({platform::MouseAction::kClick, row, col}));
      } else if (press && inside && (button == 64 || button == 65)) {
        auto action =
            button == 64 ? platform::MouseAction::kWheelUp : platform::MouseAction::kWheelDown;
        expected.push_back(platform::MouseCode({action, row, col}));
      }
    } else {
      cuts.push_back(stream.size());  // a new read starts here
    }
  }

  platform::KeyDecoder decoder;
  std::vector<int> keys;
  size_t from = 0;
  for (size_t cut : cuts) {
    decoder.Feed(std::string_view(stream).substr(from, cut - from), keys);
    from = cut;
  }
  decoder.Feed(std::string_view(stream).substr(from), keys);
  decoder.Expire(keys);
  fuzz::Check(keys == expected, "the keys are not the typed characters and the plain events");
  return 0;
}
