// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#pragma once
// Where a click on the screen shown stands for keys, and what the wheel
// stands for there. The screens declare it for the one read that follows
// (from the tables they draw from); the console's key input turns a mouse
// event into keys only where the map says so, and drops every other one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/mouse.h"

namespace platform {

class ClickMap {
 public:
  // Nothing is clickable and the wheel does nothing.
  void Clear();
  // A click on row, columns firstCol..lastCol, gives keys (one byte each).
  void AddRegion(int row, int firstCol, int lastCol, std::string_view keys);
  // A click on any cell of the screen gives keys (a wait for any key).
  void SetAnywhere(std::string_view keys);
  // A turn of the wheel down or up gives these keys; empty for none.
  void SetWheel(std::string_view down, std::string_view up);
  // The keys the event stands for; empty where it stands for none.
  std::string_view KeysFor(const MouseEvent& event) const;
  bool Empty() const {
    return regions_.empty() && anywhere_.empty() && down_.empty() && up_.empty();
  }

 private:
  struct Region {
    int row, firstCol, lastCol;
    std::string keys;
  };
  std::vector<Region> regions_;
  std::string anywhere_, down_, up_;
};

}  // namespace platform
