// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/command_line.h"
#include "platform/exec.h"
#include "platform/fd_io.h"
#include "platform/memory.h"
#include "platform/platform.h"

using namespace platform;

namespace {

void Start(Platform& platform, std::vector<std::string> args,
           StartRegion own = StartRegion::kCreateOwn) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  StartProgram(platform, static_cast<int>(args.size()), argv.data(), own);
}

// Runs body in a child process, so that what it does to descriptors,
// limits and signals stays there; body's result is the child's exit
// status, 0 when every check held.
void ExpectInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(30);
    _exit(body());
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "check that failed";
}

bool IsDevNull(int fd) {
  struct stat st, null;
  return fstat(fd, &st) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(st.st_mode) &&
         st.st_rdev == null.st_rdev;
}

class ProgramTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("DOS_ARENA_FD");
    unsetenv("DOS_PSP");
    platform.region.Release();
  }
  Platform platform;
};

TEST_F(ProgramTest, TailFromArgumentsAsADosCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  };
  const Case cases[] = {
      {{"launcher"}, ""},
      {{"launcher", "A"}, " A"},
      {{"launcher", "A", "B"}, " A B"},
      {{"launcher", " A B"}, "  A B"},
      {{"launcher", std::string(200, 'x')}, " " + std::string(125, 'x')},
      {{"launcher", std::string(125, 'x'), "y", "z"}, " " + std::string(125, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Start(platform, c.args);
    EXPECT_EQ(CommandTail(platform), c.tail);
    ASSERT_NE(ProgramSegment(platform), 0);
    EXPECT_FALSE(StartedByLauncher(platform));
    uint32_t psp = Linear(ProgramSegment(platform));
    EXPECT_EQ(platform.region.PeekByte(psp + 0x80), c.tail.size());
    EXPECT_EQ(platform.region.PeekByte(psp + 0x81 + static_cast<uint32_t>(c.tail.size())), '\r');
  }
}

// CONFIG and the main program make no region of their own: the tail is
// kept aside.
TEST_F(ProgramTest, WithoutARegionOfItsOwnTheTailIsKeptAside) {
  Start(platform, {"config", "BIG"}, StartRegion::kOnlyFromLauncher);
  EXPECT_FALSE(platform.region.Ready());
  EXPECT_EQ(ProgramSegment(platform), 0);
  EXPECT_FALSE(StartedByLauncher(platform));
  EXPECT_EQ(CommandTail(platform), " BIG");
  SetCommandTail(platform, " SMALL");
  EXPECT_EQ(CommandTail(platform), " SMALL");
}

// An option of the program's own (kvconfig --no-mouse) is taken out before
// the tail is formed: it is no word of the DOS command line.
TEST_F(ProgramTest, AnOptionTakenOutIsNoWordOfTheTail) {
  struct Case {
    std::vector<std::string> args;
    bool taken;
    std::string tail;
  };
  const Case cases[] = {
      {{"config", "--no-mouse", "SMALL"}, true, " SMALL"},
      {{"config", "--no-mouse"}, true, ""},
      {{"config", "SMALL", "--no-mouse", "x"}, true, " SMALL x"},
      {{"config", "--no-mouse", "--no-mouse"}, true, ""},
      {{"config", "SMALL"}, false, " SMALL"},
      {{"config", "--no-mousey", "--NO-MOUSE"}, false, " --no-mousey --NO-MOUSE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    EXPECT_EQ(TakeOption(argc, argv.data(), "--no-mouse"), c.taken);
    EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr);
    StartProgram(platform, argc, argv.data(), StartRegion::kOnlyFromLauncher);
    EXPECT_EQ(CommandTail(platform), c.tail);
  }
}

TEST_F(ProgramTest, AdoptsTheRegionAndTailThatAParentHandsDown) {
  for (StartRegion own : {StartRegion::kCreateOwn, StartRegion::kOnlyFromLauncher}) {
    SCOPED_TRACE(own == StartRegion::kCreateOwn ? "a launcher" : "CONFIG");
    ASSERT_TRUE(platform.region.Create());
    Allocation prefix = AllocateProgramPrefix(platform.region);
    ASSERT_EQ(prefix.error, DosError::kNone);
    const uint16_t psp = prefix.segment;
    FillProgramPrefix(platform.region, psp, 0x0101, " $FROM PARENT");
    platform.region.PokeByte(Linear(psp) + kPspSecondFcb, 0x34);
    int fd = dup(platform.region.Fd());
    char text[8];
    std::snprintf(text, sizeof text, "%04X", psp);
    setenv("DOS_ARENA_FD", std::to_string(fd).c_str(), 1);
    setenv("DOS_PSP", text, 1);

    Start(platform, {"KVMAIN.EXE"}, own);
    EXPECT_TRUE(StartedByLauncher(platform));
    EXPECT_EQ(ProgramSegment(platform), psp);
    EXPECT_EQ(CommandTail(platform), " $FROM PARENT");
    EXPECT_EQ(platform.region.PeekByte(Linear(psp) + kPspSecondFcb), 0x34);
    EXPECT_EQ(platform.region.PeekWord(Linear(psp) + kPspParent), 0x0101);
    platform.region.Release();
  }
}

TEST_F(ProgramTest, UnusableHandOverFallsBackToOwnRegion) {
  ASSERT_TRUE(platform.region.Create());
  int fd = dup(platform.region.Fd());
  const std::pair<std::string, std::string> cases[] = {
      {std::to_string(fd), "12"},                        // not four digits
      {std::to_string(fd), "A000"},                      // prefix above conventional memory
      {std::to_string(fd), "00G0"},                      // not hexadecimal
      {"x", "1000"},                                     // descriptor not a number
      {"999", "1000"},                                   // no such descriptor
      {std::to_string(fileno(std::tmpfile())), "1000"},  // a file, not a region
  };
  for (const auto& [fdText, pspText] : cases) {
    SCOPED_TRACE(fdText + " " + pspText);
    setenv("DOS_ARENA_FD", fdText.c_str(), 1);
    setenv("DOS_PSP", pspText.c_str(), 1);
    Start(platform, {"config", "BIG"});
    EXPECT_FALSE(StartedByLauncher(platform));
    EXPECT_EQ(CommandTail(platform), " BIG");
  }
  close(fd);
}

// A tail set later is cut as the start cuts one, whether a prefix holds it
// or it is kept aside: both give back the same text.
TEST_F(ProgramTest, ATailSetLaterIsCutAsAtTheStart) {
  for (StartRegion own : {StartRegion::kCreateOwn, StartRegion::kOnlyFromLauncher}) {
    SCOPED_TRACE(own == StartRegion::kCreateOwn ? "in a prefix" : "kept aside");
    Start(platform, {"config"}, own);
    SetCommandTail(platform, std::string(200, 'x'));
    EXPECT_EQ(CommandTail(platform), std::string(126, 'x'));
    platform.region.Release();
  }
}

TEST_F(ProgramTest, SetCommandTailReplacesTheTailInThePrefix) {
  Start(platform, {"config"});
  SetCommandTail(platform, "  SMALL");
  EXPECT_EQ(CommandTail(platform), "  SMALL");
  EXPECT_EQ(platform.region.PeekByte(Linear(ProgramSegment(platform)) + 0x88), '\r');
}

// Started with standard descriptors closed, the program has them on
// /dev/null before anything else opens, so neither the region nor a file
// takes their numbers.
TEST_F(ProgramTest, ClosedStandardDescriptorsAreOpenedOnDevNullFirst) {
  const std::vector<int> cases[] = {{0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    for (StartRegion own : {StartRegion::kCreateOwn, StartRegion::kOnlyFromLauncher}) {
      SCOPED_TRACE(testing::PrintToString(closed) +
                   (own == StartRegion::kCreateOwn ? " launcher" : ""));
      ExpectInChild([&] {
        for (int fd : closed) close(fd);
        Start(platform, {"launcher"}, own);
        for (int fd : closed) {
          if (!IsDevNull(fd)) return 10 + fd;
        }
        if (own == StartRegion::kCreateOwn && platform.region.Fd() <= STDERR_FILENO) return 20;
        if (open("/proc/self/exe", O_RDONLY) <= STDERR_FILENO) return 30;
        return 0;
      });
    }
  }
}

// A file size limit below the region's 1 MiB: the region cannot be made (a
// launcher then reports its memory error), and no program is killed, nor by
// a write that goes past the limit: that write fails with EFBIG.
TEST_F(ProgramTest, AFileSizeLimitBelowTheRegionKillsNoProgram) {
  for (StartRegion own : {StartRegion::kCreateOwn, StartRegion::kOnlyFromLauncher}) {
    SCOPED_TRACE(own == StartRegion::kCreateOwn ? "a launcher" : "CONFIG");
    ExpectInChild([&] {
      std::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{512 * 1024, 512 * 1024};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 9;
      Start(platform, {"launcher", "A"}, own);
      if (platform.region.Ready() || ProgramSegment(platform) != 0) return 10;
      if (CommandTail(platform) != " A") return 11;
      std::FILE* file = std::tmpfile();
      if (!file) return 12;
      if (WriteAll(fileno(file), std::string(600 * 1024, 'x')) || errno != EFBIG) return 13;
      return 0;
    });
  }
}

}  // namespace
