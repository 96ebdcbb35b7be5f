// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// kvconfig --check: each line that does not read, the older format, the two
// "$" lines the launcher looks for at the end and the driver files they
// name, on the broken files of the settings reader tests.
#include "config/commandline/check.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/commandline/commands.h"
#include "config/core/usage.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "tests/support/golden_file.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

class CheckTest : public ScreenTest {};

// The line of the file that holds a field.
size_t LineOf(const std::string& name) {
  // The walk needs a record to go through; a default one will do, since only the line numbers are
  // wanted and no value is read from it.
  Settings s;
  // Stays 0 when no field has the name. Named() subtracts 1 from the result without a test, so it
  // may only ask for names the layout has.
  size_t number = 0;
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      if (v.name == name) number = static_cast<size_t>(line.number);
    }
    // Returning false ends the walk, so it goes no further than the line on which the field was
    // found.
    return number == 0;
  });
  return number;
}

// The golden file naming drivers, in the fields and in the two launcher
// lines as a save writes them; `tail` names other ones in the launcher lines.
std::string Named(std::string bytes, const std::string& display, const std::string& pointer,
                  const std::string& tail = {}) {
  std::vector<std::string> lines = SplitLines(bytes);
  // LineOf() counts from 1 and the vector from 0, so line n of the file is lines[n - 1]. Both
  // names are replaced as whole lines.
  lines[LineOf("displayDriver") - 1] = display;
  lines[LineOf("pointerDriverFile") - 1] = pointer;
  bytes = JoinLines(lines);
  // The end that the golden file must have: two launcher lines with no name, 6 bytes together. The
  // replacement below goes by length alone and does not look at what it overwrites, so a golden
  // file with another end would be spoilt here without a word.
  const std::string bare = "$\r\n$\r\n";
  // `tail` reaches only the first "$" line; the second one names `pointer` in either case.
  // Named(b, "COL640.SCN", "MOUSE.PTR", "MOUSE.PTR") therefore ends in "$MOUSE.PTR" twice while
  // the fields still say COL640.SCN and MOUSE.PTR.
  bytes.replace(bytes.size() - bare.size(), bare.size(),
                "$" + (tail.empty() ? display : tail) + "\r\n$" + pointer + "\r\n");
  return bytes;
}

// One KVCONFIG.FIL with the drivers beside it and the whole report expected. The report is
// compared as one string, so the order of its lines counts as much as their words.
struct CheckCase {
  const char* what;
  std::string file;
  // Each is written with the 3 bytes "drv", which is where the "3 bytes" in the expected reports
  // comes from.
  std::vector<std::string> drivers;  // files put beside it
  std::string report;
  bool passed;
};

TEST_F(CheckTest, ReportsEachFinding) {
  const std::string named = Named(Golden(), "COL640.SCN", "MOUSE.PTR");
  std::vector<std::string> older = SplitLines(named);
  older.resize(71);
  older.push_back("$COL640.SCN");
  older.push_back("$MOUSE.PTR");
  const std::string scanned = "the launcher finds both \"$\" lines in the last 80 bytes\n";
  // The settings name MOUSE.PTR while the file on disk is mouse.ptr. The report gives the name as
  // written first and then the path as found, so this text also holds the check to finding a
  // driver whatever the case of its letters.
  const std::string both = "display driver file \"COL640.SCN\": " + scratch.string() +
                           "/COL640.SCN, 3 bytes\n"
                           "pointer device driver file \"MOUSE.PTR\": " +
                           scratch.string() + "/mouse.ptr, 3 bytes\n";
  // A case passes only if the file reads, the launcher's two lines are found, they agree with the
  // fields and both drivers exist. The rows break one of these at a time where they can: in the
  // torn end, for instance, each line reads and each named file is there, and the disagreement
  // alone makes it fail.
  const CheckCase cases[] = {
      {"whole, both drivers there",
       named,
       {"COL640.SCN", "mouse.ptr"},
       "every line reads\n" + scanned + both,
       true},
      {"launcher lines that name other drivers than the fields: a torn end",
       Named(Golden(), "COL640.SCN", "MOUSE.PTR", "MOUSE.PTR"),
       {"COL640.SCN", "mouse.ptr"},
       "every line reads\n" + scanned + "display driver file \"MOUSE.PTR\": " + scratch.string() +
           "/mouse.ptr, 3 bytes\n" +
           "pointer device driver file \"MOUSE.PTR\": " + scratch.string() +
           "/mouse.ptr, 3 bytes\n"
           "the \"$\" lines name \"MOUSE.PTR\" and \"MOUSE.PTR\", the fields \"COL640.SCN\" and "
           "\"MOUSE.PTR\": the file's end is left from an earlier save (the next save writes it "
           "whole)\n",
       false},
      {"a driver missing",
       named,
       {"COL640.SCN"},
       "every line reads\n" + scanned + "display driver file \"COL640.SCN\": " + scratch.string() +
           "/COL640.SCN, 3 bytes\n" + "pointer device driver file \"MOUSE.PTR\": not found\n",
       false},
      {"the launcher lines of a file as saved without drivers",
       Golden(),
       {},
       "every line reads\n" + scanned + "display driver file \"\": no name\n" +
           "pointer device driver file \"\": no name\n",
       false},
      {"a number out of range, and a word where a number stands",
       Named(GoldenWith({{8, "256 1"}, {9, "10 x"}}), "COL640.SCN", "MOUSE.PTR"),
       {"COL640.SCN", "mouse.ptr"},
       "line 8: lineColor: expected a whole number from 0 to 255, found \"256\"\n"
       "line 9: symColor: expected a whole number from 0 to 255, found \"x\"\n" +
           scanned + both,
       false},
      {"a boolean that is none, and a text line missing",
       [] {
         std::vector<std::string> lines = SplitLines(Golden());
         lines[9] = "YES";
         lines.resize(20);
         return JoinLines(lines);
       }(),
       {},
       "line 10: referencePoints: expected TRUE or FALSE, found \"YES\"\n"
       "line 21: auxNumbers2[1]: the file ends before it\n"
       "the launcher finds no two \"$\" lines in the last 80 bytes\n",
       false},
      {"the older format",
       JoinLines(older),
       {"COL640.SCN", "mouse.ptr"},
       "older format: the file ends after the display options; the fill, border, dither, "
       "light source, palette and printer name take their defaults\n"
       "every line reads\n" +
           scanned + both,
       true},
      {"beyond the program's limit: the launcher still reads its end",
       std::string(kSettingsFileLimit, 'x') + named,
       {"COL640.SCN", "mouse.ptr"},
       "KVCONFIG.FIL: more than " + std::to_string(kSettingsFileLimit) +
           " bytes, which the program does not read: it starts from the defaults\n" + scanned +
           both,
       false},
      {"an empty file",
       "",
       {},
       "line 1: metric: the file ends before it\n"
       "the launcher finds no two \"$\" lines in the last 80 bytes\n",
       false},
      {"LF line ends read as CR LF; the launcher needs CR",
       [&] {
         std::string lf;
         for (char c : named) {
           // Dropping each CR leaves the fields readable, but the "$" lines are no longer found.
           // With no launcher lines there are no driver names to look up, so the expected report
           // has no driver lines although both files are there.
           if (c != '\r') lf += c;
         }
         return lf;
       }(),
       {"COL640.SCN", "mouse.ptr"},
       "every line reads\nthe launcher finds no two \"$\" lines in the last 80 bytes\n",
       false},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture and one scratch directory, so what the last case left must go
    // before the next file is written.
    StartNextCase();
    // Both spellings of the pointer driver are removed, since the directory may tell them apart. A
    // driver left by an earlier case would make "a driver missing" pass its check. Removing a name
    // that does not exist is no error.
    for (const char* name : {"COL640.SCN", "MOUSE.PTR", "mouse.ptr"}) std::filesystem::remove(name);
    WriteFile("KVCONFIG.FIL", c.file);
    for (const std::string& driver : c.drivers) WriteFile(driver, "drv");
    CheckResult result = CheckConfiguration(platform.drives);
    EXPECT_EQ(result.report, c.report);
    EXPECT_EQ(result.passed, c.passed);
  }
}

// A driver name that leads to something the launcher will not load.
TEST_F(CheckTest, ADriverThatIsNoFileIsSaidSo) {
  WriteFile("KVCONFIG.FIL", Named(Golden(), "COL640.SCN", "MOUSE.PTR"));
  std::filesystem::create_directory("COL640.SCN");
  // A FIFO that nobody writes to blocks an ordinary open for reading. The check has to look at the
  // kind of the file first, or this test would hang and not merely fail.
  ASSERT_EQ(mkfifo("MOUSE.PTR", 0666), 0);
  CheckResult result = CheckConfiguration(platform.drives);
  const std::string notFiles = "display driver file \"COL640.SCN\": " + scratch.string() +
                               "/COL640.SCN is not a file\n"
                               "pointer device driver file \"MOUSE.PTR\": " +
                               scratch.string() + "/MOUSE.PTR is not a file\n";
  // Only the end is compared; the lines before it are covered by the cases above.
  EXPECT_TRUE(result.report.ends_with(notFiles)) << result.report;
  EXPECT_FALSE(result.passed);
}

TEST_F(CheckTest, ExitStatusIsZeroOnlyWhenWholeAndBothDriversAreFound) {
  // The closing nullptr is not counted: the call below passes 2.
  const char* argv[] = {"config", "--check", nullptr};
  auto run = [&] {
    ::testing::internal::CaptureStdout();
    // The status is an optional, and an empty one equals neither 0 nor 1, so a command line that
    // was not taken up fails the expectations too.
    std::optional<int> status =
        RunConfigCommand(platform, 2, const_cast<char**>(argv), ConfigUsage());
    ::testing::internal::GetCapturedStdout();
    // The capture has ended by now. googletest allows one capture of a stream at a time, so a run
    // that left it open would break the next one.
    return status;
  };
  EXPECT_EQ(run(), 1);  // no file
  WriteFile("KVCONFIG.FIL", Named(Golden(), "A.SCN", "B.PTR"));
  // The file now reads whole and its two names are in place, so it is the absent drivers alone
  // that keep the status at 1.
  EXPECT_EQ(run(), 1);
  WriteFile("A.SCN", "a");
  WriteFile("B.PTR", "b");
  EXPECT_EQ(run(), 0);
}

}  // namespace

}  // namespace config
