// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#include "platform/side_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The common starting point for both tests: a regular file with one link and a fixed device, inode
// and size. A case then changes only the property it is about.
struct stat FileStat(mode_t mode, uid_t owner) {
  struct stat st {};
  st.st_mode = S_IFREG | mode;
  st.st_uid = owner;
  st.st_dev = 7;
  st.st_ino = 42;
  st.st_nlink = 1;
  st.st_size = 100;
  return st;
}

// Whoever made a side file must have been able to write the file itself.
TEST(SideFileTrustTest, OnlyASideFileItsMakerCouldHaveWrittenTheFileIsTrusted) {
  // Three different user ids, whoever runs the test. As the superuser, for example, me is 0, other
  // 1001 and owner 1002.
  const uid_t me = ::geteuid();
  const uid_t other = me + 1001;
  const uid_t owner = me + 1002;
  struct Case {
    const char* what;
    struct stat side;
    struct stat file;
    bool weMayWrite;
    bool trusted;
  };
  // FileStat marks its result as a regular file, so the mode is set again here with the type the
  // case asks for.
  auto side = [](mode_t type, mode_t mode, uid_t uid) {
    struct stat st = FileStat(mode, uid);
    st.st_mode = type | mode;
    return st;
  };
  // Takes the stat by value, so the change is made to a copy and the result can stand directly in
  // the table.
  auto with = [](struct stat st, auto change) {
    change(st);
    return st;
  };
  const struct stat file = FileStat(0644, owner);
  // The cases refused for their type, links, mode, device or size all pass weMayWrite as true, so
  // the refusal must come from that property and not from missing rights. The group-writable side
  // file appears twice: refused beside a 0644 file, accepted beside a 0664 one.
  std::vector<Case> cases = {
      {"the file's owner's", side(S_IFREG, 0644, owner), file, false, true},
      {"the superuser's", side(S_IFREG, 0600, 0), file, false, true},
      {"this user's, who may write the file", side(S_IFREG, 0644, me), file, true, true},
      {"another user's", side(S_IFREG, 0644, other), file, false, false},
      {"anyone's, where anyone may write the file", side(S_IFREG, 0666, other),
       FileStat(0666, owner), false, true},
      {"a symbolic link", side(S_IFLNK, 0777, owner), file, true, false},
      {"a folder", side(S_IFDIR, 0755, owner), file, true, false},
      {"a FIFO", side(S_IFIFO, 0644, owner), file, true, false},
      {"a device", side(S_IFCHR, 0644, owner), file, true, false},
      {"a second link", with(side(S_IFREG, 0644, owner), [](auto& s) { s.st_nlink = 2; }), file,
       true, false},
      {"writable by the group, the file not", side(S_IFREG, 0664, owner), file, true, false},
      {"writable by others, the file not", side(S_IFREG, 0646, owner), file, true, false},
      {"writable by the group as the file is", side(S_IFREG, 0664, owner), FileStat(0664, owner),
       true, true},
      {"on another file system", with(side(S_IFREG, 0644, owner), [](auto& s) { s.st_dev = 8; }),
       file, true, false},
      {"larger than any save",
       with(side(S_IFREG, 0644, owner),
            [](auto& s) { s.st_size = static_cast<off_t>(platform::LargestSideFile() + 1); }),
       file, true, false},
  };
  // The superuser's own is trusted whatever it may write.
  if (me != 0)
    cases.push_back({"this user's, who may not", side(S_IFREG, 0644, me), file, false, false});
  for (const Case& c : cases) {
    // Distrust answers with a reason, and an empty one means trusted. The reason is printed when a
    // case fails.
    std::string why = platform::Distrust(c.side, c.file, c.weMayWrite);
    EXPECT_EQ(why.empty(), c.trusted) << c.what << ": " << why;
  }
}

// A side file is written over the file only when the file is torn by its
// overwrite: never over the new contents, the old ones, a later save or
// another file.
TEST(SideFileTrustTest, OnlyATornOverwriteIsReplayed) {
  const struct stat file = FileStat(0644, 0);
  // The lengths matter: 35 bytes here, 14 in after and 42 in grown, so one overwrite shrinks the
  // file and the other extends it by 7 bytes.
  const std::string before = "old contents, longer than the new\r\n";
  const std::string after = "new contents\r\n";
  const std::string grown = "new contents that grow past the old ones\r\n";
  struct Case {
    const char* what;
    std::string now;
    std::string to;  // the side file's new contents
    uint64_t inode;
    platform::Replay replay;
  };
  // A torn shrink is the 14 new bytes followed by the last 21 old ones, still 35 long. A torn
  // growth already has the full 42 bytes: the 35 old ones, then either the 7 new tail bytes or 7
  // zeros. The last case has the same torn contents as the shrink, but its recorded inode is 43
  // and not 42, so it must count as changed.
  const std::vector<Case> cases = {
      {"the overwrite ended", after, after, 42, platform::Replay::kAfter},
      {"it never began", before, after, 42, platform::Replay::kBefore},
      {"cut short, shrinking", after + before.substr(after.size()), after, 42,
       platform::Replay::kTorn},
      {"cut short, growing, tail written", before + grown.substr(before.size()), grown, 42,
       platform::Replay::kTorn},
      {"cut short, growing, tail still zero", before + std::string(grown.size() - before.size(), 0),
       grown, 42, platform::Replay::kTorn},
      {"a later save", "a later save\r\n", after, 42, platform::Replay::kChanged},
      {"a later save as long as the old", std::string(before.size(), 'x'), after, 42,
       platform::Replay::kChanged},
      {"written for another file", after + before.substr(after.size()), after, 43,
       platform::Replay::kChanged},
  };
  for (const Case& c : cases) {
    // The side file is built from this copy, which carries the case's inode, while Compare is
    // given the unchanged file with inode 42.
    struct stat made = file;
    made.st_ino = c.inode;
    std::optional<platform::SideFileRecord> record =
        platform::ParseSideFile(platform::SideFileContents(made, before, c.to));
    // Must stop the test on failure, since the next line dereferences the record.
    ASSERT_TRUE(record) << c.what;
    EXPECT_EQ(platform::Compare(c.now, file, *record), c.replay) << c.what;
  }
  // A side file cut short itself, or altered, is none.
  std::string whole = platform::SideFileContents(file, before, after);
  EXPECT_FALSE(platform::ParseSideFile(whole.substr(0, whole.size() - 1)));
  // Flips one bit in the middle and keeps the length, so a check of the size alone would not
  // notice it.
  whole[whole.size() / 2] ^= 1;
  EXPECT_FALSE(platform::ParseSideFile(whole));
}

}  // namespace
