// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// kvconfig --set: each kind of field, the limits, a refused value, the devices
// by name; the file written is byte for byte the file the screens save for
// the same choices.
#include "config/commandline/set.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/commandline/commands.h"
#include "config/commandline/set_devices.h"
#include "config/core/exit_screen.h"
#include "config/core/usage.h"
#include "config/devices/device_screens.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings_file.h"
#include "tests/support/golden_file.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// One screen run with its keys.
struct Step {
  // `screen` is the function that runs the screen and `keys` is all that is typed into it. The
  // script has to be used up exactly: ScreensSave() fails a step that leaves keys over.
  void (*screen)(ConfigSession&);
  std::string keys;
};

// The two halves must express the same choices, since the files they lead to are compared byte for
// byte.
struct SetCase {
  const char* what;
  std::vector<std::string> pairs;
  std::vector<Step> steps;  // the same choices on the screens
};

class SetTest : public ScreenTest {
 protected:
  void SetUp() override {
    // This SetUp takes the place of the base's, so the base's has to be called, and before
    // anything uses the scratch directory.
    ScreenTest::SetUp();
    // The demo package's lists and driver files, as the screens read them.
    for (const auto& entry : std::filesystem::directory_iterator(KV_SOURCE_DIR "/demo")) {
      // The test message file stays: the screens show message numbers.
      if (entry.is_regular_file() && entry.path().filename() != "MSGKVCON") {
        // Without overwrite_existing, copy_file throws when the target is already there.
        std::filesystem::copy_file(entry.path(), scratch / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
  }
  // What the screens save: the file read as at the start, each screen run
  // with its keys, then the exit screen's Y.
  std::string ScreensSave(const std::vector<Step>& steps) {
    StartNextCase();
    WriteFile("KVCONFIG.FIL", Golden());
    // Reading the golden file again puts the fixture's own record back. Without it the choices of
    // the last case would still be in `settings` and go into this case's save.
    ReadSettingsFile(settings, textFile);
    for (const Step& step : steps) {
      // The keys are queued before the screen runs, as the screen takes its input from them.
      keys.Type(step.keys);
      EXPECT_TRUE(Run(step.screen)) << KeysShown(step.keys) << Dump();
      // Keys left over would be read by the next screen as its own first choices, so they are
      // reported here, at the step that caused them.
      EXPECT_EQ(keys.Left(), 0u) << KeysShown(step.keys);
    }
    keys.Type("y");
    EXPECT_TRUE(Run(ExitScreen));
    return ReadFile("KVCONFIG.FIL");
  }
  // Starts from the same golden file as ScreensSave(), but with a session of its own, so nothing
  // the screens left in the fixture's session can help the command. It writes over the file the
  // screens saved.
  SetOutcome SetSave(const std::vector<std::string>& pairs) {
    WriteFile("KVCONFIG.FIL", Golden());
    ConfigSession fresh(platform);
    return SetConfiguration(fresh, pairs);
  }
};

TEST_F(SetTest, WritesWhatTheScreensSave) {
  // A key script is the item's number followed by what is typed there. "12\r332\r43\r6\x1b" on the
  // units screen is item 1 with 2, item 3 with 32, item 4 with 3, the switch 6 and Esc. Ports are
  // counted from 1 on the screens and from 0 in the file: pointerPort=1 is typed as 2,
  // plotterPort=3 as 4. The bus mouse is different, since its pointerPort holds the interrupt, and
  // 5 is typed as 5.
  const SetCase cases[] = {
      {"whole numbers, a choice among values and switches",
       {"arcSides=20", "viewType=4", "videoMenu=false", "statusLine=False"},
       {{DisplayOptionsScreen,
         "720\r834"
         "2"
         "3\x1b"}}},
      {"a units type fills metric and the unit label",
       {"unitsType=2", "fractionValue=32", "decimalPrecision=3", "absoluteCoordinates=FALSE"},
       {{UnitsScreen, "12\r332\r43\r6\x1b"}}},
      {"turning one coordinate switch on turns the other off",
       {"deltaCoordinates=TRUE"},
       {{UnitsScreen, "7\x1b"}}},
      {"lengths in inches, at their bounds",
       {"gridSize=0.001", "tolerance=3000", "xLimit=30000", "yLimit=0", "screenXMax=20"},
       {{GridScreen, "10.001\r33000\r\x1b"},
        {DrawingLimitsScreen, "10\r230000\r\x1b"},
        {ScreenSizeScreen, "220\r3"}}},
      {"colours and the dither bytes",
       {"cursorColor=255", "ditherBlack=5", "ditherWhite=6"},
       {{ColourScreen, "1255\r4"}, {FillScreen, "45\r6\r\x1b"}}},
      {"a fill type S with its own colour, a border type whose colour follows",
       {"fillType=s", "fillColor=42", "borderType=W", "paletteOption=3", "lightSource=FALSE"},
       {{FillScreen, "2s42\r3W135\x1b"}}},
      {"a directory as the screen stores it",
       {"directoryPath2=c:\\kv\\draw"},
       {{DirectoryScreen, "2c:\\kv\\draw\r\x1b"}}},
      {"command codes",
       {"pointerButtons[3]=zz", "functionKeys[10]=F1"},
       {{PointerButtonScreen, "3\rzz17\r"}, {FunctionKeyScreen, "10\rF111\r"}}},
      {"a serial code the serial port screen builds",
       {"pointerSerialParams=243"},
       {{SerialPortScreen, "16212y"}}},
      {"a display driver by its file name, in any case",
       {"displayDriver=col640.scn"},
       {{PickDisplayDriver, "3\r"}}},
      {"a pointer device with its port",
       {"pointerName=two-button serial mouse", "pointerPort=1"},
       {{PickPointerDevice, "2\r2"}}},
      {"a tablet: variant, port, and the scale offered when the list's is out of bounds",
       {"pointerName=Large tablet, 18 x 12 in", "pointerVariantName=Four-button cursor",
        "pointerPort=2"},
       {{PickPointerDevice, "11\r2\r3\r"}}},
      {"a tablet's scale typed",
       {"pointerName=Small tablet, 12 x 12 in", "pointerPort=0", "pointerScale=12"},
       {{PickPointerDevice, "10\r\r112\r"}}},
      {"a card with its port address and interrupt",
       {"pointerName=Bus mouse, high resolution", "pointerVariantName=three buttons",
        "pointerSerialParams=3", "pointerPort=5"},
       {{PickPointerDevice, "8\r2\r35\r"}}},
      {"a plotter with its port",
       {"plotterName=A4 pen plotter, 6 pens", "plotterPort=3"},
       {{PickPlotter, "2\r4"}}},
      {"a printer by its file name with a mode",
       {"printerName=DOTMATRX.HCO", "printerMode=Draft, 60 x 72 dpi"},
       {{PickPrinter, "1\r1\r"}}},
      {"a printer by its name, with one mode",
       {"printerName=thermal printer, narrow paper"},
       {{PickPrinter, "3\r"}}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The screens' file is taken into a string first, because SetSave() writes to the same name.
    std::string screens = ScreensSave(c.steps);
    SetOutcome outcome = SetSave(c.pairs);
    EXPECT_EQ(outcome.status, 0) << outcome.message;
    std::string set = ReadFile("KVCONFIG.FIL");
    // Without this a case in which neither way changed anything would pass, two untouched golden
    // files being equal.
    EXPECT_NE(set, Golden());
    EXPECT_EQ(set, screens);
  }
}

// `message` is without the closing "; nothing written", which the tests look for separately.
struct RefusedCase {
  std::vector<std::string> pairs;
  std::string message;
};

TEST_F(SetTest, ARefusedValueLeavesTheFileAsItWas) {
  const RefusedCase cases[] = {
      {{"arcSides=20", "arcSides=2"}, "arcSides=2: arcSides is given twice"},
      {{"arcSides=20", "viewType=5"},
       "viewType=5: takes one of 1, 2, 4 (or the screen's line 1 to 3)"},
      {{"arcSides=101"}, "arcSides=101: takes a whole number from 3 to 100"},
      {{"arcSides=0x10"}, "arcSides=0x10: takes a whole number from 3 to 100"},
      {{"xLimit=30000.5"}, "xLimit=30000.5: takes inches from 0 to 30000"},
      {{"gridSize=0"}, "gridSize=0: takes inches from 0.001 to 1000"},
      {{"gridSize=inf"}, "gridSize=inf: takes inches from 0.001 to 1000"},
      {{"snapGrid=yes"}, "snapGrid=yes: takes TRUE or FALSE"},
      {{"lineColor=256"}, "lineColor=256: takes a whole number from 0 to 255"},
      {{"fillColor=3"}, "fillColor: is chosen only for fill type S; fill type O has colour 15"},
      {{"fillType=X"}, "fillType=X: takes one of the letters B, O, S, W"},
      {{"pointerButtons[1]=A"},
       "pointerButtons[1]=A: takes two characters, neither a control character"},
      {{"directoryPath1=" + std::string(60, 'D')},
       "directoryPath1=" + std::string(60, 'D') +
           ": takes a path of at most 59 characters, or 60 ending in \\ or :"},
      {{"pointerSerialParams=1"},
       "pointerSerialParams=1: takes a code the serial port screen builds (baud rate, parity, "
       "stop bits and data bits added up)"},
      {{"metric=TRUE"}, "metric=TRUE: is not set on its own: it follows unitsType"},
      {{"pointerType=50"}, "pointerType=50: is not set on its own: it follows pointerName"},
      {{"textColor=3"}, "textColor=3: is not changed on any screen: it is kept as read"},
      {{"noSuchField=1"},
       "noSuchField=1: no field is named noSuchField (kvconfig --list names those --set takes)"},
      {{"pointerName=Two-button serial mouse"},
       "pointerPort: the pointer device Two-button serial mouse asks for its port: give "
       "pointerPort too"},
      {{"pointerName=Two-button serial mouse", "pointerPort=2"},
       "pointerPort=2: is not a port the pointer device's question takes (from 0 to 1)"},
      {{"pointerName=Bus mouse on interface card", "pointerSerialParams=2", "pointerPort=6"},
       "pointerPort=6: is not a port the pointer device's question takes (one of the interrupts "
       "2, 3, 4, 5, 7, 10, 11, 12, 15)"},
      {{"pointerName=Two-button serial mouse", "pointerVariantName=Left", "pointerPort=0"},
       "pointerVariantName=Left: no variant of Two-button serial mouse is named so; there are: "
       "\"Standard\""},
      {{"plotterName=NO PLOTTER", "plotterPort=1"},
       "plotterPort=1: the plotter is asked for no port"},
      {{"plotterPort=2", "plotterSerialParams=243"},
       "plotterPort=2: the plotter is asked for no port"},
      {{"printerMode=Draft"},
       "printerMode=Draft: is chosen with its printer: give printerName too"},
      {{"printerName=DOTMATRX.HCO"},
       "printerMode: the printer DOTMATRX.HCO has modes to choose from: give printerMode too"},
      {{"displayDriver=VGA.SCN"},
       "displayDriver=VGA.SCN: no display driver file is named so; there are: "
       "\"COL320.SCN\", \"COL480.SCN\", \"COL640.SCN\", \"GREY480.SCN\", \"HIRES.SCN\", "
       "\"MONO.SCN\", \"MONO640.SCN\", \"PANEL.SCN\""},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.message);
    SetOutcome outcome = SetSave(c.pairs);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.message, c.message + "; nothing written");
    // The whole file is compared, so a pair that was applied before the refusal would show.
    EXPECT_EQ(ReadFile("KVCONFIG.FIL"), Golden());
  }
}

// Lines from..to (from 1) of text, each with its CR LF.
std::string LinesOf(const std::string& text, int from, int to) {
  size_t begin = 0;
  for (int line = 1; line < from; ++line) begin = text.find("\r\n", begin) + 2;
  size_t end = begin;
  for (int line = from; line <= to; ++line) end = text.find("\r\n", end) + 2;
  return text.substr(begin, end - begin);
}

TEST_F(SetTest, ANamePastTheEndOfAFullListIsSaidToBeSo) {
  // A list file announcing `announced` entries and holding `held`, each a
  // copy of the demo's entry at lines first..last named "<name> k".
  auto listFile = [&](const std::string& file, int first, int last, const std::string& name,
                      int announced, int held) {
    // The entry is cut from the demo's file before that file is written over below, so this works
    // once for each list file. The line numbers must enclose one whole entry, with the name on its
    // first line.
    const std::string entry = LinesOf(ReadFile(file), first, last);
    std::string text = std::to_string(announced) + " entries\r\n";
    for (int k = 1; k <= held; ++k) {
      // Only the first line is exchanged: the copy goes on from the CR LF that ended the old name.
      text += name + " " + std::to_string(k) + entry.substr(entry.find("\r\n"));
    }
    WriteFile(file, text);
  };
  // 60 display drivers after the demo's three COL*.SCN and before its
  // HIRES.SCN: the list ends at D66.SCN.
  for (int k = 10; k < 70; ++k) WriteFile("D" + std::to_string(k) + ".SCN", ReadFile("HIRES.SCN"));
  // More is announced than is there: 120 against 105. With a list of 100, Mouse 103 exists past
  // the end, while Mouse 106 is announced but found nowhere.
  listFile("MICE.PNS", 28, 53, "Mouse", 120, 105);
  // The other way round: 104 plotters stand in the file but only 102 are announced. Plotter 101 is
  // past the end of the list, and Plotter 104 lies beyond the announced count and so does not
  // exist for the command.
  listFile("PLOTTERS.XYD", 17, 31, "Plotter", 102, 104);
  // 100 printer drivers before the demo's four, with names of their own.
  const std::string thermal = ReadFile("THERMAL.HCO");
  for (int k = 0; k < 100; ++k) {
    // Two digits throughout, so that the file names A000.HCO to A099.HCO sort in the order of
    // their numbers and "Printer 99" is the hundredth entry.
    const std::string number = (k < 10 ? "0" : "") + std::to_string(k);
    // The first line of a printer driver file is the name it is listed under. Replacing it gives
    // each copy a name of its own and keeps the rest of the driver as it was.
    WriteFile("A0" + number + ".HCO", "Printer " + number + thermal.substr(thermal.find("\r\n")));
  }
  // A name the list has no room for gets another message than one that does not exist. For the
  // display drivers the demo's three COL*.SCN and D10 to D66 make 3 + 57 = 60 entries, so D67 to
  // D69 and the demo's later files, hires.scn among them, fall past the end.
  const RefusedCase cases[] = {
      {{"displayDriver=hires.scn"},
       "displayDriver=hires.scn: the list of display driver files is full (60 entries) and "
       "hires.scn is past its end"},
      {{"pointerName=mouse 103", "pointerPort=0"},
       "pointerName=mouse 103: the list of pointer devices of MICE.PNS is full (100 entries) and "
       "mouse 103 is past its end"},
      {{"plotterName=Plotter 101", "plotterPort=1"},
       "plotterName=Plotter 101: the list of plotters of PLOTTERS.XYD is full (100 entries) and "
       "Plotter 101 is past its end"},
      {{"printerName=THERMAL.HCO"},
       "printerName=THERMAL.HCO: the list of printer drivers is full (100 entries) and "
       "THERMAL.HCO is past its end"},
      {{"printerName=thermal printer, narrow paper"},
       "printerName=thermal printer, narrow paper: the list of printer drivers is full (100 "
       "entries) and thermal printer, narrow paper is past its end"},
      // Named nowhere: no such file, a mouse past the entries MICE.PNS holds
      // (it announces 120), a plotter PLOTTERS.XYD holds past the 102 it
      // announces.
      {{"displayDriver=NONE.SCN"}, "displayDriver=NONE.SCN: no display driver file is named so"},
      {{"pointerName=Mouse 106", "pointerPort=0"},
       "pointerName=Mouse 106: no pointer device of MICE.PNS is named so"},
      {{"plotterName=Plotter 104", "plotterPort=1"},
       "plotterName=Plotter 104: no plotter of PLOTTERS.XYD is named so"},
      {{"printerName=LASER.HCO"}, "printerName=LASER.HCO: no printer driver is named so"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.message);
    SetOutcome outcome = SetSave(c.pairs);
    EXPECT_EQ(outcome.status, 1);
    // Start and end are compared apart, because a refusal may go on to list the names there are,
    // and with full lists that middle part is long.
    EXPECT_TRUE(outcome.message.starts_with(c.message)) << outcome.message;
    EXPECT_TRUE(outcome.message.ends_with("; nothing written")) << outcome.message;
    EXPECT_EQ(ReadFile("KVCONFIG.FIL"), Golden());
  }
  // The last entry a full list holds is chosen as ever.
  for (const auto& pairs :
       std::vector<std::vector<std::string>>{{"displayDriver=D66.SCN"},
                                             {"pointerName=Mouse 100", "pointerPort=0"},
                                             {"plotterName=Plotter 100", "plotterPort=1"},
                                             {"printerName=Printer 99"}}) {
    // Each choice is the last its list can hold: the 60th display driver and the 100th pointer
    // device, plotter and printer. Together with the refusals above this fixes the limits from
    // both sides.
    SCOPED_TRACE(pairs.front());
    SetOutcome outcome = SetSave(pairs);
    EXPECT_EQ(outcome.status, 0) << outcome.message;
  }
}

TEST_F(SetTest, AFileThatDoesNotReadWholeIsNotWrittenOver) {
  const std::string broken = GoldenWith({{8, "256 1"}});
  WriteFile("KVCONFIG.FIL", broken);
  ConfigSession fresh(platform);
  // The pair itself is acceptable; it is the state of the file that has to stop the save.
  SetOutcome outcome = SetConfiguration(fresh, {"arcSides=20"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.message,
            "KVCONFIG.FIL does not read whole from line 8 (lineColor), and a save would put start "
            "values in place of the rest (kvconfig --check tells more); nothing written");
  // The broken file stays byte for byte, so it can still be mended by hand.
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), broken);
}

TEST_F(SetTest, WithoutAFileTheDefaultsAreChanged) {
  std::filesystem::remove("KVCONFIG.FIL");
  ConfigSession fresh(platform);
  // 16 is already the default for arcSides, so the file is new and yet no field differs, and the
  // message has to say both.
  SetOutcome outcome = SetConfiguration(fresh, {"arcSides=16"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.message, "KVCONFIG.FIL created, nothing changed");
  // A save of the defaults gives exactly the golden file, on which the other tests in this file
  // rely as their starting point.
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), Golden());
}

TEST_F(SetTest, TheCommandSaysWhatChangedOrWhyNothingWas) {
  WriteFile("KVCONFIG.FIL", Golden());
  // Takes the arguments by value, since it adds the program name and --set in front and the
  // closing nullptr behind.
  auto run = [this](std::vector<const char*> argv, std::string* out, std::string* err) {
    argv.insert(argv.begin(), {"config", "--set"});
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The nullptr does not count as an argument: with two pairs the vector holds five entries and
    // argc is 4.
    std::optional<int> status = RunConfigCommand(platform, static_cast<int>(argv.size() - 1),
                                                 const_cast<char**>(argv.data()), ConfigUsage());
    *out = ::testing::internal::GetCapturedStdout();
    *err = ::testing::internal::GetCapturedStderr();
    return status;
  };
  std::string out, err;
  // unitsType=1 brings metric and unitLabel with it, so two pairs change four fields. They are
  // listed in the order of the file and not as typed, which is why arcSides comes last.
  EXPECT_EQ(run({"arcSides=20", "unitsType=1"}, &out, &err), 0);
  EXPECT_EQ(out,
            "KVCONFIG.FIL saved, changed metric, unitsType, unitLabel, arcSides\n"
            "  metric: FALSE -> TRUE\n  unitsType: 5 -> 1\n  unitLabel: \"in\" -> \"mm\"\n"
            "  arcSides: 16 -> 20\n");
  EXPECT_EQ(err, "");
  // The file as the good run left it; the three runs that follow must not alter it.
  const std::string saved = ReadFile("KVCONFIG.FIL");
  // A value that is refused gives 1, while arguments that are no NAME=VALUE pairs, or no arguments
  // at all, give 2.
  EXPECT_EQ(run({"arcSides=2"}, &out, &err), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "kvconfig: arcSides=2: takes a whole number from 3 to 100; nothing written\n");
  EXPECT_EQ(run({"arcSides"}, &out, &err), 2);
  EXPECT_EQ(err, "kvconfig: --set takes NAME=VALUE pairs, not arcSides\n");
  EXPECT_EQ(run({}, &out, &err), 2);
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), saved);
}

// The device files are read with their errors trapped over each command's
// own scope: the text file's setting is what it was before, either way.
TEST_F(SetTest, ReadingTheDeviceFilesGivesTheTrapSettingBack) {
  const std::map<std::string, std::string> choices = {
      {"pointerName", "No pointer device (keys only)"},
      {"plotterName", "A4 pen plotter, 6 pens"},
      {"printerName", "THERMAL.HCO"}};
  // Reads that find what they ask for and one that does not, so the setting must come back on the
  // way out after a failure too. The results are thrown away; only the trap setting is looked at
  // here.
  const std::function<void(ConfigSession&)> reads[] = {
      [&](ConfigSession& s) { (void)SetDevices(s, choices); },
      [](ConfigSession& s) {
        (void)SetDevices(s, {{"pointerName", "no such device"}});
      },
      [](ConfigSession& s) { DeviceChoiceNames(s, "pointerName"); },
      [](ConfigSession& s) { DeviceChoiceNames(s, "printerName"); },
      [](ConfigSession& s) { PrinterModeNames(s, "DOTMATRX.HCO"); },
  };
  // Both settings are tried. Code that simply switched trapping off, or on, when it finished would
  // pass with one of them and fail with the other.
  for (bool before : {false, true}) {
    for (size_t i = 0; i < std::size(reads); ++i) {
      SCOPED_TRACE(std::to_string(i) + (before ? " trapped" : " untrapped"));
      // A session of its own for each read, so that one which fails to restore the setting cannot
      // affect the next.
      ConfigSession fresh(platform);
      fresh.textFile.SetTrapErrors(before);
      reads[i](fresh);
      EXPECT_EQ(fresh.textFile.TrapErrors(), before);
    }
  }
}

}  // namespace

}  // namespace config
