// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Numbers of the messages that several screens show. A message that one
// screen alone shows keeps its number in that screen's layout.

namespace config {

// The last line of an editor's menu: Escape goes back to the menu before.
inline constexpr int kBackItem = 95;
// Asks for the number of a menu line (AskChoice, the length and port screens).
inline constexpr int kChoicePrompt = 19;
// Between the value shown and the new one typed (the field editors, the
// directory screen, the pointer device's number question).
inline constexpr int kNewValuePrompt = 364;
// The gap behind a value shown before what follows it on the line.
inline constexpr int kValueSeparator = 366;
// Closes a value shown in a menu line of the editors.
inline constexpr int kValueEnd = 465;
// Under a page of text: any key shows the next page, Escape stops.
inline constexpr int kGoOnPrompt = 395;
// Blanks before the wait notice, the display driver numbers and the units
// type prompt.
inline constexpr int kBlankLeadIn = 27;
// The heading of the configuration summary and of the exit screen's list of
// devices not yet configured.
inline constexpr int kConfigurationHeading = 97;
// The units type's label, in the summary and in the units screen's prompt.
inline constexpr int kUnitsLabel = 117;

}  // namespace config
