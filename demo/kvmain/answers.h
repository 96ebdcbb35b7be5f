// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// How the user answers at the end of a run: interactively on a terminal, or
// from the plan file that KVMAIN_DEMO_PLAN names (line n for run n).
#include <optional>
#include <string>

#include "demo/kvmain/hand_over.h"

// "end", "again", or "other PATH ARGUMENTS..." (first letters will do);
// nothing when the text is none of them or the request does not fit.

namespace kvmain {

std::optional<Answer> ParseAnswer(const std::string& text);
std::string AnswerText(const Answer& answer);

// Line `run` (from 1) of the plan; an ended plan ends the package.
Answer PlannedAnswer(const std::string& planPath, unsigned run);
// Asks on the terminal until the answer is one of the three.
Answer AskAnswer();

}  // namespace kvmain
