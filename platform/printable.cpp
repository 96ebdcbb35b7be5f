// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/printable.h"

#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

// The length of the well-formed UTF-8 sequence of a printable character
// (U+00A0 on) at text[i], or 0.
size_t PrintableSequence(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5 || length == 0 || i + length > text.size()) return 0;
  // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest code for each length; E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code >= 0xA0 ? length : 0;  // U+0080..U+009F are the C1 controls
}

bool IsPlain(unsigned char byte, bool keepLineEnds) {
  return (byte >= 0x20 && byte < 0x7F) || (keepLineEnds && byte == '\n');
}

}  // namespace

std::string Printable(std::string_view text, bool keepLineEnds) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // A run of bytes that stay as they are is copied at once: a report of
    // some KB is mostly such runs.
    const size_t run = i;
    while (i < text.size() && IsPlain(static_cast<unsigned char>(text[i]), keepLineEnds)) ++i;
    if (i > run) {
      out.append(text.substr(run, i - run));
      continue;
    }
    auto byte = static_cast<unsigned char>(text[i]);
    if (size_t length = byte >= 0x80 ? PrintableSequence(text, i) : 0; length > 0) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
    ++i;
  }
  return out;
}

std::string JsonQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : Printable(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace platform
