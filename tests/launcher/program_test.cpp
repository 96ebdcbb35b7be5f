/*
 * Drives StartProgram inside the test process and checks what it leaves in the program prefix: the
 * command tail, its count byte and the area of the second file control block. Without a usable
 * hand-over the tail is built from the arguments; with one, named by DOS_ARENA_FD and DOS_PSP,
 * region and tail come from the parent. Both variables and the region belong to the whole process,
 * so the fixture clears them after each test.
 */
#include "platform/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/exec.h"
#include "platform/memory.h"

using namespace platform;

namespace {

// The strings are taken by value because argv points into their writable buffers, which live until
// this call returns.
void Start(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  StartProgram(static_cast<int>(args.size()), argv.data());
}

class ProgramTest : public ::testing::Test {
 protected:
  // A variable left set would make the next test's Start try to adopt a region.
  void TearDown() override {
    unsetenv("DOS_ARENA_FD");
    unsetenv("DOS_PSP");
    ReleaseRegion();
  }
};

TEST_F(ProgramTest, TailFromArgumentsAsADosCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  };
  // A tail holds at most 126 characters: one blank and 125 x fill it, so "y" and "z" are dropped.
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
    Start(c.args);
    EXPECT_EQ(CommandTail(), c.tail);
    ASSERT_NE(ProgramSegment(), 0);
    EXPECT_FALSE(HandedDown());
    uint32_t psp = Linear(ProgramSegment());
    // The count leaves out the closing carriage return: " A B" gives 4 at 0x80 and the return at
    // 0x85.
    EXPECT_EQ(PeekByte(psp + 0x80), c.tail.size());
    EXPECT_EQ(PeekByte(psp + 0x81 + static_cast<uint32_t>(c.tail.size())), '\r');
  }
}

TEST_F(ProgramTest, AdoptsTheRegionAndTailThatAParentHandsDown) {
  ASSERT_TRUE(CreateRegion());
  uint16_t psp = 0;
  ASSERT_TRUE(AllocateProgramPrefix(&psp, nullptr));
  FillProgramPrefix(psp, 0x0101, " $FROM PARENT");
  // A marker byte: it survives only if adopting the prefix doesn't fill it again.
  PokeByte(Linear(psp) + kPspSecondFcb, 0x34);
  int fd = dup(RegionFd());
  char text[8];
  std::snprintf(text, sizeof text, "%04X", psp);
  setenv("DOS_ARENA_FD", std::to_string(fd).c_str(), 1);
  setenv("DOS_PSP", text, 1);

  Start({"KVMAIN.EXE"});
  EXPECT_TRUE(HandedDown());
  EXPECT_EQ(ProgramSegment(), psp);
  EXPECT_EQ(CommandTail(), " $FROM PARENT");
  EXPECT_EQ(PeekByte(Linear(psp) + kPspSecondFcb), 0x34);
  EXPECT_EQ(PeekWord(Linear(psp) + kPspParent), 0x0101);
}

TEST_F(ProgramTest, UnusableHandOverFallsBackToOwnRegion) {
  ASSERT_TRUE(CreateRegion());
  int fd = dup(RegionFd());
  // The first three cases pair a good descriptor with a bad segment, the others a well-formed
  // segment with a bad descriptor. Segment A000 is linear 0xA0000, exactly 640 KB.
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
    Start({"config", "BIG"});
    EXPECT_FALSE(HandedDown());
    EXPECT_EQ(CommandTail(), " BIG");
  }
  close(fd);
}

TEST_F(ProgramTest, SetCommandTailReplacesTheTailInThePrefix) {
  Start({"config"});
  SetCommandTail("  SMALL");
  EXPECT_EQ(CommandTail(), "  SMALL");
  // The text starts at 0x81 and has 7 characters, so its return is at 0x88.
  EXPECT_EQ(PeekByte(Linear(ProgramSegment()) + 0x88), '\r');
}

}  // namespace
