// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Text comparison on the in-memory screen that shows the whole screen when
// it fails.
#include <string>
#include <string_view>

#include "tests/support/screen_test.h"

namespace config {

class EditorScreenTest : public ScreenTest {
 protected:
  ::testing::AssertionResult TextIs(int r, int c, std::string_view text) const {
    std::string found = TextAt(r, c, static_cast<int>(text.size()));
    if (found == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << r << ", " << c << ") \"" << found << "\", expected \"" << text << "\"\n"
           << Dump();
  }
};

}  // namespace config
