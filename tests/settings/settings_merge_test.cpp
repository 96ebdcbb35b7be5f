// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// What the exit screen keeps of another program's save.
#include "config/settings/settings_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/settings/settings_layout.h"
#include "tests/support/changed_values.h"

namespace config {

namespace {

// Each function edits its own copy of one starting record, so expected describes the merged result
// as a difference from the file as read, not from what is on disk.
struct Case {
  const char* what;
  std::function<void(Settings&)> other;     // the other program's change on disk
  std::function<void(Settings&)> session;   // the session's own change
  std::function<void(Settings&)> expected;  // applied to the file as read
};

TEST(SettingsMergeTest, KeepsOtherChangesUnlessTheSessionChangedTheSameField) {
  const Case cases[] = {
      {"another field each", [](Settings& s) { s.arcSides = 42; },
       [](Settings& s) { s.gridSize = 2; },
       [](Settings& s) {
         s.arcSides = 42;
         s.gridSize = 2;
       }},
      {"the same field: the session wins", [](Settings& s) { s.arcSides = 42; },
       [](Settings& s) { s.arcSides = 7; }, [](Settings& s) { s.arcSides = 7; }},
      {"one element of an array each", [](Settings& s) { s.pointerButtons[3] = "AB"; },
       [](Settings& s) { s.pointerButtons[4] = "CD"; },
       [](Settings& s) {
         // Array elements merge one by one: element 3 comes from disk and element 4 from the
         // session.
         s.pointerButtons[3] = "AB";
         s.pointerButtons[4] = "CD";
       }},
      {"one device choice: all the session's",
       [](Settings& s) {
         // The session changes only pointerName, yet port and scale are expected back at their
         // values as read, because the pointer members count as one choice.
         s.pointerPort = 1;
         s.pointerScale = 3;
       },
       [](Settings& s) { s.pointerName = "Mouse"; }, [](Settings& s) { s.pointerName = "Mouse"; }},
      {"two device choices: each kept", [](Settings& s) { s.plotterName = "PEN PLOTTER"; },
       [](Settings& s) { s.displayDriver = "HIRES.SCN"; },
       [](Settings& s) {
         s.plotterName = "PEN PLOTTER";
         s.displayDriver = "HIRES.SCN";
       }},
      {"no other program: the session as it is", [](Settings&) {},
       [](Settings& s) { s.metric = true; }, [](Settings& s) { s.metric = true; }},
  };
  Settings asRead;
  // The start values differ from those the cases set, so 42 and 7 both count as changes from 16.
  asRead.arcSides = 16;
  asRead.gridSize = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings disk = asRead, session = asRead, expected = asRead;
    c.other(disk);
    c.session(session);
    c.expected(expected);
    // The merge result lands in session: in the first case it goes in with arcSides 16 and
    // gridSize 2 and must come out with 42 and 2.
    KeepOtherChanges(asRead, disk, session);
    EXPECT_TRUE(session == expected);
  }
}

// Another program changed one member, or one element of an array, of the
// record. A session that changed nothing takes it; a session that chose
// every device keeps its own device members and still takes any other.
TEST(SettingsMergeTest, EveryMemberIsTakenOnItsOwnOrWithItsDevice) {
  Settings asRead;
  asRead.plotterPairCount = static_cast<int16_t>(asRead.plotterPairs.size());
  const Settings other = EveryValueChanged(asRead);
  Settings chose = asRead;
  chose.displayChosen = chose.pointerChosen = chose.plotterChosen = chose.printerChosen = true;
  for (const RecordMember& m : kRecordMembers) {
    for (size_t i = 0; i < m.elements; ++i) {
      SCOPED_TRACE(std::string(m.name) + " element " + std::to_string(i));
      Settings disk = asRead;
      m.take(disk, other, i);
      ASSERT_FALSE(disk == asRead);
      Settings session = asRead;
      KeepOtherChanges(asRead, disk, session);
      EXPECT_TRUE(session == disk);
      if (m.source == MemberSource::kProgramFlag) continue;
      session = chose;
      Settings expected = chose;
      if (m.device == DeviceGroup::kNone) m.take(expected, other, i);
      KeepOtherChanges(asRead, disk, session);
      EXPECT_TRUE(session == expected);
    }
  }
}

}  // namespace

}  // namespace config
