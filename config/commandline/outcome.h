// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// How the commands' steps fail: a step says why in what it returns. An
// Outcome<T> holds the value the step made, or why there is none (a line
// for the user: a refused value, the host's reason); an Outcome<> is done,
// or why not. No out-parameter and no empty text stands for success.
#include <optional>
#include <string>
#include <utility>

namespace config {

// The value of a step that makes none.
struct Done {};
inline constexpr Done kDone{};

// Why a step did not do what it was asked.
struct WhyNot {
  std::string why;
};

template <typename T = Done>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : value_(std::move(value)) {}           // NOLINT: a step returns its value
  Outcome(WhyNot whyNot) : why_(std::move(whyNot.why)) {}  // NOLINT: or why not
  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  // Why not; empty when there is a value.
  const std::string& Why() const { return why_; }

 private:
  std::optional<T> value_;
  std::string why_;
};

}  // namespace config
