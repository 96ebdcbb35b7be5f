// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#pragma once
// A mouse report as the programs see it: a left click on a cell, or a turn
// of the wheel. It travels among the key codes as one int beyond their range
// (0..255, kNoTerminal), so that a click keeps its place among the keys
// typed around it and no reader can take it for a key.
#include <cstdint>
#include <optional>

namespace platform {

enum class MouseAction : uint8_t { kClick, kWheelUp, kWheelDown };

struct MouseEvent {
  MouseAction action = MouseAction::kClick;
  int row = 0;  // 0-based; the terminal's cell as decoded, the screen's once placed
  int col = 0;
  bool operator==(const MouseEvent&) const = default;
};

// Rows and columns at or past it cannot travel; such a report is dropped.
inline constexpr int kMouseCellLimit = 1 << 13;

namespace mouse_code {
inline constexpr int kFlag = 1 << 30;
inline constexpr int kActionShift = 26;
inline constexpr int kRowShift = 13;
inline constexpr int kCellMask = kMouseCellLimit - 1;
}  // namespace mouse_code

// The event as one code; row and col must lie in 0..kMouseCellLimit-1.
constexpr int MouseCode(const MouseEvent& e) {
  return mouse_code::kFlag | (static_cast<int>(e.action) << mouse_code::kActionShift) |
         (e.row << mouse_code::kRowShift) | e.col;
}

// The event a code stands for; nothing for a key code.
constexpr std::optional<MouseEvent> AsMouse(int code) {
  if (code < 0 || (code & mouse_code::kFlag) == 0) return std::nullopt;
  int action = (code >> mouse_code::kActionShift) & 0xF;
  if (action > static_cast<int>(MouseAction::kWheelDown)) return std::nullopt;
  return MouseEvent{static_cast<MouseAction>(action),
                    (code >> mouse_code::kRowShift) & mouse_code::kCellMask,
                    code & mouse_code::kCellMask};
}

}  // namespace platform
