// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// PC key codes as the BIOS basic keyboard read reports them: the character
// code for ordinary keys, scan code + 128 for extended keys.

namespace platform::key {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kF1 = 187;  // F1 .. F10 are 187 .. 196
inline constexpr int kF10 = 196;
inline constexpr int kHome = 199;
inline constexpr int kUp = 200;
inline constexpr int kPgUp = 201;
inline constexpr int kLeft = 203;
inline constexpr int kRight = 205;
inline constexpr int kEnd = 207;
inline constexpr int kDown = 208;
inline constexpr int kPgDn = 209;
inline constexpr int kIns = 210;
inline constexpr int kDel = 211;
inline constexpr int kShiftF1 = 212;  // Shift+F1 .. F10: 212 .. 221
inline constexpr int kCtrlF1 = 222;   // Ctrl+F1 .. F10: 222 .. 231
inline constexpr int kAltF1 = 232;    // Alt+F1 .. F10: 232 .. 241

}  // namespace platform::key
