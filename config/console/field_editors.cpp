// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/console/field_editors.h"

#include <cmath>
#include <string>
#include <string_view>

#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"

namespace config {

namespace {

// The whole number at or above (below) v. Some compilers make std::ceil and
// std::floor calls into the shared maths library, which would then be loaded
// at every start for these two uses; a value this large is whole already.
double RoundUp(double v) {
  if (!(std::fabs(v) < 1e15)) return v;
  auto whole = static_cast<double>(static_cast<long long>(v));
  return whole < v ? whole + 1 : whole;
}
double RoundDown(double v) {
  if (!(std::fabs(v) < 1e15)) return v;
  auto whole = static_cast<double>(static_cast<long long>(v));
  return whole > v ? whole - 1 : whole;
}

constexpr int kFieldLineLeadIn = 361;
constexpr int kSmallestValueLabel = 350;
constexpr int kLargestValueLabel = 351;
constexpr int kAnyKeyPrompt = 103;
constexpr int kRangePromptLeadIn = 365;
constexpr int kRangeOpen = 367;
constexpr int kRangeTo = 368;
constexpr int kRangeCloseNewPrompt = 369;

constexpr float kMillimetresPerInch = 25.4f;

// Both suffixes are ten characters: the first replaces the label's last
// character, so a label ends in a blank that the suffix takes over.
constexpr std::string_view kSuffixMillimetres = " In mm    ";
constexpr std::string_view kSuffixInches = " In inches";

// The lead-in of the field line at (22, 5): message 361, then the label.
void ShowFieldLine(ConsoleSession& s, int label) {
  ShowMsgAt(s, kFieldLineLeadIn, 22, 5);
  ShowMsg(s, label);
}

// The bounds on rows 20 and 21 and a wait for a key; the three rows are
// clear again afterwards, and the entry counts as none.
void ShowBounds(ConsoleSession& s, const std::string& lo, const std::string& hi) {
  ClearLine(s.console, 20);
  ClearLine(s.console, 21);
  ClearLine(s.console, 22);
  ShowMsgAt(s, kSmallestValueLabel, 20, 5);
  WriteOut(s.console, lo);
  ShowMsgAt(s, kLargestValueLabel, 21, 5);
  WriteOut(s.console, hi);
  s.console.emptyEntry = true;
  ShowMsgAt(s, kAnyKeyPrompt, 22, 5);
  OfferAnyKey(s.console);
  ReadKey(s.console);
  ClearLine(s.console, 20);
  ClearLine(s.console, 21);
  ClearLine(s.console, 22);
}

}  // namespace

void AskIntInRange(ConsoleSession& s, int label, int16_t& n, int16_t lo, int16_t hi) {
  // A number typed outside the range is shown by the next prompt but only
  // reaches n once it lies within the range.
  int16_t shown = n;
  do {
    ShowMsgAt(s, kRangePromptLeadIn, 23, 10);
    ShowMsg(s, label);
    ShowMsg(s, kValueSeparator);
    ShowInt(s.console, shown);
    ShowMsg(s, kRangeOpen);
    ShowInt(s.console, lo);
    ShowMsg(s, kRangeTo);
    ShowInt(s.console, hi);
    ShowMsg(s, kRangeCloseNewPrompt);
    int16_t t = 0;
    ReadInteger(s.console, t);
    if (!s.console.emptyEntry) shown = t;
  } while (shown < lo || shown > hi);
  n = shown;
}

// The bounds are inches; they are compared with the typed number once it is
// converted to inches, and shown in the unit typed. A lower bound that does
// not fit the three decimals shown is rounded up and an upper one down, so
// that a bound as shown is always accepted.
void EditLength(ConsoleSession& s, bool metric, float& x, int label, float lo, float hi) {
  float factor = metric ? kMillimetresPerInch : 1.0f;
  float shown = x * factor;
  ShowFieldLine(s, label);
  WriteOut(s.console, metric ? kSuffixMillimetres : kSuffixInches);
  MoveBy(s.console, 9);
  ShowMsg(s, kValueSeparator);
  ShowReal(s.console, shown);
  ShowMsg(s, kNewValuePrompt);
  ReadReal(s.console, shown);
  float inches = shown / factor;
  if (!s.console.escapePressed && (inches < lo || inches > hi)) {
    // The small allowance keeps a bound that is already whole thousandths
    // (as every bound in inches is) from moving by a rounding error.
    double loShown = RoundUp(static_cast<double>(lo * factor) * 1000.0 - 1e-3) / 1000.0;
    double hiShown = RoundDown(static_cast<double>(hi * factor) * 1000.0 + 1e-3) / 1000.0;
    ShowBounds(s, FormatReal(static_cast<float>(loShown), 10, 3),
               FormatReal(static_cast<float>(hiShown), 10, 3));
  }
  if (!s.console.escapePressed && !s.console.emptyEntry) x = inches;
}

void EditIntField(ConsoleSession& s, int16_t& n, int label, int16_t lo, int16_t hi) {
  ShowFieldLine(s, label);
  ShowMsg(s, kValueSeparator);
  ShowInt(s.console, n);
  ShowMsg(s, kNewValuePrompt);
  int16_t t = 0;
  ReadInteger(s.console, t);
  // Tested after Escape too: Escape gives 0, and a range without 0 shows
  // its bounds.
  if (t < lo || t > hi) {
    ShowBounds(s, FormatInt(lo, 4), FormatInt(hi, 4));
  }
  if (!s.console.escapePressed && !s.console.emptyEntry) n = t;
}

void EditByteField(ConsoleSession& s, uint8_t& b, int label) {
  int16_t t = b;
  do {
    ShowFieldLine(s, label);
    ShowMsg(s, kValueSeparator);
    ShowInt(s.console, t);
    ShowMsg(s, kNewValuePrompt);
    ReadInteger(s.console, t);
  } while ((t < 0 || t > 255) && !s.console.escapePressed);
  if (!s.console.escapePressed && !s.console.emptyEntry) b = static_cast<uint8_t>(t);
}

}  // namespace config
