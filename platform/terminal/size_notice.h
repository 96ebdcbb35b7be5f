// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#pragma once
// The notice a window smaller than the screen shows in its place.
#include <string>
#include <vector>

namespace platform {

// The notice's lines for a window of cols x rows: what is needed, what there
// is and how to go on, in the longest wording whose every line fits in
// cols - 1 columns (the last one is never written) and whose lines fit in the
// rows. A word is never cut: where even the shortest wording does not fit,
// there are no lines at all rather than a number cut short.
std::vector<std::string> SizeNoticeLines(int cols, int rows);

}  // namespace platform
