// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Saving KVCONFIG.FIL when things go wrong: the process killed at any moment
// of the save, a full device, a directory or file that may not be written.
// Afterwards the file is always the whole earlier one or the whole new one,
// and a failure that the program lives to report leaves no temporary file.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/settings/settings.h"
#include "config/settings/settings_defaults.h"
#include "config/settings/settings_file.h"
#include "platform/terminal/signals.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace fs = std::filesystem;

constexpr const char* kConfig = "KVCONFIG.FIL";

// A configuration whose file is longer than the defaults' and differs from
// it on many lines, so that any mixture of the two is told apart.
void MakeNewConfiguration(Settings& settings) {
  ApplyDefaults(settings);
  settings.metric = true;
  settings.screenXMax = 123.5f;
  settings.plotterName = "A PLOTTER WITH A LONG NAME";
  settings.plotterPairCount = 10;
  for (size_t j = 0; j < settings.plotterPairs.size(); ++j) {
    settings.plotterPairs[j] = {static_cast<float>(j) + 0.25f, static_cast<float>(j) * 2};
  }
  settings.displayDriver = "VGA16.SCN";
  settings.pointerDriverFile = "MOUSE.PNT";
}

bool IsTemporaryName(const std::string& name) {
  return name.starts_with(".KVCONFIG.FIL.") && name.ends_with(".tmp");
}

// Another program holding every temporary name a save tries, the numbered
// ones and the random ones: while set, each such open finds its name taken.
std::atomic<bool> temporaryNamesTaken{false};
std::atomic<int> temporaryNamesRefused{0};

class SaveFaultTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ApplyDefaults(settings);
    WriteSettingsFile(settings, textFile);
    oldBytes = ReadFile(kConfig);
    MakeNewConfiguration(settings);
    WriteSettingsFile(settings, textFile);
    newBytes = ReadFile(kConfig);
    ASSERT_NE(oldBytes, newBytes);
    fs::remove(scratch / kConfig);
    // The record the next save writes.
    MakeNewConfiguration(settings);
  }

  void PutOldFile(mode_t mode = 0640) {
    WriteFile(kConfig, oldBytes);
    ASSERT_EQ(chmod((scratch / kConfig).c_str(), mode), 0);
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string oldBytes;
  std::string newBytes;
};

// A save in a child that is traced and held at one system call of its
// choosing. Files change only through system calls, so stopping the save
// at each of them in turn, and killing or signalling it there, reaches
// the states that a signal at any moment can leave, on a busy machine as
// on an idle one, without a clock.
class HeldSave {
 public:
  // The child runs prepare, stops, saves, notes that the save is over and
  // waits; it is held at the stop, before the save.
  template <typename Prepare, typename Save>
  HeldSave(Prepare prepare, Save save) {
    pid_ = fork();
    if (pid_ == 0) {
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(4);
      prepare();
      raise(SIGSTOP);
      save();
      saveOver_ = 1;
      for (;;) pause();
    }
    int status = 0;
    if (pid_ < 0 || waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
      ADD_FAILURE() << "the saving child did not stop before its save (status " << status
                    << (WIFEXITED(status) && WEXITSTATUS(status) == 4 ? ", no ptrace" : "") << ")";
      pid_ = -1;
      return;
    }
    ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  }

  HeldSave(const HeldSave&) = delete;
  HeldSave& operator=(const HeldSave&) = delete;

  ~HeldSave() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }

  // Lets the child run on to its n-th system call stop (the entry to a
  // call or the return from it); true when the save ended before that.
  bool RunToCall(int n) {
    int deliver = 0;
    for (int seen = 0; seen < n;) {
      int status = 0;
      if (ptrace(PTRACE_SYSCALL, pid_, nullptr, deliver) != 0 ||
          waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
        ADD_FAILURE() << "the saving child ended on its own (status " << status << ")";
        pid_ = -1;
        return true;
      }
      deliver = 0;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        deliver = WSTOPSIG(status);
      } else if (SaveOver()) {
        return true;
      } else {
        ++seen;
      }
    }
    return false;
  }

  // Sends sig, lets the child go on untraced and reports how it ended.
  int EndBy(int sig) {
    if (pid_ <= 0) return -1;
    kill(pid_, sig);
    ptrace(PTRACE_DETACH, pid_, nullptr, 0);
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) status = -1;
    pid_ = -1;
    return status;
  }

 private:
  // The child's copy of the flag, at the same address as the parent's.
  bool SaveOver() const {
    return ptrace(PTRACE_PEEKDATA, pid_, const_cast<long*>(&saveOver_), nullptr) == 1;
  }

  pid_t pid_ = -1;
  volatile long saveOver_ = 0;
};

// What the rounds of a sweep over a save's system calls found. A round's
// calls are not always those of the round before (the allocator may map
// memory in one and not in the next), so it is the counts that tell that
// some rounds came before the save, some in its middle and some after it.
struct Sweep {
  int keptOld = 0;
  int gotNew = 0;
  int midSave = 0;  // killed with the temporary file written, the old file standing
  void Count(bool isNew) { (isNew ? gotNew : keptOld)++; }
};

// Rounds far beyond the system calls of any save: a sweep that gets there
// never reached the end of the save.
constexpr int kMostCalls = 20000;

TEST_F(SaveFaultTest, KilledAtAnyMomentTheFileIsTheWholeOldOrTheWholeNewOne) {
  Sweep sweep;
  bool saved = false;
  int calls = 0;
  for (; !saved && calls < kMostCalls; ++calls) {
    PutOldFile();
    HeldSave child([] {}, [&] { WriteSettingsFile(session.settings, session.textFile); });
    ASSERT_TRUE(child.Started());
    saved = child.RunToCall(calls);
    int status = child.EndBy(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "call " << calls << ": status " << status;

    std::string now = ReadFile(kConfig);
    ASSERT_TRUE(now == oldBytes || now == newBytes)
        << "call " << calls << ": a file of " << now.size() << " bytes, neither the old ("
        << oldBytes.size() << ") nor the new one (" << newBytes.size() << ")";
    sweep.Count(now == newBytes);
    struct stat st {};
    ASSERT_EQ(stat((scratch / kConfig).c_str(), &st), 0);
    ASSERT_EQ(st.st_mode & 07777, 0640u) << "call " << calls;

    // A killed process cannot tidy up; what it leaves is only its hidden
    // temporary file, which no file search lists.
    bool left = false;
    for (const std::string& name : Entries()) {
      if (name == kConfig || name == "MSGKVCON") continue;
      ASSERT_TRUE(IsTemporaryName(name)) << "call " << calls << ": left " << name;
      left = true;
      fs::remove(scratch / name);
    }
    if (left && now == oldBytes) ++sweep.midSave;
  }
  RecordProperty("calls", calls);
  RecordProperty("kept_old", sweep.keptOld);
  RecordProperty("got_new", sweep.gotNew);
  RecordProperty("mid_save", sweep.midSave);
  std::printf(
      "killed at %d system call stops: %d kept the old file, %d had the new one, %d mid-save\n",
      calls, sweep.keptOld, sweep.gotNew, sweep.midSave);
  EXPECT_TRUE(saved) << "the save did not end within " << kMostCalls << " system call stops";
  EXPECT_GT(sweep.keptOld, 0);
  EXPECT_GT(sweep.gotNew, 0);
  EXPECT_GT(sweep.midSave, 0);
}

// The ending signals, faults among them, reach a save while the program has
// the terminal: the handler gives the terminal back and ends the program by
// the signal, and the file is whole and no temporary file is left, for the
// program did get to end.
TEST_F(SaveFaultTest, AnEndingSignalDuringASaveLeavesAWholeFileAndNoTemporaryFile) {
  int sig = 0;
  // Made here, taken in the saving child alone.
  platform::SignalGuard guard;
  const auto guarded = [&] {
    // A runner may have had it ignored (nohup, a shell's background job),
    // and the program keeps what it finds ignored.
    signal(sig, SIG_DFL);
    int none = open("/dev/null", O_RDWR);
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    platform::GuardTerminal(guard, none, none, {}, "", "");
  };
  for (int ending : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
    sig = ending;
    Sweep sweep;
    bool saved = false;
    for (int calls = 0; !saved && calls < kMostCalls; ++calls) {
      PutOldFile();
      HeldSave child(guarded, [&] { WriteSettingsFile(settings, textFile); });
      ASSERT_TRUE(child.Started());
      saved = child.RunToCall(calls);
      int status = child.EndBy(sig);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
          << strsignal(sig) << " at call " << calls << ": status " << status;
      std::string now = ReadFile(kConfig);
      ASSERT_TRUE(now == oldBytes || now == newBytes)
          << strsignal(sig) << " at call " << calls << ": a file of " << now.size() << " bytes";
      sweep.Count(now == newBytes);
      ASSERT_EQ(Entries(), (std::vector<std::string>{kConfig, "MSGKVCON"}))
          << strsignal(sig) << " at call " << calls;
    }
    EXPECT_TRUE(saved) << strsignal(sig) << ": the save did not end";
    EXPECT_GT(sweep.keptOld, 0) << strsignal(sig) << ": no signal came before the save ended";
    EXPECT_GT(sweep.gotNew, 0) << strsignal(sig);
  }
}

void SaveWithFileSizeLimit(ConfigSession& session, rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
  WriteSettingsFile(session.settings, session.textFile);
}

TEST_F(SaveFaultTest, AFullDeviceKeepsTheOldFileOrNoneAndLeavesNoTemporaryFile) {
  const rlim_t limits[] = {0, 1, 100, 2048, static_cast<rlim_t>(newBytes.size() - 1)};
  for (bool hadFile : {true, false}) {
    for (rlim_t limit : limits) {
      SCOPED_TRACE(::testing::Message()
                   << (hadFile ? "over an old file" : "no file before") << ", room for " << limit);
      if (hadFile) PutOldFile();
      std::vector<std::string> before = Entries();
      // The limit holds for the captured report too, so the smallest ones
      // are checked by the exit status alone.
      EXPECT_EXIT(SaveWithFileSizeLimit(session, limit), ::testing::ExitedWithCode(1),
                  limit < 64 ? "" : "Device full error in file KVCONFIG\\.FIL");
      EXPECT_EQ(Entries(), before);
      if (hadFile) {
        EXPECT_EQ(ReadFile(kConfig), oldBytes);
      }
    }
  }
  // Exactly enough room is no fault.
  PutOldFile();
  EXPECT_EXIT(
      {
        SaveWithFileSizeLimit(session, newBytes.size());
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(kConfig), newBytes);
  EXPECT_EQ(Entries(), (std::vector<std::string>{kConfig, "MSGKVCON"}));
}

TEST_F(SaveFaultTest, WhatMayNotBeWrittenKeepsTheOldFileOrNone) {
  struct Case {
    const char* what;
    bool hadFile;
    mode_t fileMode;
    mode_t dirMode;
  };
  const Case cases[] = {
      {"read-only directory with a file", true, 0644, 0555},
      {"read-only directory without a file", false, 0, 0555},
      {"read-only file in a writable directory", true, 0444, 0777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(scratch / kConfig);
    if (c.hadFile) PutOldFile(c.fileMode);
    std::vector<std::string> before = Entries();
    ASSERT_EQ(chmod(scratch.c_str(), c.dirMode), 0);
    EXPECT_EXIT(
        {
          // Permissions do not stop the superuser.
          if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
          WriteSettingsFile(settings, textFile);
        },
        ::testing::ExitedWithCode(1), "Protected file error in file KVCONFIG\\.FIL");
    chmod(scratch.c_str(), 0700);
    EXPECT_EQ(Entries(), before);
    if (c.hadFile) {
      EXPECT_EQ(ReadFile(kConfig), oldBytes);
    }
  }
}

// A directory that takes no new file cannot hold the temporary file; a
// file that may itself be written is then written in place.
TEST_F(SaveFaultTest, AWritableFileInAReadOnlyDirectoryIsSavedInPlace) {
  PutOldFile(0666);
  ASSERT_EQ(chmod(scratch.c_str(), 0555), 0);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        WriteSettingsFile(settings, textFile);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  chmod(scratch.c_str(), 0700);
  EXPECT_EQ(ReadFile(kConfig), newBytes);
  EXPECT_EQ(Entries(), std::vector<std::string>({"KVCONFIG.FIL", "MSGKVCON"}));
}

// Every temporary name taken: an existing file is saved in place (its own
// inode, whole, no side file left), a new one is written where it belongs.
TEST_F(SaveFaultTest, EveryTemporaryNameTakenSavesInPlace) {
  for (bool hadFile : {true, false}) {
    SCOPED_TRACE(hadFile ? "an existing file" : "no file yet");
    fs::remove(scratch / kConfig);
    ino_t inode = 0;
    if (hadFile) {
      PutOldFile(0644);
      struct stat st;
      ASSERT_EQ(::stat((scratch / kConfig).c_str(), &st), 0);
      inode = st.st_ino;
    }
    const auto saveWithEveryNameTaken = [&] {
      temporaryNamesTaken = true;
      WriteSettingsFile(settings, textFile);
      _exit(temporaryNamesRefused > 1 ? 0 : 2);
    };
    EXPECT_EXIT(saveWithEveryNameTaken(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(kConfig), newBytes);
    EXPECT_EQ(Entries(), std::vector<std::string>({"KVCONFIG.FIL", "MSGKVCON"}));
    if (hadFile) {
      struct stat st;
      ASSERT_EQ(::stat((scratch / kConfig).c_str(), &st), 0);
      EXPECT_EQ(st.st_ino, inode);
    }
  }
}

}  // namespace

}  // namespace config

// The programs open files through open(); in the test binary it comes here
// first, so that the names above can be taken.
extern "C" int open(const char* path, int flags, ...) {
  int mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, int);
    va_end(args);
  }
  // No unnamed files either, so that every save must take a name.
  if (config::temporaryNamesTaken && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if (config::temporaryNamesTaken && (flags & O_EXCL) != 0) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (config::IsTemporaryName(name)) {
      ++config::temporaryNamesRefused;
      errno = EEXIST;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}
