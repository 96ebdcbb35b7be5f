// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// The JSON reader of --apply and --diff on hostile texts: every refusal
// says what is wrong and where, quotes a short excerpt at most, and no text
// of any depth or size crashes it.
#include "config/commandline/json_input.h"

#include <gtest/gtest.h>

#include <string>

namespace config {

namespace {

// A text to be refused and the full message for it. The message is compared exactly, with its
// line, column and excerpt.
struct Hostile {
  const char* what;
  std::string text;
  std::string error;
};

// The object around the arrays is a level of its own, so Deep(n) nests n + 1 deep. Deep(2) is
// {"arcSides": [[]]}, three levels.
std::string Deep(size_t levels) {
  return "{\"arcSides\": " + std::string(levels, '[') + std::string(levels, ']') + "}";
}

TEST(JsonInputTest, HostileTextsAreRefusedWithWhatAndWhere) {
  // The key and the opening quote take 20 bytes and the x's 245760, so the bad byte stands at
  // column 245781, the one expected below. A lone 0x80 is a continuation byte with nothing to
  // continue, which UTF-8 does not allow.
  const std::string longString =
      "{\"directoryPath1\": \"" + std::string(240 * 1024, 'x') + "\x80\"}";
  // Columns count from 1. In {"arcSides":20,"arcSides":30} the second key starts at column 16. For
  // Deep(70000) the object is level 1 and the first bracket, at column 14, is level 2; level 9 is
  // reached at column 21, where the refusal points. The text with a NUL gives its length of 17,
  // because a string made from the bare literal would end at the NUL and lose the very bytes under
  // test. Bytes that cannot be printed are expected as \x escapes in the excerpt.
  const Hostile cases[] = {
      {"a key twice", R"({"arcSides":20,"arcSides":30})",
       R"(line 1, column 16, at "\"arcSides\":30}": the key "arcSides" is given twice)"},
      {"a key twice in a field of the whole form",
       R"({"fields": {"arcSides": {"value": 3, "value": 4}}})",
       R"(line 1, column 38, at "\"value\": 4}}}": the key "value" is given twice)"},
      {"a field beside the whole form's", R"({"fields": {}, "arcSides": 24})",
       R"(line 1, column 16, at "\"arcSides\": 24}": the whole --print --json holds its fields )"
       R"(in "fields"; "arcSides" beside them is not taken)"},
      {"a field before the whole form's", "{\"arcSides\": 24,\n \"fields\": {}}",
       R"(line 1, column 2, at "\"arcSides\": 24,": the whole --print --json holds its fields )"
       R"(in "fields"; "arcSides" beside them is not taken)"},
      {"fields that are no object", R"({"fields": [1]})",
       R"(line 1, column 2, at "\"fields\": [1]}": "fields" holds an object of fields)"},
      {"a NUL after the object", std::string("{\"arcSides\": 3}\0x", 17),
       R"(line 1, column 16, at "\x00x": a NUL byte)"},
      {"bytes after the object", "{\"arcSides\": 3}\n{}",
       R"(line 2, column 1, at "{}": unexpected '{'; expected end of input)"},
      {"a number out of range", R"({"arcSides": 1e400})",
       R"(line 1, column 14, at "1e400}": a number out of range)"},
      {"NaN", R"({"gridSize": NaN})", R"(line 1, column 14, at "NaN}": invalid literal)"},
      {"invalid UTF-8", "{\"directoryPath1\": \"C:\xff\"}",
       R"(line 1, column 23, at "\xFF\"}": invalid string: ill-formed UTF-8 byte)"},
      {"a lone surrogate", R"({"directoryPath1": "\ud800"})",
       R"(line 1, column 21, at "\\ud800\"}": invalid string: surrogate U+D800..U+DBFF must be )"
       R"(followed by U+DC00..U+DFFF)"},
      {"a lone low surrogate", R"({"directoryPath1": "\udc00x"})",
       R"(line 1, column 21, at "\\udc00x\"}": invalid string: surrogate U+DC00..U+DFFF must follow )"
       R"(U+D800..U+DBFF)"},
      {"an array", "[1]", R"(line 1, column 1, at "[1]": an array, not one object)"},
      {"a single value", " 24", R"(line 1, column 2, at "24": a single value, not one object)"},
      {"blanks only", " \n ", "no JSON in it"},
      {"cut short", R"({"arcSides": 2)",
       "line 1, column 15, at the end: unexpected end of input; expected '}'"},
      {"nesting past the limit", Deep(70000),
       R"(line 1, column 21, at "[[[[[[[[[[[[[[[[": nested deeper than 8 levels)"},
      {"a long string with a bad byte", longString,
       R"(line 1, column 245781, at "\x80\"}": invalid string: ill-formed UTF-8 byte)"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome<JsonConfiguration> read = ReadJsonConfiguration(c.text);
    EXPECT_FALSE(read) << "a refused text hands on no fields";
    EXPECT_EQ(read.Why(), c.error);
    // The exact comparison above already fixes each message; this bound also holds the expected
    // texts themselves, so nobody can add a case whose refusal repeats a long input.
    EXPECT_LT(read.Why().size(), 240u) << "the refusal quotes more than an excerpt";
  }
}

TEST(JsonInputTest, DepthUpToTheLimitReads) {
  // One level goes to the object, so this nests exactly as deep as the limit allows: with a limit
  // of 8, the object and 7 arrays.
  const Outcome<JsonConfiguration> read = ReadJsonConfiguration(Deep(kJsonDepthLimit - 1));
  // ASSERT, because the lines below look into a result that exists only if the text was read.
  ASSERT_TRUE(read) << read.Why();
  ASSERT_EQ(read->fields.size(), 1u);
  // The nested arrays are not unpacked: the field is handed on as one compound value, and it is
  // left to later code to say that no field takes it.
  EXPECT_EQ(read->fields[0].value.kind, JsonValue::Kind::kCompound);
  // One array more than above is refused, so the two calls stand on either side of the limit.
  EXPECT_FALSE(ReadJsonConfiguration(Deep(kJsonDepthLimit)));
}

TEST(JsonInputTest, BothFormsGiveTheFieldsInTheirOrder) {
  using Kind = JsonValue::Kind;
  // `text` is filled for integers and strings alone. The other kinds leave it empty, and the
  // boolean and the real number are checked on their own after the loop.
  struct Expected {
    const char* name;
    Kind kind;
    std::string text;
  };
  const std::vector<Expected> expected = {
      {"snapGrid", Kind::kBool, ""},
      {"arcSides", Kind::kInteger, "24"},
      {"gridSize", Kind::kReal, ""},
      {"unitLabel", Kind::kString, "mm \xE2\x82\xAC"},
      {"pointerButtons[1]", Kind::kNull, ""},
      {"fillType", Kind::kCompound, ""},
      {"ditherBlack", Kind::kInteger, "18446744073709551615"},
  };
  const std::string plain =
      R"({"snapGrid": true, "arcSides": 24, "gridSize": 0.5, "unitLabel": "mm \u20ac",)"
      R"( "pointerButtons[1]": null, "fillType": {"a": [1]}, "ditherBlack": 18446744073709551615})";
  // The same seven fields in the form --print --json writes. arcSides has its "value" after
  // "shown", so the order inside a field must not matter, and keys such as "source" and "saved"
  // must be passed over. Two more fields follow that have no value to take.
  const std::string whole =
      R"({"file": "KVCONFIG.FIL", "found": true, "exists": true, "olderFormat": false, "fields": {)"
      R"("snapGrid": {"value": true, "shown": "TRUE", "source": "file"},)"
      R"("arcSides": {"shown": "24", "value": 24}, "gridSize": {"value": 0.5},)"
      R"("unitLabel": {"value": "mm \u20ac"}, "pointerButtons[1]": {"value": null},)"
      R"("fillType": {"value": {"a": [1]}, "saved": "x"},)"
      R"("ditherBlack": {"value": 18446744073709551615}, "noValue": {"shown": "1"}, "bare": 3}})";
  for (const std::string& text : {plain, whole}) {
    SCOPED_TRACE(text);
    const Outcome<JsonConfiguration> outcome = ReadJsonConfiguration(text);
    ASSERT_TRUE(outcome) << outcome.Why();
    const JsonConfiguration& read = *outcome;
    // `text` is a copy of one of the two strings, so comparing it with `whole` tells which form
    // this round reads.
    EXPECT_EQ(read.whole, text == whole);
    // The whole form has noValue and bare on top: 7 + 2 = 9 fields. ASSERT keeps the indexes below
    // inside the vector.
    ASSERT_EQ(read.fields.size(), expected.size() + (read.whole ? 2 : 0));
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(read.fields[i].name, expected[i].name);
      EXPECT_EQ(read.fields[i].value.kind, expected[i].kind) << expected[i].name;
      EXPECT_EQ(read.fields[i].value.text, expected[i].text) << expected[i].name;
    }
    EXPECT_TRUE(read.fields[0].value.boolean);
    EXPECT_EQ(read.fields[2].value.real, 0.5);
    if (read.whole) {
      // A field without its "value" is handed on as such, to be refused.
      EXPECT_EQ(read.fields[7].name, "noValue");
      EXPECT_EQ(read.fields[7].value.kind, Kind::kMissing);
      // Field 8 is "bare": 3, which is no object at all. It is marked in the same way as an object
      // that lacks its "value".
      EXPECT_EQ(read.fields[8].value.kind, Kind::kMissing);
    }
  }
}

}  // namespace

}  // namespace config
