// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// `launcher --check` in a scratch directory: what it finds, line by line,
// and that it starts nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/launcher/scratch.h"

namespace {

// Builds a configuration of ten filler lines followed by the display and pointer driver names,
// each on its own "$" line. The launcher looks for these two lines in the last 80 bytes, so the
// names must stay short: "drivers\ega.scn" and "MOUSE.DRV" take 18 + 12 = 30 bytes. An empty name
// still leaves its "$" line in place.
std::string Config(const std::string& display, const std::string& pointer) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "FALSE            { SOME LINE }\r\n";
  return text + "$" + display + "\r\n$" + pointer + "\r\n";
}

// All of conventional memory is one free block of 40703 paragraphs; the
// launcher's prefix and data segment take 17 and 19 of them with their
// control blocks, each device file its paragraphs and one more.
std::string MemoryLeft(std::initializer_list<uint64_t> loaded) {
  // 40667 paragraphs remain before any driver. Loading 3841 and 1 takes 3842 + 2 more, which
  // leaves 36823 paragraphs or 589168 bytes. The arithmetic is unsigned, so the list must fit in
  // that space or the result wraps.
  uint64_t left = 40703 - 17 - 19;
  for (uint64_t paragraphs : loaded) left -= paragraphs + 1;
  return "memory left: " + std::to_string(left) + " paragraphs (" + std::to_string(left * 16) +
         " bytes)";
}

// Runs the real launcher on a scratch directory that Files refills for each case. Check names a
// log file inside that directory, to which the test child appends when it runs, so a missing log
// shows that the child was not started.
class LauncherCheck : public ScratchTest {
 protected:
  // The output with the scratch directory written as "@".
  ProgramRun Check(const std::vector<std::string>& tail = {}) {
    std::vector<std::string> args{"--check"};
    args.insert(args.end(), tail.begin(), tail.end());
    ProgramRun run = Run(KV_LAUNCHER, args, {{"LAUNCH_CHILD_LOG", (scratch / "log").string()}});
    std::string dir = scratch.string();
    // Ends because "@" does not contain the directory's path, so each pass removes one occurrence.
    // Standard error is left as it is.
    for (size_t at; (at = run.out.find(dir)) != std::string::npos;)
      run.out.replace(at, dir.size(), "@");
    return run;
  }
  void Files(const std::map<std::string, std::string>& files) {
    // Clears everything, the child's log included, so that no case sees files or a log from the
    // one before.
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
      std::filesystem::remove_all(entry.path());
    }
    std::filesystem::create_directories(scratch / "DRIVERS");
    for (const auto& [name, bytes] : files) {
      // An empty entry stands for the test child, which is linked in as a runnable program. Any
      // other content is written as a plain file without execute permission, which the "not
      // executable" case depends on.
      if (name == "KVMAIN.EXE" && bytes.empty()) {
        Link(name, KV_LAUNCH_CHILD);
      } else {
        WriteFile(name, bytes);
      }
    }
  }
};

TEST_F(LauncherCheck, SaysWhatAStartWouldDoAndStartsNothing) {
  // Lower case and a backslash on purpose: the launcher has to find DRIVERS/EGA.SCN from this
  // spelling.
  const std::string config = Config("drivers\\ega.scn", "MOUSE.DRV");
  // The paragraph count is the size divided by 16, rounded down, plus one: 61440 bytes give 3841,
  // 1 byte gives 1 and 700000 bytes give 43751.
  const std::string display = std::string(61440, 'e');
  const std::string ready = "ready: a start loads both files and runs KVMAIN.EXE\n";
  const std::string notReady = "not ready: a start would end with an error\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // KVMAIN.EXE empty: the test child
    int status;
    std::string out;
  };
  // Only the first case is ready; the others each have one obstacle, and the report still goes on
  // to the command tail and KVMAIN.EXE. Without a usable configuration the driver and memory lines
  // are left out. In the older format case the file has 94 bytes, and its last 80 hold a single
  // "$" line. A driver marked "not loaded" takes nothing from the memory left.
  const Case cases[] = {
      {"everything in place",
       {{"KVCONFIG.FIL", config},
        {"DRIVERS/EGA.SCN", display},
        {"MOUSE.DRV", "M"},
        {"KVMAIN.EXE", ""}},
       0,
       "KVCONFIG.FIL: @/KVCONFIG.FIL\n"
       "display driver: drivers\\ega.scn -> @/DRIVERS/EGA.SCN, 61440 bytes, 3841 paragraphs\n"
       "pointer driver: MOUSE.DRV -> @/MOUSE.DRV, 1 bytes, 1 paragraphs\n" +
           MemoryLeft({3841, 1}) +
           "\ncommand tail: \" $\"\nKVMAIN.EXE: @/KVMAIN.EXE, executable\n" + ready},
      {"no KVMAIN.EXE",
       {{"KVCONFIG.FIL", config}, {"DRIVERS/EGA.SCN", display}, {"MOUSE.DRV", "M"}},
       1,
       "KVCONFIG.FIL: @/KVCONFIG.FIL\n"
       "display driver: drivers\\ega.scn -> @/DRIVERS/EGA.SCN, 61440 bytes, 3841 paragraphs\n"
       "pointer driver: MOUSE.DRV -> @/MOUSE.DRV, 1 bytes, 1 paragraphs\n" +
           MemoryLeft({3841, 1}) +
           "\ncommand tail: \" $\"\nKVMAIN.EXE: No such file or directory\n" + notReady},
      {"KVMAIN.EXE not executable",
       {{"KVCONFIG.FIL", config},
        {"DRIVERS/EGA.SCN", display},
        {"MOUSE.DRV", "M"},
        {"KVMAIN.EXE", "text"}},
       1,
       "KVCONFIG.FIL: @/KVCONFIG.FIL\n"
       "display driver: drivers\\ega.scn -> @/DRIVERS/EGA.SCN, 61440 bytes, 3841 paragraphs\n"
       "pointer driver: MOUSE.DRV -> @/MOUSE.DRV, 1 bytes, 1 paragraphs\n" +
           MemoryLeft({3841, 1}) +
           "\ncommand tail: \" $\"\nKVMAIN.EXE: @/KVMAIN.EXE: Permission denied\n" + notReady},
      {"no configuration file",
       {{"KVMAIN.EXE", ""}},
       1,
       "KVCONFIG.FIL: No such file or directory\ncommand tail: \" $\"\n"
       "KVMAIN.EXE: @/KVMAIN.EXE, executable\n" +
           notReady},
      {"older format",
       {{"KVCONFIG.FIL", std::string(80, '#') + "\r\n$MOUSE.DRV\r\n"}, {"KVMAIN.EXE", ""}},
       1,
       "KVCONFIG.FIL: @/KVCONFIG.FIL: older format, no two \"$\" lines in its last 80 bytes\n"
       "command tail: \" $\"\nKVMAIN.EXE: @/KVMAIN.EXE, executable\n" +
           notReady},
      // The pointer driver is still looked at, though a start would stop
      // before it.
      {"display driver missing",
       {{"KVCONFIG.FIL", config}, {"MOUSE.DRV", "M"}, {"KVMAIN.EXE", ""}},
       1,
       "KVCONFIG.FIL: @/KVCONFIG.FIL\n"
       "display driver: drivers\\ega.scn: No such file or directory\n"
       "pointer driver: MOUSE.DRV -> @/MOUSE.DRV, 1 bytes, 1 paragraphs, not loaded\n" +
           MemoryLeft({}) + "\ncommand tail: \" $\"\nKVMAIN.EXE: @/KVMAIN.EXE, executable\n" +
           notReady},
      {"display driver larger than conventional memory",
       {{"KVCONFIG.FIL", config},
        {"DRIVERS/EGA.SCN", std::string(700000, 'e')},
        {"MOUSE.DRV", "M"},
        {"KVMAIN.EXE", ""}},
       1,
       "KVCONFIG.FIL: @/KVCONFIG.FIL\n"
       "display driver: drivers\\ega.scn -> @/DRIVERS/EGA.SCN, 700000 bytes, 43751 paragraphs: "
       "more than the 40667 paragraphs of the largest free block\n"
       "pointer driver: MOUSE.DRV -> @/MOUSE.DRV, 1 bytes, 1 paragraphs, not loaded\n" +
           MemoryLeft({}) + "\ncommand tail: \" $\"\nKVMAIN.EXE: @/KVMAIN.EXE, executable\n" +
           notReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files(c.files);
    ProgramRun run = Check();
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(scratch / "log")) << "KVMAIN.EXE was started";
  }
}

// The tail is reported even without a configuration file. The leading blanks of the first argument
// are dropped after the "$", and the arguments are joined by one blank.
TEST_F(LauncherCheck, ShowsTheTailTheFirstStartWouldGet) {
  Files({{"KVMAIN.EXE", ""}});
  ProgramRun run = Check({"  /D", "DRAWING.KV"});
  EXPECT_NE(run.out.find("command tail: \" $/D DRAWING.KV\"\n"), std::string::npos) << run.out;
  // A name with control bytes is shown escaped.
  Files({{"KVCONFIG.FIL", Config("EGA\x1B[2J.SCN", "M")}});
  run = Check();
  // The escape byte must come out as the four characters \x1B; sent raw, the sequence would clear
  // the terminal showing the report.
  EXPECT_NE(run.out.find("display driver: EGA\\x1B[2J.SCN: No such file or directory\n"),
            std::string::npos)
      << run.out;
}

// What --check says of KVMAIN.EXE is what a start then says on standard
// error, for every kind of file this machine cannot run.
TEST_F(LauncherCheck, AgreesWithAStartAboutKvmain) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string reason;  // empty: it runs
  };
  // The returned function keeps only a view of the bytes, so they must outlive the table. String
  // literals do; a temporary std::string would not.
  auto program = [this](std::string_view bytes) {
    return [this, bytes] {
      WriteFile("KVMAIN.EXE", bytes);
      // Without the execute bit each of these files would fail with "Permission denied" before its
      // content mattered.
      chmod((scratch / "KVMAIN.EXE").c_str(), 0755);
    };
  };
  // The DOS header is given with its length, 8, because its zero bytes would otherwise cut it
  // short. The missing interpreter yields "No such file or directory" although KVMAIN.EXE itself
  // exists.
  const Case cases[] = {
      {"a DOS program", program(std::string_view("MZ\x90\0\3\0\0\0", 8)), "Exec format error"},
      {"a script without #!", program("echo hello\n"), "Exec format error"},
      {"a script whose interpreter is missing", program("#!/no/such/sh\n"),
       "No such file or directory"},
      {"a link round in a loop",
       [this] { ASSERT_EQ(symlink("KVMAIN.EXE", (scratch / "KVMAIN.EXE").c_str()), 0); },
       "Too many levels of symbolic links"},
      {"a script", program("#!/bin/sh\nexit 0\n"), ""},
      {"a host program", [this] { Link("KVMAIN.EXE", KV_LAUNCH_CHILD); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // KVMAIN.EXE is left out here and the directory emptied, so that make can create it; symlink
    // fails if the name is already taken.
    Files({{"KVCONFIG.FIL", Config("EGA.SCN", "MOUSE.DRV")}, {"EGA.SCN", "E"}, {"MOUSE.DRV", "M"}});
    c.make();
    ProgramRun check = Check();
    // A real start in the same directory, straight after the check, so both judge the same file.
    ProgramRun start = Run(KV_LAUNCHER, {});
    if (c.reason.empty()) {
      EXPECT_EQ(check.status, 0) << check.out;
      EXPECT_EQ(start.err, "");
      EXPECT_EQ(start.status, 0);
    } else {
      EXPECT_EQ(check.status, 1);
      // The search text runs into the verdict line, so the reason must end the last line before
      // "not ready".
      EXPECT_NE(check.out.find(": " + c.reason + "\nnot ready"), std::string::npos) << check.out;
      EXPECT_EQ(start.err, "kvlauncher: KVMAIN.EXE: " + c.reason + "\n");
      EXPECT_EQ(start.status, 1);
    }
  }
}

TEST_F(LauncherCheck, NamesTheDriversAConfigurationLacks) {
  // Both "$" lines are present but empty, so the file counts as the current format and the
  // complaint is about the names.
  Files({{"KVCONFIG.FIL", Config("", "")}, {"KVMAIN.EXE", ""}});
  ProgramRun run = Check();
  EXPECT_EQ(run.status, 1);
  // One string covers both lines, which also fixes their order and allows nothing between them.
  EXPECT_NE(run.out.find("display driver: no display driver is configured; choose one in "
                         "kvconfig, choice 1\npointer driver: no pointer driver is configured; "
                         "choose one in kvconfig, choice 2\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
