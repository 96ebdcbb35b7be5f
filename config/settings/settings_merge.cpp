// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/settings/settings_merge.h"

#include <cstddef>

#include "config/settings/settings_layout.h"

namespace config {

namespace {

// Merges three copies of the settings, member by member outside the device groups and whole group
// by group within them, taking the disk's value only where the session still equals what was read.
bool GroupSame(const Settings& a, const Settings& b, DeviceGroup group) {
  for (const RecordMember& m : kRecordMembers) {
    if (m.device != group) continue;
    for (size_t i = 0; i < m.elements; ++i) {
      if (!m.same(a, b, i)) return false;
    }
  }
  return true;
}

void GroupTake(Settings& to, const Settings& from, DeviceGroup group) {
  for (const RecordMember& m : kRecordMembers) {
    if (m.device != group) continue;
    for (size_t i = 0; i < m.elements; ++i) m.take(to, from, i);
  }
}

}  // namespace

void KeepOtherChanges(const Settings& asRead, const Settings& disk, Settings& session) {
  // A member of no device on its own, an array element by element.
  for (const RecordMember& m : kRecordMembers) {
    if (m.device != DeviceGroup::kNone) continue;
    for (size_t i = 0; i < m.elements; ++i) {
      // With 5 as read, a session 5 and a disk 7 give 7; a session 6 stays 6 whatever the disk
      // holds.
      if (m.same(session, asRead, i) && !m.same(disk, asRead, i)) m.take(session, disk, i);
    }
  }
  for (DeviceGroup group : {DeviceGroup::kDisplay, DeviceGroup::kPointer, DeviceGroup::kPlotter,
                            DeviceGroup::kPrinter}) {
    // One differing member, the group's program flag included, counts as a change of the whole
    // group, so no device ends up mixed from both sides.
    if (GroupSame(session, asRead, group) && !GroupSame(disk, asRead, group)) {
      GroupTake(session, disk, group);
    }
  }
}

}  // namespace config
