// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// CountedString<N> holds at most N characters, as the fields of Settings and
// DeviceSearch do: assigning a longer text keeps its first N, and Append
// says whether it had to cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace config {

template <size_t N>
class CountedString {
 public:
  CountedString() = default;
  CountedString(std::string_view s) { Assign(s); }  // NOLINT: assignment from text is the point
  CountedString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  // A new string rather than assign(): GCC 12 at -O2 and above cannot see
  // that assign's in-place copy never overlaps and warns (-Wrestrict).
  void Assign(std::string_view s) { text_ = std::string(s.substr(0, N)); }
  // Appends as far as there is room; false when something was cut.
  bool Append(std::string_view s) {
    size_t room = N - text_.size();
    text_.append(s.substr(0, room));
    return s.size() <= room;
  }
  void Clear() { text_.clear(); }
  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }
  size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  char operator[](size_t i) const { return text_[i]; }
  static constexpr size_t capacity() { return N; }
  bool operator==(const CountedString&) const = default;
  bool operator==(std::string_view s) const { return text_ == s; }

 private:
  std::string text_;
};

}  // namespace config
