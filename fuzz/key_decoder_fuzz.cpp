// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The key decoder on any byte stream: every key is a PC code of 0..255 or a
// mouse event, and the keys do not depend on how the bytes were split over
// reads.
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/key_decoder.h"
#include "platform/mouse.h"

namespace {

// The bytes end inside the start of a mouse report (ESC [, or ESC [ < and
// its digits): the decoder drops the rest of it even after a delay.
bool EndsInMouseReport(std::string_view bytes) {
  size_t at = bytes.rfind("\x1b[");
  if (at == std::string_view::npos) return false;
  std::string_view rest = bytes.substr(at + 2);
  if (rest.empty()) return true;
  if (rest[0] != '<') return false;
  return rest.find_first_not_of("0123456789;", 1) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  platform::KeyDecoder whole;
  std::vector<int> keys;
  whole.Feed(bytes, keys);
  whole.Expire(keys);
  fuzz::Check(!whole.Pending(), "a sequence still pending after the delay");
  for (int key : keys) {
    fuzz::Check((key >= 0 && key <= 255) || platform::AsMouse(key).has_value(),
                "a key code beyond 255 that is no mouse event");
  }

  platform::KeyDecoder split;
  std::vector<int> splitKeys;
  for (char b : bytes) split.Feed(std::string_view(&b, 1), splitKeys);
  split.Expire(splitKeys);
  fuzz::Check(splitKeys == keys, "the keys depend on how the bytes arrived");

  // A delay anywhere ends what came before it: the rest decodes as if fresh
  // (but for the rest of a cut mouse report, which is dropped).
  if (size > 1 && !EndsInMouseReport(bytes.substr(0, data[0] % size))) {
    size_t cut = data[0] % size;
    platform::KeyDecoder paused;
    std::vector<int> before;
    paused.Feed(bytes.substr(0, cut), before);
    paused.Expire(before);
    std::vector<int> after;
    paused.Feed(bytes.substr(cut), after);
    paused.Expire(after);
    platform::KeyDecoder fresh;
    std::vector<int> freshKeys;
    fresh.Feed(bytes.substr(cut), freshKeys);
    fresh.Expire(freshKeys);
    fuzz::Check(after == freshKeys, "a delay does not end the sequence before it");
  }
  return 0;
}
