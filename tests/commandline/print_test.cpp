// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// kvconfig --print: every field of KVCONFIG.FIL with its value, its form on
// the screens and where it came from, as lines and as JSON that a JSON
// parser reads back.
#include "config/commandline/print.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/commandline/commands.h"
#include "config/commandline/field_report.h"
#include "config/core/usage.h"
#include "config/settings/settings_layout.h"
#include "tests/support/golden_file.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

using nlohmann::json;

class PrintTest : public ScreenTest {
 protected:
  // --print --json run as the program runs it, read back by the parser.
  json PrintedJson(int wantStatus = 0) {
    // The nullptr ends the array and is not counted, so the call passes 3.
    const char* argv[] = {"config", "--print", "--json", nullptr};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::optional<int> status =
        RunConfigCommand(platform, 3, const_cast<char**>(argv), ConfigUsage());
    std::string out = ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    // EXPECT and not ASSERT: the output is still parsed after a wrong status, so the case goes on
    // to show what was printed.
    EXPECT_EQ(status, wantStatus);
    // Text that is no JSON makes parse() throw, which googletest reports as a failure of the test.
    return json::parse(out);
  }
};

// What one field is expected to show: its value as JSON, as the screens
// show it, and its source.
struct FieldCase {
  // The value is compared as JSON, so its type counts: false is not "FALSE". `shown` is the text
  // form of the same value and may differ from it, as 8.75 does from "222.2500 mm".
  const char* field;
  json value;
  const char* shown;
  const char* source;
  // Left at nullptr, the key "saved" is not looked at.
  const char* saved = nullptr;  // a correction's value
};

// `found` and `exists` differ for a file that is there and cannot be read: it exists, but none of
// its values are taken.
struct PrintCase {
  const char* what;
  // An empty optional means that no file is written at all, which is not the same as a file with
  // no bytes.
  std::optional<std::string> file;  // none: no KVCONFIG.FIL
  bool found;
  bool exists;
  bool olderFormat;
  std::vector<FieldCase> fields;
  // Despite its name this is checked on the listed fields as well, so it suits only a case in
  // which one source holds for the whole file.
  const char* everyOtherSource;  // nullptr: not checked
  // Being set also decides the exit status that the case expects, 2 in place of 0.
  const char* unreadable = "";   // why a file that is there is not read (status 2)
};

TEST_F(PrintTest, JsonReadsBackWithEveryField) {
  const PrintCase cases[] = {
      {"the golden file",
       Golden(),
       true,
       true,
       false,
       {{"metric", false, "FALSE", "file"},
        {"screenXMax", 8.75, "8.7500 in", "file"},
        {"lineColor", 1, "1", "file"},
        {"pointerButtons[1]", "PO", "PO", "file"},
        {"pointerButtons[5]", "  ", "  ", "file"},
        {"fillType", "O", "O", "file"},
        {"plotterName", "NO PLOTTER", "NO PLOTTER", "file"}},
       "file"},
      {"metric: lengths shown in millimetres, given in inches",
       GoldenWith({{1, "TRUE"}}),
       true,
       true,
       false,
       {{"metric", true, "TRUE", "file"}, {"screenXMax", 8.75, "222.2500 mm", "file"}},
       "file"},
      {"no file: the start values",
       std::nullopt,
       false,
       false,
       false,
       {{"metric", false, "FALSE", "default"}, {"arcSides", 16, "16", "default"}},
       nullptr},
      {"a file too large to read: the start values",
       Golden() + std::string(300000, ' '),
       false,
       true,
       false,
       {{"metric", false, "FALSE", "default"}},
       nullptr,
       "larger than the 262144 bytes the program reads"},
      {"a value out of range: it and every later field keep their start values",
       GoldenWith({{8, "256 1"}}),
       true,
       true,
       false,
       {{"tolerance", 0.25, "0.2500 in", "file"},
        {"lineColor", 0, "0", "start value"},
        {"lightSource", false, "FALSE", "start value"}},
       nullptr},
      {"view type 0 is saved as 1",
       GoldenWith({{69, "0"}}),
       true,
       true,
       false,
       {{"viewType", 0, "0", "corrected", "1"}},
       nullptr},
      {"the older format: the fill values are the defaults",
       [] {
         std::vector<std::string> lines = SplitLines(Golden());
         lines.resize(71);
         lines.push_back("$VGA.SCN");
         lines.push_back("$MOUSE.DRV");
         return JoinLines(lines);
       }(),
       true,
       true,
       true,
       {{"highlightAllSelected", true, "TRUE", "file"},
        {"fillType", "O", "O", "default"},
        {"paletteOption", 2, "2", "default"}},
       nullptr},
  };
  const std::vector<std::string> names = FieldNames();
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.what);
    StartNextCase();
    // The case without a file would otherwise read the one its predecessor wrote.
    std::filesystem::remove("KVCONFIG.FIL");
    if (c.file) WriteFile("KVCONFIG.FIL", *c.file);
    // A text that is not empty has a first character other than NUL, so a case with a reason
    // expects 2 and the others 0.
    json printed = PrintedJson(*c.unreadable ? 2 : 0);
    // value() gives "" when the key is absent, so a readable file must either leave "unreadable"
    // out or have it empty.
    EXPECT_EQ(printed.value("unreadable", ""), c.unreadable);
    // A key that is missing reads as null here, which equals neither true nor false, so leaving
    // one out fails the comparison.
    EXPECT_EQ(printed["found"], c.found);
    EXPECT_EQ(printed["exists"], c.exists);
    EXPECT_EQ(printed["olderFormat"], c.olderFormat);
    std::vector<std::string> keys;
    for (const auto& [key, value] : printed["fields"].items()) keys.push_back(key);
    // nlohmann's object sorts its keys; the order is checked on the text.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // Comparing the full lists finds a field that was left out as well as one that should not be
    // there.
    EXPECT_EQ(keys, sorted);
    for (const FieldCase& f : c.fields) {
      SCOPED_TRACE(f.field);
      const json& field = printed["fields"][f.field];
      // Settings hold these numbers as floats, so they are compared as floats, with the small
      // tolerance of EXPECT_FLOAT_EQ. Whole numbers, strings and booleans must match exactly.
      if (f.value.is_number_float()) {
        EXPECT_FLOAT_EQ(field["value"].get<float>(), f.value.get<float>());
      } else {
        EXPECT_EQ(field["value"], f.value);
      }
      EXPECT_EQ(field["shown"], f.shown);
      EXPECT_EQ(field["source"], f.source);
      if (f.saved) {
        EXPECT_EQ(field["saved"], f.saved);
      }
    }
    if (c.everyOtherSource) {
      for (const auto& [key, value] : printed["fields"].items()) {
        EXPECT_EQ(value["source"], c.everyOtherSource) << key;
      }
    }
  }
}

TEST_F(PrintTest, LinesNameTheFieldTheValueAndTheSourceInFileOrder) {
  WriteFile("KVCONFIG.FIL", GoldenWith({{1, "TRUE"}, {69, "0"}}));
  const char* argv[] = {"config", "--print", nullptr};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunConfigCommand(platform, 2, const_cast<char**>(argv), ConfigUsage()), 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  // Only text closed by a line feed is taken. A last line without one would be missing from
  // `lines`, and the count below would notice it.
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(out.substr(at, end - at));
  }
  const std::vector<std::string> names = FieldNames();
  // The extra line is the heading with the file name. ASSERT, because the loop below reads lines[i
  // + 1] for each name.
  ASSERT_EQ(lines.size(), names.size() + 1);
  EXPECT_EQ(lines[0], "KVCONFIG.FIL");
  for (size_t i = 0; i < names.size(); ++i) {
    // The blank belongs to the comparison: without it a field whose name merely begins with the
    // expected one would pass.
    EXPECT_EQ(lines[i + 1].substr(0, names[i].size() + 1), names[i] + " ") << i;
  }
  auto lineOf = [&](const std::string& name) {
    for (const std::string& line : lines) {
      if (line.starts_with(name + " ")) return line;
    }
    // An empty string for a field that was not found, which then fails the comparison with a
    // readable message.
    return std::string();
  };
  EXPECT_EQ(lineOf("metric"), "metric                         TRUE                       file");
  // A length has both forms: what the screens show, and in brackets the number in inches that the
  // file holds.
  EXPECT_EQ(lineOf("screenXMax"), "screenXMax                     222.2500 mm (8.75)         file");
  EXPECT_EQ(lineOf("viewType"),
            "viewType                       0                          corrected: saved as 1");
  EXPECT_EQ(lineOf("fillType"), "fillType                       \"O\"                        file");
}

TEST_F(PrintTest, AnythingButJsonAfterPrintIsRefused) {
  const char* argv[] = {"config", "--print", "--xml", nullptr};
  ::testing::internal::CaptureStderr();
  // A wrong command line gives 2, with the message on stderr.
  EXPECT_EQ(RunConfigCommand(platform, 3, const_cast<char**>(argv), ConfigUsage()), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kvconfig: --print takes only --json, not --xml (kvconfig --help)\n");
}

// A snapshot finds every field, through its first look-ups and through
// the table it makes for many, and tells the fields a change touched, also
// when the pair count moves every later field.
TEST(FieldSnapshotTest, FindsEveryFieldAndTellsWhatChanged) {
  Settings s;
  s.plotterPairCount = 2;
  // The array counts from 0 and the field names from 1, so this is the pair that appears as
  // plotterPairs[2].first and .second.
  s.plotterPairs[1] = {1.5f, 2.5f};
  s.unitLabel = "inch";
  const FieldSnapshot snapshot(s);
  const std::vector<FieldReport> fields = FieldValues(s);
  // Enough fields that the loop below gets past the first look-ups to the table. The bound also
  // keeps the loop from passing on an almost empty list.
  ASSERT_GT(fields.size(), 100u);
  for (const FieldReport& field : fields) {
    // A pointer, so that a name without a field (nullptr) can be told from a field whose value is
    // empty.
    const std::string* value = snapshot.Find(field.name);
    ASSERT_NE(value, nullptr) << field.name;
    EXPECT_EQ(*value, field.value) << field.name;
    EXPECT_EQ(snapshot.Kind(field.name), field.kind) << field.name;
  }
  // The record has two pairs, so there is no field for a third, even though the name is well
  // formed.
  EXPECT_EQ(snapshot.Find("plotterPairs[3].first"), nullptr);
  EXPECT_EQ(snapshot.Find("nope"), nullptr);
  // The index relies on screenXMax being the fifth field; a field put in before it moves this.
  EXPECT_EQ(snapshot.Field("screenXMax")->shown, fields[4].shown);

  struct ChangeCase {
    const char* what;
    // A plain function pointer: the lambdas in the table must not capture anything.
    void (*change)(Settings&);
    std::vector<std::string> changed;  // from s to the changed record
  };
  // Fields are matched by name and not by place. A third pair puts two fields in front of
  // arcSides, and a comparison by place would call each field after them changed. Fields that
  // exist on one side only count as changed, whether they came or went, as the last two cases
  // show.
  const ChangeCase cases[] = {
      {"nothing", [](Settings&) {}, {}},
      {"a value", [](Settings& t) { t.arcSides = 48; }, {"arcSides"}},
      {"a pair more",
       [](Settings& t) {
         t.plotterPairCount = 3;
         t.arcSides = 48;
       },
       {"plotterPairCount", "plotterPairs[3].first", "plotterPairs[3].second", "arcSides"}},
      {"a pair fewer",
       [](Settings& t) { t.plotterPairCount = 1; },
       {"plotterPairCount", "plotterPairs[2].first", "plotterPairs[2].second"}},
  };
  for (const ChangeCase& c : cases) {
    // Each case starts from its own copy of s, so changes do not add up and `snapshot` stays the
    // point they are measured from.
    Settings t = s;
    c.change(t);
    EXPECT_EQ(FieldSnapshot(t).ChangedSince(snapshot), c.changed) << c.what;
  }
}

}  // namespace

}  // namespace config
