#include "config/console/field_editors.h"

#include <cmath>
#include <string>
#include <string_view>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/settings/settings.h"

namespace {

constexpr float kMillimetresPerInch = 25.4f;

// Both suffixes are ten characters: the first replaces the label's last
// character, so a label ends in a blank that the suffix takes over.
constexpr std::string_view kSuffixMillimetres = " In mm    ";
constexpr std::string_view kSuffixInches = " In inches";

// The lead-in of the field line at (22, 5): message 361, then the label.
void ShowFieldLine(int label) {
  ShowMsgAt(361, 22, 5);
  ShowMsg(label);
}

// The bounds on rows 20 and 21 and a wait for a key; the three rows are
// clear again afterwards, and the entry counts as none.
void ShowBounds(const std::string& lo, const std::string& hi) {
  ClearLine(20);
  ClearLine(21);
  ClearLine(22);
  ShowMsgAt(350, 20, 5);
  WriteOut(lo);
  ShowMsgAt(351, 21, 5);
  WriteOut(hi);
  console.emptyEntry = true;
  ShowMsgAt(103, 22, 5);
  ReadKey();
  ClearLine(20);
  ClearLine(21);
  ClearLine(22);
}

}  // namespace

void AskIntInRange(int label, int16_t& n, int16_t lo, int16_t hi) {
  // A number typed outside the range is shown by the next prompt but only
  // reaches n once it lies within the range.
  int16_t shown = n;
  do {
    ShowMsgAt(365, 23, 10);
    ShowMsg(label);
    ShowMsg(366);
    ShowInt(shown);
    ShowMsg(367);
    ShowInt(lo);
    ShowMsg(368);
    ShowInt(hi);
    ShowMsg(369);
    int16_t t = 0;
    ReadInteger(t);
    if (!console.emptyEntry) shown = t;
  } while (shown < lo || shown > hi);
  n = shown;
}

// The bounds are inches; they are compared with the typed number once it is
// converted to inches, and shown in the unit typed. A lower bound that does
// not fit the three decimals shown is rounded up and an upper one down, so
// that a bound as shown is always accepted.
void EditLength(float& x, int label, float lo, float hi) {
  float factor = settings.metric ? kMillimetresPerInch : 1.0f;
  float shown = x * factor;
  ShowFieldLine(label);
  WriteOut(settings.metric ? kSuffixMillimetres : kSuffixInches);
  console.curCol = static_cast<int16_t>(console.curCol + 9);
  ShowMsg(366);
  ShowReal(shown);
  ShowMsg(364);
  ReadReal(shown);
  float inches = shown / factor;
  if (!console.escapePressed && (inches < lo || inches > hi)) {
    // The small allowance keeps a bound that is already whole thousandths
    // (as every bound in inches is) from moving by a rounding error.
    double loShown = std::ceil(static_cast<double>(lo * factor) * 1000.0 - 1e-3) / 1000.0;
    double hiShown = std::floor(static_cast<double>(hi * factor) * 1000.0 + 1e-3) / 1000.0;
    ShowBounds(FormatReal(static_cast<float>(loShown), 10, 3),
               FormatReal(static_cast<float>(hiShown), 10, 3));
  }
  if (!console.escapePressed && !console.emptyEntry) x = inches;
}

void EditIntField(int16_t& n, int label, int16_t lo, int16_t hi) {
  ShowFieldLine(label);
  ShowMsg(366);
  ShowInt(n);
  ShowMsg(364);
  int16_t t = 0;
  ReadInteger(t);
  // Tested after Escape too: Escape gives 0, and a range without 0 shows
  // its bounds.
  if (t < lo || t > hi) {
    ShowBounds(FormatInt(lo, 4), FormatInt(hi, 4));
  }
  if (!console.escapePressed && !console.emptyEntry) n = t;
}

void EditByteField(uint8_t& b, int label) {
  int16_t t = b;
  do {
    ShowFieldLine(label);
    ShowMsg(366);
    ShowInt(t);
    ShowMsg(364);
    ReadInteger(t);
  } while ((t < 0 || t > 255) && !console.escapePressed);
  if (!console.escapePressed && !console.emptyEntry) b = static_cast<uint8_t>(t);
}
