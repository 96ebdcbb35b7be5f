// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Where a save of KVCONFIG.FIL lands and what it keeps: the end of the
// name's link chain, only ever a regular file, with its owner, mode, ACL,
// extended attributes and other names kept, written in place where a
// replacement could not keep them, and never a cut file on a full device.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/textfile.h"
#include "tests/platform/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;

constexpr const char* kConfig = "KVCONFIG.FIL";
const std::string kOld = "the earlier configuration\r\n";
const std::string kNew = "the new configuration, longer than the earlier one\r\n";

// A trapped atomic save of text; the file's status afterwards.
FileError Save(platform::DriveTable& drives, std::string_view text, const char* dosName = kConfig) {
  platform::TextFile file(drives);
  file.Assign(dosName);
  file.SetTrapErrors(true);
  file.ClearStatus();
  if (file.Rewrite(/*atomic=*/true)) {
    file.Write(text);
    file.Close();
  }
  FileError error = file.Status();
  file.ClearStatus();
  file.SetTrapErrors(false);
  return error;
}

struct stat Lstat(const fs::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

// Lets the process write no more than `bytes` into any file, the way a full
// device stops a write.
void LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

class SaveRulesTest : public ScratchDirTest {
 protected:
  void Link(const std::string& target, const std::string& name) {
    fs::create_symlink(target, dir / name);
  }
  void EmptyScratch() {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  }
  bool TemporaryLeft() const {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.path().filename().string().ends_with(".tmp")) return true;
    }
    return false;
  }
};

TEST_F(SaveRulesTest, TheSaveLandsAtTheEndOfTheLinkChainAndOnlyOnARegularFile) {
  struct Case {
    const char* what;
    std::function<bool()> setUp;  // false: the case cannot be made here
    FileError error;
    std::function<void()> check;
  };
  auto isFifo = [this](const char* name) { return S_ISFIFO(Lstat(dir / name).st_mode); };
  const Case cases[] = {
      {"two relative links to a regular file",
       [&] {
         Put("real/KV.FIL", kOld);
         Link("real/KV.FIL", "hop");
         Link("hop", kConfig);
         return true;
       },
       FileError::kNone,
       [&] {
         EXPECT_EQ(Get("real/KV.FIL"), kNew);
         EXPECT_TRUE(fs::is_symlink(dir / "hop"));
         EXPECT_TRUE(fs::is_symlink(dir / kConfig));
       }},
      {"an absolute link into another directory",
       [&] {
         Put("elsewhere/deep/CONF", kOld);
         Link((dir / "elsewhere/deep/CONF").string(), kConfig);
         return true;
       },
       FileError::kNone,
       [&] {
         EXPECT_EQ(Get("elsewhere/deep/CONF"), kNew);
         EXPECT_TRUE(fs::is_symlink(dir / kConfig));
       }},
      {"a link whose chain ends nowhere",
       [&] {
         MakeDir("made");
         Link("made/NEW.FIL", kConfig);
         return true;
       },
       FileError::kNone,
       [&] {
         EXPECT_EQ(Get("made/NEW.FIL"), kNew);
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "made/NEW.FIL")));
         EXPECT_TRUE(fs::is_symlink(dir / kConfig));
       }},
      {"a link into a directory that does not exist",
       [&] {
         Link("gone/NEW.FIL", kConfig);
         return true;
       },
       FileError::kFileName, [&] { EXPECT_FALSE(fs::exists(dir / "gone")); }},
      {"a link to a FIFO",
       [&] {
         Link("pipe", kConfig);
         return mkfifo((dir / "pipe").c_str(), 0666) == 0;
       },
       FileError::kUnknownDevice, [&] { EXPECT_TRUE(isFifo("pipe")); }},
      {"a FIFO under the name itself", [&] { return mkfifo((dir / kConfig).c_str(), 0666) == 0; },
       FileError::kUnknownDevice, [&] { EXPECT_TRUE(isFifo(kConfig)); }},
      {"a link to a device node (made only by the superuser)",
       [&] {
         Link("null", kConfig);
         return geteuid() == 0 && mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       FileError::kUnknownDevice,
       [&] {
         struct stat st = Lstat(dir / "null");
         EXPECT_TRUE(S_ISCHR(st.st_mode));
         EXPECT_EQ(st.st_rdev, makedev(1, 3));
       }},
      {"a link to a directory",
       [&] {
         MakeDir("adir");
         Link("adir", kConfig);
         return true;
       },
       FileError::kOperation, [&] { EXPECT_TRUE(fs::is_empty(dir / "adir")); }},
      {"a chain that loops",
       [&] {
         Link("b", "a");
         Link("a", "b");
         Link("a", kConfig);
         return true;
       },
       FileError::kFileName, [&] { EXPECT_TRUE(fs::is_symlink(dir / "a")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyScratch();
    if (!c.setUp()) {
      std::printf("skipped: %s\n", c.what);
      continue;
    }
    EXPECT_EQ(Save(drives, kNew), c.error);
    c.check();
    EXPECT_FALSE(TemporaryLeft());
  }
}

TEST_F(SaveRulesTest, OtherNamesAclAndExtendedAttributesAreKept) {
  Put(kConfig, kOld);
  ASSERT_EQ(chmod((dir / kConfig).c_str(), 0640), 0);
  ASSERT_EQ(link((dir / kConfig).c_str(), (dir / "SECOND.NAM").c_str()), 0);
  ASSERT_EQ(Save(drives, kNew), FileError::kNone);
  EXPECT_EQ(Get(kConfig), kNew);
  EXPECT_EQ(Get("SECOND.NAM"), kNew);
  EXPECT_EQ(Lstat(dir / kConfig).st_ino, Lstat(dir / "SECOND.NAM").st_ino);
  EXPECT_EQ(Lstat(dir / kConfig).st_mode & 07777, 0640u);

  fs::remove(dir / "SECOND.NAM");
  const std::string note = "kept with the file";
  if (setxattr((dir / kConfig).c_str(), "user.kv.note", note.data(), note.size(), 0) != 0) {
    GTEST_SKIP() << "no extended attributes here: " << strerror(errno);
  }
  // An access ACL that also lets user 1234 read: owner rw, user 1234 r,
  // group r, mask r, others nothing (the kernel's binary form).
  const uint32_t kAclVersion = 2;
  const struct {
    uint16_t tag, perm;
    uint32_t id;
  } entries[] = {{0x01, 6, 0xFFFFFFFF},
                 {0x02, 4, 1234},
                 {0x04, 4, 0xFFFFFFFF},
                 {0x10, 4, 0xFFFFFFFF},
                 {0x20, 0, 0xFFFFFFFF}};
  std::string acl(reinterpret_cast<const char*>(&kAclVersion), 4);
  acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
  bool haveAcl =
      setxattr((dir / kConfig).c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  const struct stat before = Lstat(dir / kConfig);

  ASSERT_EQ(Save(drives, kNew + kNew), FileError::kNone);
  EXPECT_EQ(Get(kConfig), kNew + kNew);
  const struct stat after = Lstat(dir / kConfig);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
  EXPECT_EQ(after.st_mode, before.st_mode);
  char value[256];
  ssize_t n = getxattr((dir / kConfig).c_str(), "user.kv.note", value, sizeof value);
  EXPECT_EQ(std::string(value, static_cast<size_t>(std::max<ssize_t>(n, 0))), note);
  if (haveAcl) {
    n = getxattr((dir / kConfig).c_str(), "system.posix_acl_access", value, sizeof value);
    EXPECT_EQ(std::string(value, static_cast<size_t>(std::max<ssize_t>(n, 0))), acl);
  } else {
    std::printf("skipped: no ACL on this file system\n");
  }
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(SaveRulesTest, OwnerAndGroupAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give files away";
  constexpr uid_t kUser = 65534;
  constexpr gid_t kGroup = 65533;
  // The superuser may set them: the file is replaced and keeps them.
  Put(kConfig, kOld);
  ASSERT_EQ(chown((dir / kConfig).c_str(), kUser, kGroup), 0);
  ASSERT_EQ(chmod((dir / kConfig).c_str(), 0640), 0);
  ASSERT_EQ(Save(drives, kNew), FileError::kNone);
  struct stat st = Lstat(dir / kConfig);
  EXPECT_EQ(st.st_uid, kUser);
  EXPECT_EQ(st.st_gid, kGroup);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Get(kConfig), kNew);

  // A member of the file's group may not give a new file to the owner: it
  // writes in place, and the group keeps its file.
  Put(kConfig, kOld);
  ASSERT_EQ(chown((dir / kConfig).c_str(), 0, kGroup), 0);
  ASSERT_EQ(chmod((dir / kConfig).c_str(), 0660), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  const ino_t inode = Lstat(dir / kConfig).st_ino;
  EXPECT_EXIT(
      {
        if (setgroups(1, &kGroup) != 0 || setgid(kGroup) != 0 || setuid(kUser) != 0) _exit(3);
        _exit(Save(drives, kNew) == FileError::kNone ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
  st = Lstat(dir / kConfig);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, kGroup);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(Get(kConfig), kNew);
  EXPECT_FALSE(TemporaryLeft());
}

// A second name makes the save write in place; a device with room for less
// than the new file leaves the old one byte for byte under both names.
TEST_F(SaveRulesTest, InPlaceOnAFullDeviceLeavesTheOldFileWhole) {
  const std::string big(5000, 'n');
  struct Case {
    const char* what;
    std::string text;
    rlim_t room;
    FileError error;
  };
  const Case cases[] = {
      {"room for the old file only", big, kOld.size(), FileError::kDeviceFull},
      {"room for most of the new file", big, big.size() - 1, FileError::kDeviceFull},
      {"exactly enough room", big, big.size(), FileError::kNone},
      {"a shorter file in a full device", "short\r\n", kOld.size(), FileError::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyScratch();
    Put(kConfig, kOld);
    ASSERT_EQ(link((dir / kConfig).c_str(), (dir / "SECOND.NAM").c_str()), 0);
    EXPECT_EXIT(
        {
          LimitFileSize(c.room);
          _exit(static_cast<int>(Save(drives, c.text)));
        },
        ::testing::ExitedWithCode(static_cast<int>(c.error)), "");
    const std::string& expected = c.error == FileError::kNone ? c.text : kOld;
    EXPECT_EQ(Get(kConfig), expected);
    EXPECT_EQ(Get("SECOND.NAM"), expected);
    EXPECT_FALSE(TemporaryLeft());
  }
}

// A file bind-mounted over the name cannot be renamed over (EBUSY); it is
// written in place, so the mounted file gets the new contents.
TEST_F(SaveRulesTest, ABindMountedFileIsWrittenInPlace) {
  Put("mounted.fil", kOld);
  Put(kConfig, "covered\r\n");
  EXPECT_EXIT(
      {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
            mount((dir / "mounted.fil").c_str(), (dir / kConfig).c_str(), nullptr, MS_BIND,
                  nullptr) != 0) {
          _exit(100);  // no mount namespace here
        }
        _exit(static_cast<int>(Save(drives, kNew)));
      },
      [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 100);
      },
      "");
  if (Get("mounted.fil") == kOld) GTEST_SKIP() << "cannot bind-mount here";
  EXPECT_EQ(Get("mounted.fil"), kNew);
  EXPECT_EQ(Get(kConfig), "covered\r\n");
  EXPECT_FALSE(TemporaryLeft());
}

// What a killed save of this user left under this user's temporary name
// goes with the next save, found by that name; the same name held by
// another user is passed over for one nobody can guess, and the save still
// replaces the file.
TEST_F(SaveRulesTest, ThisUsersLeftoverTemporaryGoesAndAnothersNameIsPassedOver) {
  const std::string own = ".KVCONFIG.FIL." + std::to_string(geteuid()) + ".tmp";
  struct Case {
    const char* what;
    std::string name;
    uid_t owner;  // of the planted file
    bool kept;
  };
  std::vector<Case> cases = {
      {"this user's leftover", own, geteuid(), false},
      {"another file's", ".OTHER.FIL." + std::to_string(geteuid()) + ".tmp", geteuid(), true},
      {"a name no save makes", ".KVCONFIG.FIL.x1.tmp.bak", geteuid(), true},
  };
  if (geteuid() == 0) cases.push_back({"another user's under this user's name", own, 65534, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.name, "partial");
    ASSERT_EQ(::chown((dir / c.name).c_str(), c.owner, c.owner), 0);
    Put(kConfig, kOld);
    struct stat before;
    ASSERT_EQ(::stat((dir / kConfig).c_str(), &before), 0);
    ASSERT_EQ(Save(drives, kNew), FileError::kNone);
    EXPECT_EQ(fs::exists(dir / c.name), c.kept);
    EXPECT_EQ(Get(kConfig), kNew);
    struct stat after;
    ASSERT_EQ(::stat((dir / kConfig).c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "saved in place rather than replaced";
    fs::remove(dir / c.name);
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }
  }
}

// A save from a current directory that was removed fails with its file
// error; it never lands in "/" instead.
TEST_F(SaveRulesTest, ASaveFromARemovedDirectoryFailsAndWritesNothingElsewhere) {
  const bool inRootBefore = fs::exists(fs::path("/") / kConfig);
  MakeDir("gone");
  fs::current_path(dir / "gone");
  fs::remove(dir / "gone");
  EXPECT_EQ(Save(drives, kNew), FileError::kFileName);
  EXPECT_EQ(fs::exists(fs::path("/") / kConfig), inRootBefore);
  platform::TextFile file(drives);
  file.SetTrapErrors(true);
  file.Assign(kConfig);
  EXPECT_FALSE(file.Reset());
  EXPECT_EQ(file.Status(), FileError::kFileName);
}

}  // namespace
