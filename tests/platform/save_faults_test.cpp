// Saving KVCONFIG.FIL when things go wrong: the process killed at any moment
// of the save, a full device, a directory or file that may not be written.
// Afterwards the file is always the whole earlier one or the whole new one,
// and a failure that the program lives to report leaves no temporary file.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <random>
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
using Clock = std::chrono::steady_clock;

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

// Saves in the child and reports the wait status; ready is written just
// before the save starts.
pid_t StartSavingChild(ConfigSession& session, int readyFd) {
  pid_t pid = fork();
  if (pid == 0) {
    char b = 1;
    if (write(readyFd, &b, 1) != 1) _exit(3);
    WriteSettingsFile(session.settings, session.textFile);
    _exit(0);
  }
  return pid;
}

Clock::duration TimeOfOneSave(ConfigSession& session) {
  Clock::time_point start = Clock::now();
  constexpr int kSaves = 20;
  for (int i = 0; i < kSaves; ++i) WriteSettingsFile(session.settings, session.textFile);
  return (Clock::now() - start) / kSaves;
}

TEST_F(SaveFaultTest, KilledAtAnyMomentTheFileIsTheWholeOldOrTheWholeNewOne) {
  constexpr int kRounds = 1000;
  // Kills spread over the fork, the save and a little after it, so that
  // every stage of the save is hit in some rounds.
  const auto span =
      std::chrono::duration_cast<std::chrono::microseconds>(TimeOfOneSave(session) * 3 / 2);
  std::mt19937 random(20240607);
  std::uniform_int_distribution<long> delay(0, std::max<long>(span.count(), 50));
  int keptOld = 0, gotNew = 0, temporaryLeft = 0;

  for (int round = 0; round < kRounds; ++round) {
    PutOldFile();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = StartSavingChild(session, ready[1]);
    ASSERT_GT(pid, 0);
    close(ready[1]);
    char b;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    close(ready[0]);
    Clock::time_point until = Clock::now() + std::chrono::microseconds(delay(random));
    while (Clock::now() < until) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "round " << round << ": status " << status;

    std::string now = ReadFile(kConfig);
    ASSERT_TRUE(now == oldBytes || now == newBytes)
        << "round " << round << ": a file of " << now.size() << " bytes, neither the old ("
        << oldBytes.size() << ") nor the new one (" << newBytes.size() << ")";
    (now == oldBytes ? keptOld : gotNew)++;
    struct stat st {};
    ASSERT_EQ(stat((scratch / kConfig).c_str(), &st), 0);
    ASSERT_EQ(st.st_mode & 07777, 0640u) << "round " << round;

    // A killed process cannot tidy up; what it leaves is only its hidden
    // temporary file, which no file search lists.
    for (const std::string& name : Entries()) {
      if (name == kConfig || name == "MSGKVCON") continue;
      ASSERT_TRUE(IsTemporaryName(name)) << "round " << round << ": left " << name;
      ++temporaryLeft;
      fs::remove(scratch / name);
    }
  }
  RecordProperty("kept_old", keptOld);
  RecordProperty("got_new", gotNew);
  RecordProperty("temporary_left", temporaryLeft);
  std::printf("%d rounds: %d kept the old file, %d had the new one, %d killed mid-save\n", kRounds,
              keptOld, gotNew, temporaryLeft);
  // Otherwise the kills all fell on one side of the save and proved nothing.
  EXPECT_GT(keptOld, 0);
  EXPECT_GT(gotNew, 0);
}

// The ending signals, faults among them, reach a save while the program has
// the terminal: the handler gives the terminal back and ends the program by
// the signal, and the file is whole and no temporary file is left, for the
// program did get to end.
TEST_F(SaveFaultTest, AnEndingSignalDuringASaveLeavesAWholeFileAndNoTemporaryFile) {
  constexpr int kRoundsPerSignal = 100;
  const auto span =
      std::chrono::duration_cast<std::chrono::microseconds>(TimeOfOneSave(session) * 3 / 2);
  std::mt19937 random(7);
  std::uniform_int_distribution<long> delay(0, std::max<long>(span.count(), 50));
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
    int midSave = 0;
    for (int round = 0; round < kRoundsPerSignal; ++round) {
      PutOldFile();
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      pid_t pid = fork();
      if (pid == 0) {
        int none = open("/dev/null", O_RDWR);
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        platform::SignalGuard guard;
        platform::GuardTerminal(guard, none, none, {}, "", "");
        char b = 1;
        if (write(ready[1], &b, 1) != 1) _exit(3);
        WriteSettingsFile(settings, textFile);
        // Once saved, the program waits for its end as it would for a key.
        for (;;) pause();
      }
      ASSERT_GT(pid, 0);
      close(ready[1]);
      char b;
      ASSERT_EQ(read(ready[0], &b, 1), 1);
      close(ready[0]);
      Clock::time_point until = Clock::now() + std::chrono::microseconds(delay(random));
      while (Clock::now() < until) {
      }
      kill(pid, sig);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
          << strsignal(sig) << " round " << round << ": status " << status;
      std::string now = ReadFile(kConfig);
      ASSERT_TRUE(now == oldBytes || now == newBytes)
          << strsignal(sig) << " round " << round << ": a file of " << now.size() << " bytes";
      if (now == oldBytes) ++midSave;
      ASSERT_EQ(Entries(), (std::vector<std::string>{kConfig, "MSGKVCON"}))
          << strsignal(sig) << " round " << round;
    }
    EXPECT_GT(midSave, 0) << strsignal(sig) << ": no signal came before the save ended";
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
