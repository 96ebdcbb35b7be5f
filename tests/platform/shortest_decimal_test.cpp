// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The shortest decimal form of a float, as --print shows reals, is the C++
// runtime's to_chars form for every float tried, and reads back as the float.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "platform/value_reading.h"

namespace {

std::string RuntimeForm(float x) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x);
  // to_chars writes no terminating null, so end marks where the text stops.
  return error == std::errc() ? std::string(buffer, end) : "?";
}

TEST(ShortestDecimal, TheRuntimesFormForChosenFloats) {
  // -0.0f is here because its sign must survive, as "-0". 1e-45f rounds to the smallest subnormal;
  // 1.17549435e-38f is the smallest normal float and 3.4028235e38f the largest.
  const float chosen[] = {0.0f,        -0.0f,    1.0f,          -1.0f,           0.5f,     8.75f,
                          0.1f,        100000,   1e10f,         1.5e-7f,         123456,   1234567,
                          1e7f,        12345678, 0.001f,        0.0001f,         3.14159f, 222.25f,
                          508.0f,      1e-45f,   3.4028235e38f, 1.17549435e-38f, 20.0f,    25.4f,
                          0.03937008f, 65535,    2.5e-5f};
  for (float x : chosen) {
    EXPECT_EQ(platform::ShortestDecimal(x), RuntimeForm(x)) << RuntimeForm(x);
  }
}

TEST(ShortestDecimal, TheRuntimesFormForRandomBitPatterns) {
  // The fixed seed makes each run try the same patterns.
  std::mt19937 random(20261225);
  for (int i = 0; i < 100000; ++i) {
    // Random bits, unlike random values, spread the floats over all exponents.
    uint32_t bits = static_cast<uint32_t>(random());
    float x;
    std::memcpy(&x, &bits, sizeof x);
    // One pattern in 256 has an exponent of all ones, an infinity or a NaN, and a NaN would fail
    // the last comparison, being unequal even to itself.
    if (!std::isfinite(x)) continue;
    const std::string shortest = platform::ShortestDecimal(x);
    ASSERT_EQ(shortest, RuntimeForm(x)) << "bits " << bits;
    platform::ReadResult<float> back = platform::DecimalToFloat(shortest);
    ASSERT_EQ(back.error, platform::FileError::kNone) << shortest;
    ASSERT_EQ(back.value, x) << shortest;
  }
}

}  // namespace
