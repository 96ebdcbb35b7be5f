// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#include "platform/click_map.h"

#include "platform/screen.h"

namespace platform {

void ClickMap::Clear() {
  regions_.clear();
  anywhere_.clear();
  down_.clear();
  up_.clear();
}

void ClickMap::AddRegion(int row, int firstCol, int lastCol, std::string_view keys) {
  // A region without keys would hide anywhere_ in KeysFor and make Empty() false.
  if (keys.empty() || firstCol > lastCol) return;
  regions_.push_back({row, firstCol, lastCol, std::string(keys)});
}

void ClickMap::SetAnywhere(std::string_view keys) {
  anywhere_ = keys;
}

void ClickMap::SetWheel(std::string_view down, std::string_view up) {
  down_ = down;
  up_ = up;
}

// The view points into the map's own strings, so it holds only until the map next changes.
std::string_view ClickMap::KeysFor(const MouseEvent& event) const {
  switch (event.action) {
    case MouseAction::kWheelDown:
      return down_;
    case MouseAction::kWheelUp:
      return up_;
    case MouseAction::kClick:
      break;
  }
  // Keeps anywhere_ from answering a click off the screen; wheel turns returned above, wherever
  // the pointer was.
  if (event.row < 0 || event.row >= kRows || event.col < 0 || event.col >= kCols) return {};
  // Where regions overlap, the first added wins; columns 10..12 cover three cells.
  for (const Region& r : regions_) {
    if (r.row == event.row && event.col >= r.firstCol && event.col <= r.lastCol) return r.keys;
  }
  return anywhere_;
}

}  // namespace platform
