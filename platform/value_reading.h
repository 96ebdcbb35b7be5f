#pragma once
// The rules by which values are read back from text: one function per form,
// each working on a text and a position, so that the rules can be checked on
// plain strings. A failed read reports why and leaves the value at zero; the
// position then says nothing useful (the file stops reading anyway).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace platform {

template <typename T>
struct ReadResult {
  T value{};
  FileError error = FileError::kNone;
};

ReadResult<bool> ReadBoolAt(std::string_view text, size_t& pos);
ReadResult<int16_t> ReadIntAt(std::string_view text, size_t& pos);
ReadResult<uint8_t> ReadByteAt(std::string_view text, size_t& pos);
ReadResult<float> ReadRealAt(std::string_view text, size_t& pos);
// No skipping; up to the line end (LF, or CR LF), at most maxLen characters.
ReadResult<std::string> ReadStringAt(std::string_view text, size_t& pos, size_t maxLen);
// The character at pos; at a line end a CR, leaving the line end in place.
ReadResult<char> ReadCharAt(std::string_view text, size_t& pos);
// Past the next line end, or to the end of the text.
void SkipLineAt(std::string_view text, size_t& pos);

}  // namespace platform
