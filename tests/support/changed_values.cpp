// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#include "tests/support/changed_values.h"

#include <type_traits>
#include <variant>

namespace config {

// Alters a Settings record through pointers to its values, then compares records member by member,
// so a test can follow one change.
void ChangeValue(const ValueRef& ref) {
  std::visit(
      [](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        // bool is arithmetic too, so it must be tested first: true plus one, cast back to bool,
        // would stay true.
        if constexpr (std::is_same_v<T, bool>) {
          *p = !*p;
        } else if constexpr (std::is_arithmetic_v<T>) {
          *p = static_cast<T>(*p + 1);
        } else {
          *p = p->view() == "Q" ? "R" : "Q";
        }
      },
      ref);
}

Settings EveryValueChanged(Settings s) {
  WalkSettingsFile(s, [](const FileLine& line) {
    for (const FileValue& v : line.values) ChangeValue(v.ref);
    return true;
  });
  // A second flip would undo the first, so none of these flags may also be a value the walk
  // visits.
  s.displayChosen = !s.displayChosen;
  s.pointerChosen = !s.pointerChosen;
  s.plotterChosen = !s.plotterChosen;
  s.printerChosen = !s.printerChosen;
  return s;
}

bool MemberDiffers(const RecordMember& m, const Settings& a, const Settings& b) {
  for (size_t i = 0; i < m.elements; ++i) {
    if (!m.same(a, b, i)) return true;
  }
  return false;
}

}  // namespace config
