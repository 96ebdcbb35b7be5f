// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#pragma once
// Values made to differ from what they hold, for tests that follow a change
// through every member of the record.
#include "config/settings/settings.h"
#include "config/settings/settings_layout.h"

namespace config {

// Gives the value another one of its type: a bool its opposite, a number
// one more, a text another text.
void ChangeValue(const ValueRef& ref);

// s with every value of the file and every device flag changed.
Settings EveryValueChanged(Settings s);

// Whether a and b hold member m, or any element of it, otherwise.
bool MemberDiffers(const RecordMember& m, const Settings& a, const Settings& b);

}  // namespace config
