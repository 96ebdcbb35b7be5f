// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/devicefiles/pointer_questions.h"

#include <algorithm>

namespace config {

// Sorts a pointer type code into the questions to ask, and checks a port against the answers those
// questions take. The check calls the sorting, so both keep to one division of the codes: type 79
// gives kInterface and takes 2 to 5, while type 80 gives kThreePortsScale and takes 0 to 2.
PointerQuestions PointerQuestionsFor(int16_t type) {
  if (type <= 0) return PointerQuestions::kNone;
  if (type >= 71 && type <= 100) {
    if (type == 75 || type == 81) return PointerQuestions::kPortZero;
    if (type == 80) return PointerQuestions::kThreePortsScale;
    return PointerQuestions::kInterface;
  }
  if (type == 50) return PointerQuestions::kAddressInterrupt;
  return PointerQuestions::kSerialPort;
}

bool PointerPortAccepted(int16_t type, int16_t port) {
  auto within = [port](IntBounds b) { return port >= b.low && port <= b.high; };
  switch (PointerQuestionsFor(type)) {
    case PointerQuestions::kNone:
      return true;
    case PointerQuestions::kPortZero:
      return port == 0;
    case PointerQuestions::kThreePortsScale:
      return within(kThreePortAnswers);
    case PointerQuestions::kInterface:
      return within(kInterfaceAnswers);
    case PointerQuestions::kAddressInterrupt:
      // The accepted interrupts have gaps, so 6 is refused though 5 and 7 pass; bounds could not
      // express this.
      return std::find(kInterruptAnswers.begin(), kInterruptAnswers.end(), port) !=
             kInterruptAnswers.end();
    case PointerQuestions::kSerialPort:
      return within(kSerialPortAnswers);
  }
  return false;
}

}  // namespace config
