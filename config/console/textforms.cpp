// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/console/textforms.h"

#include <cmath>
#include <cstdio>

#include "config/console/console.h"
#include "platform/console.h"

namespace config {

namespace {

// Turns truth values, numbers and strings into text and sends text to the console in two ways. The
// Format functions build strings, padded with blanks on the left where a width is given; the
// WriteOut functions send text to standard output, while the Show functions put it into screen
// cells character by character. Of the WriteOut functions only WriteOutAlong also moves the
// console's write position.
std::string PadLeft(std::string s, int width) {
  if (width > 0 && s.size() < static_cast<size_t>(width)) s.insert(0, width - s.size(), ' ');
  return s;
}

}  // namespace

std::string FormatBool(bool b) {
  return b ? "TRUE" : "FALSE";
}

std::string FormatInt(long n, int width) {
  return PadLeft(std::to_string(n), width);
}

std::string FormatReal(float x, int width, int decimals) {
  double v = x;
  if (std::isnan(v) || std::isinf(v)) v = 0;  // no such value is ever stored
  bool negative = v < 0;
  // The exact decimal expansion of the value, so that rounding is half away
  // from zero on the value itself rather than on a binary approximation.
  char exact[256];
  // The smallest float step, 2 to the power -149, needs 149 decimals, so 160 lose nothing. The
  // largest float has 39 digits before the point, which with the point and sign still fits the
  // array.
  std::snprintf(exact, sizeof exact, "%.160f", std::fabs(v));
  std::string digits;
  size_t point = 0;
  for (const char* p = exact; *p; ++p) {
    if (*p == '.') {
      point = digits.size();
    } else {
      digits.push_back(*p);
    }
  }
  // Keep digits [0, keep): up to `decimals` after the point, but no more
  // than 7 significant digits.
  size_t keep = point + decimals;
  size_t firstSignificant = digits.find_first_not_of('0');
  // Leading zeros do not count as significant. 1234.5678 is held as 1234.56774..., so with 4
  // decimals keep falls from 8 to 7; the digit there, 7, rounds up and the text is 1234.5680.
  if (firstSignificant != std::string::npos && keep > firstSignificant + 7) {
    keep = firstSignificant + 7;
  }
  bool roundUp = keep < digits.size() && digits[keep] >= '5';
  // Dropped digits become zeros instead of being removed, because keep may lie before the point:
  // 123456792 comes out as 123456800.
  for (size_t i = keep; i < digits.size(); ++i) digits[i] = '0';
  if (roundUp) {
    size_t i = keep;
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      // The carry ran through the first digit, so the number grows by one place and the point
      // moves with it: 9.75 without decimals becomes 10.
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
  }
  std::string integer = digits.substr(0, point);
  size_t nonZero = integer.find_first_not_of('0');
  integer = nonZero == std::string::npos ? "0" : integer.substr(nonZero);
  std::string text = negative ? "-" : "";
  text += integer;
  if (decimals > 0) {
    text += '.';
    text += digits.substr(point, decimals);
  }
  return PadLeft(text, width);
}

std::string FormatString(std::string_view s, int width) {
  // Unlike FormatInt this cuts: "PLOTTER" at width 4 gives "PLOT", and a width of 0 or less gives
  // an empty text.
  return PadLeft(std::string(s.substr(0, width < 0 ? 0 : width)), width);
}

void WriteOut(ConsoleState& console, std::string_view s) {
  console.io->WriteStdout(s);
}

void WriteOut(ConsoleState& console, std::string_view s, int width) {
  WriteOut(console, FormatString(s, width));
}

void WriteOutInt(ConsoleState& console, long n, int width) {
  WriteOut(console, FormatInt(n, width));
}

void WriteOutLn(ConsoleState& console) {
  WriteOut(console, "\r\n");
}

void WriteOutAlong(ConsoleState& console, std::string_view s) {
  WriteOut(console, s);
  MoveBy(console, static_cast<int>(s.size()));
}

namespace {

void PutNonBlank(ConsoleState& console, const std::string& text) {
  for (char c : text) {
    if (c != ' ') PutChar(console, static_cast<uint8_t>(c));
  }
}

}  // namespace

void ShowInt(ConsoleState& console, int16_t n) {
  PutNonBlank(console, std::to_string(n));
}

void ShowReal(ConsoleState& console, float x) {
  // The width only adds blanks, which PutNonBlank drops again: 2.5 shows as 2.5000.
  PutNonBlank(console, FormatReal(x, 12, 4));
}

}  // namespace config
