// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The launcher as a user runs it: hand-written KVCONFIG.FIL files in a
// scratch directory, the test child in KVMAIN.EXE's place.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

#include "tests/launcher/scratch.h"

namespace {

const std::string kConfigError = "\r\nERROR reading KVCONFIG.FIL.\r\n";
const std::string kDeviceError = "\r\nERROR reading device file.\r\n";
const std::string kMemoryError = "\r\nERROR allocating memory for DEVICE file.\r\n";
const std::string kOldConfig = "\r\nOld KVCONFIG.FIL.  Please run new CONFIG.EXE.\r\n";

// A configuration file as the writer leaves it: many lines, then the two.
std::string Config(const std::string& display, const std::string& pointer) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "FALSE            { SOME LINE }\r\n";
  return text + "$" + display + "\r\n$" + pointer + "\r\n";
}

std::string Bytes(size_t n, uint8_t seed) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return bytes;
}

// The FNV-1a hash that the test child logs: the file, then the block's
// zero bytes behind it.
std::string BlockHash(const std::string& file, uint32_t paragraphs) {
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < paragraphs * 16; ++i) {
    uint8_t b = i < file.size() ? static_cast<uint8_t>(file[i]) : 0;
    hash = (hash ^ b) * 16777619u;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", hash);
  return buf;
}

// One log line of the test child as fields.
std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> fields;
  size_t at = 0;
  while (at < line.size()) {
    size_t eq = line.find('=', at);
    size_t next = line.find(' ', eq);
    // The tail may hold blanks: it runs to its CR, logged as \x0D.
    if (line.compare(at, eq - at, "tail") == 0) next = line.find("\\x0D", eq) + 4;
    fields[line.substr(at, eq - at)] =
        line.substr(eq + 1, (next == std::string::npos ? line.size() : next) - eq - 1);
    at = next == std::string::npos ? line.size() : next + 1;
  }
  return fields;
}

class LauncherRun : public ScratchTest {
 protected:
  // Runs the launcher with the test child as KVMAIN.EXE and the plan lines;
  // the child's log lines come back as fields.
  ProgramRun Launch(const std::vector<std::string>& args = {},
                    const std::vector<std::string>& plan = {},
                    const std::function<void()>& inChild = {}) {
    if (!std::filesystem::exists(scratch / "KVMAIN.EXE") && withChild) {
      Link("KVMAIN.EXE", KV_LAUNCH_CHILD);
    }
    std::string planText;
    for (const std::string& line : plan) planText += line + "\n";
    WriteFile("plan", planText);
    ProgramRun run = Run(KV_LAUNCHER, args,
                         {{"LAUNCH_CHILD_PLAN", (scratch / "plan").string()},
                          {"LAUNCH_CHILD_LOG", (scratch / "log").string()}},
                         inChild);
    runs.clear();
    for (const std::string& line : Lines(ReadFile("log"))) runs.push_back(Fields(line));
    return run;
  }
  void StandardDevices() {
    WriteFile("KVCONFIG.FIL", Config("EGA.SCN", "MOUSE.DRV"));
    WriteFile("EGA.SCN", "EGA DRIVER");
    WriteFile("MOUSE.DRV", "MOUSE DRIVER");
  }

  bool withChild = true;
  std::vector<std::map<std::string, std::string>> runs;
};

// Each error keeps its message on standard output and ends with status 1;
// a device file error names the file and the host's reason on standard
// error.
TEST_F(LauncherRun, FailuresPrintTheirMessageAndExitWithOne) {
  struct Case {
    const char* what;
    // An empty value under "dir:" makes a directory, under "fifo:" a FIFO.
    std::map<std::string, std::string> files;
    std::string out;
    std::string err;
  };
  const std::string big(700 * 1024, 'x');
  const std::string config = Config("EGA.SCN", "MOUSE.DRV");
  const Case cases[] = {
      {"no configuration file",
       {},
       kConfigError,
       "kvlauncher: KVCONFIG.FIL: No such file or directory\n"},
      {"configuration file is a directory",
       {{"dir:KVCONFIG.FIL", ""}},
       kConfigError,
       "kvlauncher: KVCONFIG.FIL: Is a directory\n"},
      {"shorter than 80 bytes", {{"KVCONFIG.FIL", "$EGA.SCN\r\n$MOUSE.DRV\r\n"}}, kOldConfig, ""},
      {"one $ line",
       {{"KVCONFIG.FIL", std::string(80, '#') + "\r\n$MOUSE.DRV\r\n"}},
       kOldConfig,
       ""},
      {"display line starts too early",
       {{"KVCONFIG.FIL", "$EGA.SCN" + std::string(70, ' ') + "\r\n$MOUSE.DRV\r\n"}},
       kOldConfig,
       ""},
      {"no line feed at the end",
       {{"KVCONFIG.FIL", std::string(70, '#') + "\r\n$EGA.SCN\r\n$MOUSE.DRV\r"}},
       kOldConfig,
       ""},
      {"display driver missing",
       {{"KVCONFIG.FIL", config}, {"MOUSE.DRV", "M"}},
       kDeviceError,
       "kvlauncher: EGA.SCN: No such file or directory\n"},
      {"pointer driver missing",
       {{"KVCONFIG.FIL", config}, {"EGA.SCN", "E"}},
       kDeviceError,
       "kvlauncher: MOUSE.DRV: No such file or directory\n"},
      {"display driver is a directory",
       {{"KVCONFIG.FIL", config}, {"dir:EGA.SCN", ""}, {"MOUSE.DRV", "M"}},
       kDeviceError,
       "kvlauncher: EGA.SCN: Is a directory\n"},
      {"pointer driver is a FIFO",
       {{"KVCONFIG.FIL", config}, {"EGA.SCN", "E"}, {"fifo:MOUSE.DRV", ""}},
       kDeviceError,
       "kvlauncher: MOUSE.DRV: Not a regular file\n"},
      {"driver in a folder that does not exist",
       {{"KVCONFIG.FIL", Config("NOWHERE\\EGA.SCN", "MOUSE.DRV")}, {"MOUSE.DRV", "M"}},
       kDeviceError,
       "kvlauncher: NOWHERE\\EGA.SCN: No such file or directory\n"},
      {"saved before a display driver was chosen",
       {{"KVCONFIG.FIL", Config("", "MOUSE.DRV")}, {"MOUSE.DRV", "M"}},
       kDeviceError,
       "kvlauncher: no display driver is configured; choose one in kvconfig, choice 1\n"},
      {"saved before a pointer device was chosen",
       {{"KVCONFIG.FIL", Config("EGA.SCN", "")}, {"EGA.SCN", "E"}},
       kDeviceError,
       "kvlauncher: no pointer driver is configured; choose one in kvconfig, choice 2\n"},
      {"display driver larger than free conventional memory",
       {{"KVCONFIG.FIL", config}, {"EGA.SCN", big}, {"MOUSE.DRV", "M"}},
       kMemoryError,
       ""},
      {"the two together larger than free conventional memory",
       {{"KVCONFIG.FIL", config},
        {"EGA.SCN", std::string(400 * 1024, 'e')},
        {"MOUSE.DRV", std::string(300 * 1024, 'm')}},
       kMemoryError,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
      std::filesystem::remove_all(entry.path());
    }
    for (const auto& [name, bytes] : c.files) {
      if (name.starts_with("dir:")) {
        std::filesystem::create_directory(scratch / name.substr(4));
      } else if (name.starts_with("fifo:")) {
        ASSERT_EQ(mkfifo((scratch / name.substr(5)).c_str(), 0600), 0);
      } else {
        WriteFile(name, bytes);
      }
    }
    ProgramRun run = Launch();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(runs.empty()) << "KVMAIN.EXE was started";
  }
}

// A message written into a closed pipe is dropped: the launcher still ends
// with its status, not by SIGPIPE.
TEST_F(LauncherRun, AClosedStandardOutputEndsWithTheStatusNotASignal) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(scratch.c_str()) != 0) _exit(126);
    dup2(pipeFds[1], STDOUT_FILENO);
    alarm(30);
    execl(KV_LAUNCHER, KV_LAUNCHER, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Started with standard descriptors closed, the launcher has them on
// /dev/null: a child that writes to its standard output and error writes
// there, never into the shared region over the control blocks and
// LaunchBlock, and the next start finds all as the first did.
TEST_F(LauncherRun, ClosedStandardDescriptorsKeepAChildsOutputOutOfMemory) {
  StandardDevices();
  const std::vector<int> cases[] = {{0}, {1}, {2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    SCOPED_TRACE(testing::PrintToString(closed));
    std::filesystem::remove(scratch / "log");
    ProgramRun run = Launch({"X"}, {"again=1 say=20000", "again=0 say=20000"}, [&closed] {
      for (int fd : closed) close(fd);
    });
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(std::stoi(runs[0]["arena"]), STDERR_FILENO);
    for (const char* field : {"tail", "fcb2", "display", "pointer"}) {
      EXPECT_EQ(runs[1][field], runs[0][field]) << field;
    }
  }
}

// Under a file size limit below the region's 1 MiB the launcher cannot make
// its region: it reports its memory error instead of dying by SIGXFSZ.
TEST_F(LauncherRun, AFileSizeLimitBelowTheRegionIsTheMemoryError) {
  StandardDevices();
  ProgramRun run = Launch({}, {}, [] {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{512 * 1024, 512 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kMemoryError);
  EXPECT_TRUE(runs.empty()) << "KVMAIN.EXE was started";
}

TEST_F(LauncherRun, HandsOverBothDeviceFilesLoadedWhole) {
  struct Case {
    size_t displaySize;
    size_t pointerSize;
  };
  // Multiples of 16 get a paragraph more than they need; 64 KB and more
  // is loaded whole.
  const Case cases[] = {{61440, 61440}, {16, 0}, {65536, 70001}, {150000, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.displaySize << " " << c.pointerSize);
    std::filesystem::remove(scratch / "log");
    std::string display = Bytes(c.displaySize, 1), pointer = Bytes(c.pointerSize, 2);
    WriteFile("KVCONFIG.FIL", Config("drivers\\ega.scn", "MOUSE.DRV"));
    std::filesystem::create_directories(scratch / "DRIVERS");
    WriteFile("DRIVERS/EGA.SCN", display);
    WriteFile("MOUSE.DRV", pointer);
    ProgramRun run = Launch();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(runs.size(), 1u);
    uint32_t displayParagraphs = static_cast<uint32_t>(c.displaySize / 16 + 1);
    uint32_t pointerParagraphs = static_cast<uint32_t>(c.pointerSize / 16 + 1);
    EXPECT_NE(runs[0]["display"].find(":" + std::to_string(displayParagraphs) + ":" +
                                      BlockHash(display, displayParagraphs) + ":"),
              std::string::npos)
        << runs[0]["display"];
    EXPECT_NE(runs[0]["pointer"].find(":" + std::to_string(pointerParagraphs) + ":" +
                                      BlockHash(pointer, pointerParagraphs) + ":"),
              std::string::npos)
        << runs[0]["pointer"];
    EXPECT_EQ(runs[0]["argv0"], "KVMAIN.EXE");
    EXPECT_EQ(runs[0]["fcb1"], std::string(32, '0'));
  }
}

// The end is found from the whole size, also past 64 KB, where the low 16
// bits of the size would point into the middle of the file.
TEST_F(LauncherRun, ConfigurationFileOfAnyLengthIsReadAtItsEnd) {
  for (size_t padding : {size_t{0}, size_t{70000}, size_t{65536 - 40}}) {
    SCOPED_TRACE(padding);
    std::filesystem::remove(scratch / "log");
    StandardDevices();
    WriteFile("KVCONFIG.FIL", std::string(padding, '#') + Config("EGA.SCN", "MOUSE.DRV"));
    ProgramRun run = Launch();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(runs.size(), 1u);
  }
}

TEST_F(LauncherRun, TheChildFindsLaunchBlockThroughTheSecondFcbArea) {
  StandardDevices();
  Launch();
  ASSERT_EQ(runs.size(), 1u);
  // The test child read the device segments through that word: its
  // first bytes are the files'.
  EXPECT_EQ(runs[0]["fcb2"].substr(4), std::string(28, '0'));
  EXPECT_TRUE(runs[0]["display"].ends_with(":4547412044524956")) << runs[0]["display"];
  EXPECT_TRUE(runs[0]["pointer"].ends_with(":4D4F555345204452")) << runs[0]["pointer"];
}

TEST_F(LauncherRun, CommandTailFromTheLaunchersOwnCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string count;
    std::string tail;
  };
  const Case cases[] = {
      {{}, "2", " $\\x0D"},
      {{" A B"}, "5", " $A B\\x0D"},
      {{"A", "B"}, "5", " $A B\\x0D"},
      {{"/D", "DRAWING.KV"}, "15", " $/D DRAWING.KV\\x0D"},
      // Own arguments beyond 124 characters are cut to the 126 of a tail.
      {{std::string(130, 'a')}, "126", " $" + std::string(124, 'a') + "\\x0D"},
  };
  StandardDevices();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::filesystem::remove(scratch / "log");
    Launch(c.args);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["count"], c.count);
    EXPECT_EQ(runs[0]["tail"], c.tail);
  }
}

TEST_F(LauncherRun, RunAgainKeepsTheTailAndRunOtherPassesItsArguments) {
  StandardDevices();
  Link("OTHER.EXE", KV_LAUNCH_CHILD);
  // An empty plan line leaves the flags as the last child wrote them.
  ProgramRun run =
      Launch({"X"}, {"again=1", "", "other=1 request=OTHER.EXE|abc", "", "again=0 other=0"});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(runs.size(), 5u);
  const std::string expected[][3] = {
      {"KVMAIN.EXE", "3", " $X\\x0D"}, {"KVMAIN.EXE", "3", " $X\\x0D"},
      {"KVMAIN.EXE", "3", " $X\\x0D"}, {"OTHER.EXE", "5", " $abc\\x0D"},
      {"KVMAIN.EXE", "2", " $\\x0D"},
  };
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i]["argv0"], expected[i][0]);
    EXPECT_EQ(runs[i]["count"], expected[i][1]);
    EXPECT_EQ(runs[i]["tail"], expected[i][2]);
    // Every child sees the same LaunchBlock and the same device blocks.
    EXPECT_EQ(runs[i]["fcb2"], runs[0]["fcb2"]);
    EXPECT_EQ(runs[i]["display"], runs[0]["display"]);
    // The child's prefix is freed when it ends, so each gets the same one.
    EXPECT_EQ(runs[i]["psp"], runs[0]["psp"]);
  }
}

// A child may write anywhere in the launcher's data. Whatever it leaves
// behind LaunchBlock, the next child still gets the tail, the two
// file-control-block areas and so the block's segment at 0x6C.
TEST_F(LauncherRun, EveryStartWritesItsDataAfresh) {
  StandardDevices();
  Link("OTHER.EXE", KV_LAUNCH_CHILD);
  // From the end of LaunchBlock to the end of the data segment.
  const std::string scribble = "fill=78:A8:";
  for (const char* byte : {"00", "FF", "A5"}) {
    SCOPED_TRACE(byte);
    std::filesystem::remove(scratch / "log");
    ProgramRun run = Launch({"X"}, {"again=1 " + scribble + byte,
                                    "again=1 other=1 request=OTHER.EXE|abc " + scribble + byte,
                                    scribble + byte, "again=0 other=0 " + scribble + byte});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(runs.size(), 4u);
    const char* tails[] = {" $X\\x0D", " $X\\x0D", " $abc\\x0D", " $\\x0D"};
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(runs[i]["run"], std::to_string(i));
      EXPECT_EQ(runs[i]["tail"], tails[i]);
      EXPECT_EQ(runs[i]["fcb1"], runs[0]["fcb1"]);
      EXPECT_EQ(runs[i]["fcb2"], runs[0]["fcb2"]);
      EXPECT_EQ(runs[i]["display"], runs[0]["display"]);
    }
  }
}

TEST_F(LauncherRun, OtherProgramPathMayEndInTheBlocksLastByte) {
  StandardDevices();
  // 0x53 + 3 + 33 characters puts the zero byte at 0x77.
  std::filesystem::create_directories(scratch / "CHILDREN/OTHERS/THE/ONE");
  std::filesystem::create_symlink(KV_LAUNCH_CHILD, scratch / "CHILDREN/OTHERS/THE/ONE/CHILD.EXE");
  Launch({}, {"again=1 other=1 request=CHILDREN\\OTHERS\\THE\\ONE\\CHILD.EXE|abc", "", "again=0"});
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1]["argv0"], "CHILDREN\\OTHERS\\THE\\ONE\\CHILD.EXE");
  EXPECT_EQ(runs[1]["tail"], " $abc\\x0D");
}

// A request that does not lie inside LaunchBlock is a failed start of the
// other program: KVMAIN.EXE runs next with the default tail.
TEST_F(LauncherRun, RequestsOutsideTheBlockAreFailedStarts) {
  StandardDevices();
  Link("OTHER.EXE", KV_LAUNCH_CHILD);
  struct Case {
    const char* what;
    std::string request;
    std::string err;
  };
  const std::string outside =
      "kvlauncher: LaunchBlock: the other program's name does not end inside it\n";
  const Case cases[] = {
      {"L reaches beyond the block", "poke=50:30", outside},
      {"L of 255", "poke=50:FF", outside},
      {"path without its zero byte in the block",
       "poke=50:00 poke=53:" + std::string(2 * (0x78 - 0x53), '4'), outside},
      {"path names nothing", "request=NOWHERE.EXE|abc",
       "kvlauncher: NOWHERE.EXE: No such file or directory\n"},
      {"path names a directory", "request=.|abc", "kvlauncher: .: Is a directory\n"},
      {"path names a file that is not executable", "request=plan|abc",
       "kvlauncher: plan: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(scratch / "log");
    ProgramRun run = Launch({"X"}, {"again=1 other=1 " + c.request, "again=0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1]["argv0"], "KVMAIN.EXE");
    EXPECT_EQ(runs[1]["tail"], " $\\x0D");
  }
}

// The first start that fails is the launcher's failure (status 1); a
// later one ends a session that ran (status 0). Each is named on standard
// error.
TEST_F(LauncherRun, FailedStartOfTheMainProgramEndsTheLauncher) {
  StandardDevices();
  std::string kvmain = (scratch / "KVMAIN.EXE").string();
  Link("OTHER.EXE", KV_LAUNCH_CHILD);
  struct Case {
    const char* what;
    std::vector<std::string> plan;
    size_t runs;
    int status;
  };
  const Case cases[] = {
      {"missing from the start", {}, 0, 1},
      {"gone after a run asking to run again", {"again=1 remove=" + kvmain}, 1, 0},
      {"gone after the other program ran",
       {"again=1 other=1 request=OTHER.EXE|abc", "again=1 other=1 remove=" + kvmain},
       2,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(scratch / "log");
    std::filesystem::remove(kvmain);
    withChild = !c.plan.empty();
    ProgramRun run = Launch({}, c.plan);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kvlauncher: KVMAIN.EXE: No such file or directory\n");
    EXPECT_EQ(runs.size(), c.runs);
  }
}

TEST_F(LauncherRun, AMainProgramThatCannotRunIsNamedWithTheReason) {
  StandardDevices();
  WriteFile("KVMAIN.EXE", "not a program");
  ProgramRun run = Launch();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kvlauncher: KVMAIN.EXE: Permission denied\n");
  chmod((scratch / "KVMAIN.EXE").c_str(), 0755);
  run = Launch();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kvlauncher: KVMAIN.EXE: Exec format error\n");
}

// A host program that knows nothing of the region gets the words of its
// command tail as arguments; the project's own children still read the
// tail from their prefix.
TEST_F(LauncherRun, AHostProgramGetsItsTailAsArguments) {
  StandardDevices();
  WriteFile(
      "args.sh",
      "#!/bin/sh\nprintf '%s' \"$#\"\nfor a in \"$@\"; do printf ' [%s]' \"$a\"; done\necho\n");
  chmod((scratch / "args.sh").c_str(), 0755);
  Link("KVMAIN.EXE", (scratch / "args.sh").string());
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{}, "0\n"},
      {{"DRAWING.KV"}, "1 [DRAWING.KV]\n"},
      {{"  /D", "two  blanks", "$x"}, "4 [/D] [two] [blanks] [$x]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ProgramRun run = Launch(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
  }
}

uint64_t Mask(std::initializer_list<int> signals) {
  uint64_t mask = 0;
  for (int sig : signals) mask |= uint64_t{1} << (sig - 1);
  return mask;
}

// SigBlk and SigIgn of a status file such as /proc/self/status.
std::map<std::string, uint64_t> SignalMasks(const std::string& status) {
  std::map<std::string, uint64_t> masks;
  for (const std::string& line : Lines(status)) {
    for (const char* name : {"SigBlk", "SigIgn"}) {
      if (line.starts_with(std::string(name) + ":")) {
        masks[name] = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
      }
    }
  }
  return masks;
}

// The launcher ignores Ctrl+C, Ctrl+\\, a closed pipe and the file size
// limit signal, and blocks every signal while it starts a child; the child
// gets each signal as the launcher's caller left it, ignored (nohup, a
// background job) or at its default, and none blocked.
// grep reads the child's own status, as a shell would reset its mask first.
TEST_F(LauncherRun, AChildGetsTheSignalsAsTheCallerLeftThem) {
  StandardDevices();
  Link("KVMAIN.EXE", std::filesystem::exists("/usr/bin/grep") ? "/usr/bin/grep" : "/bin/grep");
  const std::initializer_list<int> cases[] = {
      {},
      {SIGHUP},           // nohup
      {SIGINT, SIGQUIT},  // a background job of a shell without job control
      {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGCHLD, SIGTERM, SIGHUP, SIGUSR1},
  };
  for (std::initializer_list<int> ignored : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(ignored)));
    ProgramRun run = Launch({"-E", "^Sig(Blk|Ign)", "/proc/self/status"}, {}, [ignored] {
      for (int sig = 1; sig < 32; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP) std::signal(sig, SIG_DFL);
      }
      for (int sig : ignored) std::signal(sig, SIG_IGN);
    });
    EXPECT_EQ(run.status, 0);
    std::map<std::string, uint64_t> masks = SignalMasks(run.out);
    ASSERT_EQ(masks.size(), 2u) << run.out;
    EXPECT_EQ(masks["SigBlk"], 0u);
    // The classic signals, which the caller's hook set one by one.
    EXPECT_EQ(masks["SigIgn"] & 0xFFFFFFFFu, Mask(ignored)) << std::hex << masks["SigIgn"];
  }
}

// A child ended by a signal ends the loop: nothing more is started, and the
// status is 128 + that signal, whichever run it was.
TEST_F(LauncherRun, AChildEndedByASignalEndsTheLoop) {
  StandardDevices();
  struct Case {
    std::vector<std::string> plan;
    size_t runs;
    int status;
  };
  const Case cases[] = {
      {{"again=1 die=2"}, 1, 130},
      {{"again=1 die=9"}, 1, 137},
      {{"again=1", "again=1 die=15"}, 2, 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.plan));
    std::filesystem::remove(scratch / "log");
    ProgramRun run = Launch({}, c.plan);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(runs.size(), c.runs);
    EXPECT_EQ(run.err, "");
  }
}

// TERM or HUP sent to the launcher while a child runs reaches the child as
// well; then the launcher ends by it, starting nothing more.
TEST_F(LauncherRun, TermAndHupReachTheChild) {
  StandardDevices();
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove(scratch / "log");
    ProgramRun run = Launch({}, {"again=1 signal-parent=" + std::to_string(sig)});
    EXPECT_EQ(run.signal, sig);
    ASSERT_EQ(runs.size(), 2u) << "the child's first run and what it got";
    EXPECT_EQ(runs[1]["got"], std::to_string(sig));
  }
}

TEST_F(LauncherRun, TheOtherProgramMayBeAHostCommand) {
  StandardDevices();
  ProgramRun run = Launch({"X"}, {"again=1 other=1 request=C:\\BIN\\ECHO|hello++world", "again=0"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "hello world\n");
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(runs.size(), 2u);
  // The launch child reads its tail from the prefix, whatever its arguments.
  EXPECT_EQ(runs[0]["tail"], " $X\\x0D");
  EXPECT_EQ(runs[1]["tail"], " $\\x0D");
}

TEST_F(LauncherRun, DemoChildRunsAsThePlanSays) {
  StandardDevices();
  Link("KVMAIN.EXE", KV_KVMAIN_DEMO);
  Link("OTHER.EXE", KV_LAUNCH_CHILD);
  WriteFile("demo-plan", "again\nother OTHER.EXE one two\nend\n");
  ProgramRun run = Run(KV_LAUNCHER, {"DRAWING"},
                       {{"KVMAIN_DEMO_PLAN", (scratch / "demo-plan").string()},
                        {"KVMAIN_DEMO_LOG", (scratch / "demo-log").string()},
                        {"LAUNCH_CHILD_LOG", (scratch / "log").string()}});
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> demo = Lines(ReadFile("demo-log"));
  ASSERT_EQ(demo.size(), 3u);
  EXPECT_NE(demo[0].find("run=1 "), std::string::npos) << demo[0];
  EXPECT_NE(demo[0].find("tail=\" $DRAWING\""), std::string::npos) << demo[0];
  EXPECT_NE(demo[0].find("block=16 first=4547412044524956 "), std::string::npos) << demo[0];
  EXPECT_NE(demo[0].find("answer=again"), std::string::npos) << demo[0];
  EXPECT_NE(demo[1].find("tail=\" $DRAWING\""), std::string::npos) << demo[1];
  EXPECT_NE(demo[1].find("answer=other OTHER.EXE one two"), std::string::npos) << demo[1];
  EXPECT_NE(demo[2].find("run=3 "), std::string::npos) << demo[2];
  EXPECT_NE(demo[2].find("tail=\" $\""), std::string::npos) << demo[2];
  EXPECT_NE(demo[2].find("answer=end"), std::string::npos) << demo[2];
  std::vector<std::string> other = Lines(ReadFile("log"));
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(Fields(other[0])["tail"], " $one two\\x0D");
}

}  // namespace
