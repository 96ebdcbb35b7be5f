// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/value_reading.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ascii.h"

namespace platform {
namespace {

constexpr int kIntLimit = 32767;
constexpr size_t kBoolRunLimit = 5;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsGap(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n';
}

// Moves pos past every IsGap character; false when nothing else follows.
bool SkipGaps(std::string_view text, size_t& pos) {
  while (pos < text.size() && IsGap(text[pos])) ++pos;
  return pos < text.size();
}

template <typename Belongs>
std::string_view TakeRun(std::string_view text, size_t& pos, Belongs belongs) {
  size_t start = pos;
  while (pos < text.size() && belongs(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

bool IsBoolChar(char c) {
  switch (AsciiUpper(c)) {
    case '0':
    case '1':
    case 'A':
    case 'E':
    case 'F':
    case 'L':
    case 'R':
    case 'S':
    case 'T':
    case 'U':
      return true;
    default:
      return false;
  }
}

bool IsIntChar(char c) {
  return IsDigit(c) || IsLetter(c) || c == '+' || c == '-' || c == '#';
}
bool IsRealChar(char c) {
  return IsDigit(c) || IsLetter(c) || c == '+' || c == '-' || c == '.';
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (IsLetter(c)) return AsciiUpper(c) - 'A' + 10;
  return 99;
}

template <typename T>
ReadResult<T> Failed(FileError error) {
  ReadResult<T> result;
  result.error = error;
  return result;
}

// Digits in a base; the magnitude stops growing once it is out of range so
// that a long run cannot overflow.
ReadResult<long> ParseDigits(std::string_view digits, int base) {
  if (digits.empty()) return Failed<long>(FileError::kDataFormat);
  long v = 0;
  for (char c : digits) {
    int d = DigitValue(c);
    if (d >= base) return Failed<long>(FileError::kDataFormat);
    if (v <= kIntLimit) v = v * base + d;
  }
  return {v, FileError::kNone};
}

// [sign] digits, or [sign] [base] # digits with base 2..36 (16 when left out).
ReadResult<long> ParseInteger(std::string_view run) {
  bool negative = false;
  if (!run.empty() && (run.front() == '+' || run.front() == '-')) {
    negative = run.front() == '-';
    run.remove_prefix(1);
  }
  ReadResult<long> magnitude;
  size_t hash = run.find('#');
  if (hash == std::string_view::npos) {
    magnitude = ParseDigits(run, 10);
  } else {
    long base = 16;
    std::string_view basePart = run.substr(0, hash);
    if (!basePart.empty()) {
      for (char c : basePart) {
        if (!IsDigit(c)) return Failed<long>(FileError::kDataFormat);
      }
      ReadResult<long> given = ParseDigits(basePart, 10);
      if (given.error != FileError::kNone || given.value < 2 || given.value > 36) {
        return Failed<long>(FileError::kDataFormat);
      }
      base = given.value;
    }
    magnitude = ParseDigits(run.substr(hash + 1), static_cast<int>(base));
  }
  if (magnitude.error != FileError::kNone) return magnitude;
  return {negative ? -magnitude.value : magnitude.value, FileError::kNone};
}

ReadResult<long> ReadIntegerIn(std::string_view text, size_t& pos, long low, long high) {
  if (!SkipGaps(text, pos)) return Failed<long>(FileError::kEndOfFile);
  std::string_view run = TakeRun(text, pos, IsIntChar);
  ReadResult<long> value = ParseInteger(run);
  if (value.error != FileError::kNone || value.value < low || value.value > high) {
    return Failed<long>(FileError::kDataFormat);
  }
  return value;
}

// [sign] digits [. digits] [E|D [sign] digits], with a digit somewhere in
// front of the exponent. Returns the number in the form DecimalToFloat reads.
ReadResult<std::string> NormaliseReal(std::string_view run) {
  ReadResult<std::string> normal;
  std::string* out = &normal.value;
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < run.size() && IsDigit(run[i])) out->push_back(run[i++]);
    return i - start;
  };
  if (i < run.size() && (run[i] == '+' || run[i] == '-')) {
    if (run[i] == '-') out->push_back('-');
    ++i;
  }
  size_t mantissa = digits();
  if (i < run.size() && run[i] == '.') {
    out->push_back(run[i++]);
    mantissa += digits();
  }
  if (mantissa == 0) return Failed<std::string>(FileError::kDataFormat);
  if (i < run.size() && (AsciiUpper(run[i]) == 'E' || AsciiUpper(run[i]) == 'D')) {
    out->push_back('e');
    ++i;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) out->push_back(run[i++]);
    if (digits() == 0) return Failed<std::string>(FileError::kDataFormat);
  }
  if (i != run.size()) return Failed<std::string>(FileError::kDataFormat);
  return normal;
}

}  // namespace

ReadResult<bool> ReadBoolAt(std::string_view text, size_t& pos) {
  if (!SkipGaps(text, pos)) return Failed<bool>(FileError::kEndOfFile);
  std::string_view run = TakeRun(text, pos, IsBoolChar);
  if (run.size() > kBoolRunLimit) return Failed<bool>(FileError::kDataFormat);
  if (run == "1" || AsciiSameIgnoringCase(run, "TRUE")) return {true, FileError::kNone};
  if (run == "0" || AsciiSameIgnoringCase(run, "FALSE")) return {false, FileError::kNone};
  return Failed<bool>(FileError::kDataFormat);
}

ReadResult<int16_t> ReadIntAt(std::string_view text, size_t& pos) {
  ReadResult<long> r = ReadIntegerIn(text, pos, -kIntLimit, kIntLimit);
  if (r.error != FileError::kNone) return Failed<int16_t>(r.error);
  return {static_cast<int16_t>(r.value), FileError::kNone};
}

ReadResult<uint8_t> ReadByteAt(std::string_view text, size_t& pos) {
  ReadResult<long> r = ReadIntegerIn(text, pos, 0, 255);
  if (r.error != FileError::kNone) return Failed<uint8_t>(r.error);
  return {static_cast<uint8_t>(r.value), FileError::kNone};
}

ReadResult<float> ReadRealAt(std::string_view text, size_t& pos) {
  if (!SkipGaps(text, pos)) return Failed<float>(FileError::kEndOfFile);
  std::string_view run = TakeRun(text, pos, IsRealChar);
  ReadResult<std::string> number = NormaliseReal(run);
  // Too small for a single is zero; too large does not fit the field.
  if (number.error != FileError::kNone) return Failed<float>(number.error);
  return DecimalToFloat(number.value);
}

// The C library's conversion, in the C locale whatever the program's is: the
// C++ runtime's from_chars for floats would bring in the maths library at
// start-up for its rounding-mode calls.
ReadResult<float> DecimalToFloat(std::string_view text) {
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  if (text.empty() || c == static_cast<locale_t>(nullptr))
    return Failed<float>(FileError::kDataFormat);
  std::string copy(text);
  char* end = nullptr;
  errno = 0;
  float parsed = strtof_l(copy.c_str(), &end, c);
  if (end != copy.c_str() + copy.size()) return Failed<float>(FileError::kDataFormat);
  if (errno == ERANGE && std::isinf(parsed)) return Failed<float>(FileError::kDataFormat);
  return {parsed, FileError::kNone};
}

std::string ShortestDecimal(float x) {
  if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  if (x == 0) return std::signbit(x) ? "-0" : "0";
  // The fewest significant digits that read back as x: "d.ddde[+-]XX".
  char scientific[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(x));
    ReadResult<float> back = DecimalToFloat(scientific);
    if (back.error == FileError::kNone && back.value == x) break;
  }
  std::string_view text(scientific);
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const size_t e = text.find('e');
  std::string significant(text.substr(0, e));
  std::erase(significant, '.');
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  const int count = static_cast<int>(significant.size());

  std::string exp = significant.substr(0, 1);
  if (count > 1) exp.append(".").append(significant, 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  exp += tail;

  std::string fixed;
  if (exponent < 0) {
    fixed.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(significant);
  } else if (exponent + 1 >= count) {
    // A whole number is written exactly, as the runtime writes it, not
    // padded with zeros: the same length either way.
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(x)));
    fixed = whole;
  } else {
    fixed.append(significant, 0, static_cast<size_t>(exponent + 1))
        .append(".")
        .append(significant, static_cast<size_t>(exponent + 1));
  }
  std::string shortest = negative ? "-" : "";
  return shortest.append(exp.size() < fixed.size() ? exp : fixed);
}

ReadResult<std::string_view> ReadStringViewAt(std::string_view text, size_t& pos, size_t maxLen) {
  if (pos >= text.size()) return Failed<std::string_view>(FileError::kEndOfFile);
  // The value ends at the line end (LF, or CR before LF or at the end of the
  // text; a CR elsewhere is a character) or after maxLen characters. A line
  // end just past those still takes the CR before it.
  const size_t room = text.size() - pos;
  const size_t limit = pos + std::min(maxLen, room);
  const size_t searched = std::min(room, limit - pos + 1);
  const void* lf = std::memchr(text.data() + pos, '\n', searched);
  size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : limit;
  if (lf && end > pos && text[end - 1] == '\r') {
    --end;
  } else if (!lf && end == text.size() && end > pos && text[end - 1] == '\r') {
    --end;
  }
  ReadResult<std::string_view> result;
  result.value = text.substr(pos, end - pos);
  pos = end;
  return result;
}

ReadResult<char> ReadCharAt(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return Failed<char>(FileError::kEndOfFile);
  char c = text[pos];
  if (c == '\n') return {'\r', FileError::kNone};
  if (c != '\r' || (pos + 1 < text.size() && text[pos + 1] != '\n')) ++pos;
  return {c, FileError::kNone};
}

void SkipLineAt(std::string_view text, size_t& pos) {
  while (pos < text.size() && text[pos] != '\n') ++pos;
  if (pos < text.size()) ++pos;
}

}  // namespace platform
