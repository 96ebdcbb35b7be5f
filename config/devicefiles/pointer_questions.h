// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The questions that the pointer device screens ask after a device is
// chosen, by its type code, and the answers they take, as record values.
// The screens ask them; the command line's --set checks its values by them.
#include <array>
#include <cstdint>

#include "config/settings/value_rules.h"

namespace config {

enum class PointerQuestions {
  kNone,              // type 0 or below: nothing is asked
  kPortZero,          // 75 and 81: pointerPort becomes 0
  kThreePortsScale,   // 80: serial port 0 to 2, then the scale number 1 to 16
  kInterface,         // 71 to 100 but 75, 80, 81: the interface number 2 to 5
  kAddressInterrupt,  // 50: the port address index 1 to 4, then the interrupt
  kSerialPort,        // any other type: serial port 0 or 1
};

PointerQuestions PointerQuestionsFor(int16_t type);

// Bounds of the answers, as stored (a port typed as digit d is d - 1).
inline constexpr IntBounds kSerialPortAnswers{.low = 0, .high = 1};
inline constexpr IntBounds kThreePortAnswers{.low = 0, .high = 2};
inline constexpr IntBounds kInterfaceAnswers{.low = 2, .high = 5};
inline constexpr IntBounds kAddressAnswers{.low = 1, .high = 4};
inline constexpr IntBounds kScaleAnswers{.low = 1, .high = 16};
inline constexpr std::array<int16_t, 9> kInterruptAnswers{2, 3, 4, 5, 7, 10, 11, 12, 15};
// The scale the type 80 question offers when the list's value is outside
// its bounds.
inline constexpr float kScaleOffered = 8;

// Whether pointerPort may hold port after the questions for type.
bool PointerPortAccepted(int16_t type, int16_t port);

}  // namespace config
