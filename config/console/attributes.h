// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The text attributes the screens write in, by their role. An attribute is
// the PC text-mode byte: bits 0-3 foreground, 4-6 background, 7 blink; all
// of these stand on black.
#include <cstdint>

namespace config {

// Bright white: normal text, and what a coloured write returns to.
inline constexpr int16_t kNormalAttr = 15;
// Light magenta: the fill of a framed screen, which standard output keeps.
inline constexpr int16_t kFillAttr = 13;
// Light red: the frame lines of a framed screen.
inline constexpr int16_t kFrameAttr = 12;
// Light green: the title line of a framed screen.
inline constexpr int16_t kTitleAttr = 10;
// Light grey: a cleared row.
inline constexpr int16_t kClearedAttr = 7;
// Red: a line that reports an error or a value that cannot stand.
inline constexpr int16_t kWarningAttr = 4;
// Red: a name that stands out from the text around it (the device a step
// sets, the units type named in the summary).
inline constexpr int16_t kMarkedAttr = 4;
// Green and red: a switch shown on or off.
inline constexpr int16_t kOnAttr = 2;
inline constexpr int16_t kOffAttr = 4;
// Light cyan: the view type that is chosen.
inline constexpr int16_t kChosenAttr = 11;
// Yellow: the range hint of a prompt.
inline constexpr int16_t kHintAttr = 14;
// Light magenta: the types and colours shown on the fill screen.
inline constexpr int16_t kValueAttr = 13;
// The colours of the units types' names, each its own: light green,
// light cyan, light red, light magenta, yellow and magenta.
inline constexpr int16_t kMillimetresAttr = 10;
inline constexpr int16_t kCentimetresAttr = 11;
inline constexpr int16_t kMetresAttr = 12;
inline constexpr int16_t kFeetAttr = 13;
inline constexpr int16_t kFeetAndInchesAttr = 14;
inline constexpr int16_t kInchesAttr = 5;
// Blinking bright white: stands in for the sample of colour 0, which would
// not show on black.
inline constexpr int16_t kColourZeroAttr = 143;
// Blinking yellow: the notice that a search is running.
inline constexpr int16_t kWaitAttr = 142;

}  // namespace config
