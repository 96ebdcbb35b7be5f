// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// The record's members and the lines of the file agree.
#include "config/settings/settings_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/changed_values.h"

namespace config {

namespace {

// Each value of the file is changed alone: it must change the member its
// name names and no other, and every saved member must be met so.
TEST(SettingsLayoutTest, EachValueOfTheFileBelongsToTheMemberItNames) {
  Settings base;
  base.plotterPairCount = static_cast<int16_t>(base.plotterPairs.size());
  std::vector<std::string> names;
  WalkSettingsFile(base, [&](const FileLine& line) {
    for (const FileValue& v : line.values) names.emplace_back(v.name);
    return true;
  });
  std::set<std::string_view> inFile;
  for (size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    const RecordMember* named = FindRecordMember(names[k]);
    ASSERT_NE(named, nullptr);
    inFile.insert(named->name);
    Settings changed = base;
    size_t at = 0;
    WalkSettingsFile(changed, [&](const FileLine& line) {
      for (const FileValue& v : line.values) {
        if (at++ == k) ChangeValue(v.ref);
      }
      return at <= k;
    });
    for (const RecordMember& m : kRecordMembers) {
      EXPECT_EQ(MemberDiffers(m, base, changed), &m == named) << m.name;
    }
  }
  for (const RecordMember& m : kRecordMembers) {
    EXPECT_EQ(inFile.contains(m.name), m.source != MemberSource::kProgramFlag) << m.name;
  }
}

}  // namespace

}  // namespace config
