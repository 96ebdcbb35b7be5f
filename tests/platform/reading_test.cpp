// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "platform/textfile.h"
#include "platform/value_reading.h"

namespace {

using platform::FileError;
constexpr FileError kOk = FileError::kNone;
constexpr FileError kBad = FileError::kDataFormat;
// Text that runs out before a value starts gives kEnd; text that is there but does not form a
// value gives kBad. So blanks alone are kEnd, while a lone minus sign is kBad.
constexpr FileError kEnd = FileError::kEndOfFile;

// One row of a rule's table. The value counts only where the error is kOk; in a failing row it
// merely fills the field.
template <typename T>
struct Case {
  const char* text;
  T value;
  FileError error;
};

// Runs one rule from the start of the text. T comes from the table, so the rule has to return a
// ReadResult of that same type. Where the rule leaves pos is not checked here.
template <typename T, typename Rule>
void Check(const Case<T>& c, Rule rule) {
  std::string text = c.text;
  size_t pos = 0;
  platform::ReadResult<T> r = rule(text, pos);
  EXPECT_EQ(r.error, c.error) << '"' << c.text << '"';
  if (c.error == kOk) {
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
  }
}

TEST(ReadingRules, Boolean) {
  // Blanks and line ends before the value are skipped, then a run of characters from a fixed set
  // is taken and must be a whole value in either case. S occurs in FALSE, so it joins the run in
  // TRUES and spoils it; likewise the 0 in 10.
  const Case<bool> cases[] = {
      {"TRUE", true, kOk},
      {" \t\f\r\n\r\nFalse", false, kOk},
      {"true", true, kOk},
      {"tRuE", true, kOk},
      {"1", true, kOk},
      {"0", false, kOk},
      {"TRUE            { REFERENCE POINTS }", true, kOk},
      {"FALSEX", false, kOk},  // X is not in the set: the run is FALSE
      {"TRUES", false, kBad},
      {"FALSEE", false, kBad},  // a run of more than 5
      {"FALSEFALSE", false, kBad},
      {"TRU", false, kBad},
      {"10", false, kBad},
      {"YES", false, kBad},
      {"{ X }", false, kBad},
      {"", false, kEnd},
      {"  \r\n  ", false, kEnd},
  };
  for (const auto& c : cases) Check(c, platform::ReadBoolAt);
}

TEST(ReadingRules, Integer) {
  // The range is symmetric: -32768 is refused although an int16_t could hold it. A base from 2 to
  // 36 may stand before the #, and the sign comes before both, so -#10 is -16 and 8#777 is 7*64 +
  // 7*8 + 7 = 511. Letters belong to the run even in a decimal number, which makes 12abc an error,
  // while a brace ends the run and leaves 5.
  const Case<int16_t> cases[] = {
      {"123", 123, kOk},
      {"\r\n   -5", -5, kOk},
      {"+7", 7, kOk},
      {"007", 7, kOk},
      {"32767", 32767, kOk},
      {"-32767", -32767, kOk},
      {"             1    ", 1, kOk},
      {"16#FF", 255, kOk},
      {"16#ff", 255, kOk},
      {"#7FFF", 32767, kOk},  // bare #digits: hexadecimal
      {"2#1010", 10, kOk},
      {"8#777", 511, kOk},
      {"36#Z", 35, kOk},
      {"-#10", -16, kOk},
      {"5{comment}", 5, kOk},
      {"32768", 0, kBad},
      {"-32768", 0, kBad},
      {"#8000", 0, kBad},
      {"99999999999999999999999", 0, kBad},
      {"37#1", 0, kBad},
      {"1#1", 0, kBad},
      {"2#2", 0, kBad},
      {"#G", 0, kBad},
      {"#", 0, kBad},
      {"10#", 0, kBad},
      {"1#2#3", 0, kBad},
      {"12abc", 0, kBad},
      {"1-2", 0, kBad},
      {"--1", 0, kBad},
      {"-", 0, kBad},
      {"1.5", 1, kOk},  // the point is not part of the run
      {"{", 0, kBad},
      {"", 0, kEnd},
      {" \t", 0, kEnd},
  };
  for (const auto& c : cases) Check(c, platform::ReadIntAt);
}

TEST(ReadingRules, ByteField) {
  // Bases work as for integers, but the value must fit 0 to 255: 256 and -1 are errors and do not
  // wrap round to 0 and 255.
  const Case<uint8_t> cases[] = {
      {"0", 0, kOk},    {"255", 255, kOk}, {"  #FF", 255, kOk}, {"2#11111111", 255, kOk},
      {"256", 0, kBad}, {"-1", 0, kBad},   {"x", 0, kBad},      {"", 0, kEnd},
  };
  for (const auto& c : cases) Check(c, platform::ReadByteAt);
}

TEST(ReadingRules, Real) {
  // D serves as an exponent letter like E, so 2.5D-1 is 0.25. Digits may be absent on one side of
  // the point but not on both. Too large a value is an error, too small a one is zero. Values are
  // compared exactly, so 0.1 must give the very single that 0.1f is.
  const Case<float> cases[] = {
      {"8.750000", 8.75f, kOk},
      {"    -1.50", -1.5f, kOk},
      {"+2", 2.0f, kOk},
      {"1E3", 1000.0f, kOk},
      {"1e+3", 1000.0f, kOk},
      {"1d3", 1000.0f, kOk},
      {"2.5D-1", 0.25f, kOk},
      {".5", 0.5f, kOk},
      {"5.", 5.0f, kOk},
      {"12345.680000", 12345.68f, kOk},
      {"0.1", 0.1f, kOk},
      {"1e-50", 0.0f, kOk},  // below the smallest single: zero
      {"6.75{ Screen }", 6.75f, kOk},
      {"1e40", 0, kBad},  // beyond the largest single
      {"-1e400", 0, kBad},
      {"1.2.3", 0, kBad},
      {"1e", 0, kBad},
      {"1e+", 0, kBad},
      {"e5", 0, kBad},
      {".", 0, kBad},
      {"-", 0, kBad},
      {"1.5x", 0, kBad},
      {"#10", 0, kBad},
      {"", 0, kEnd},
      {"\r\n", 0, kEnd},
  };
  for (const auto& c : cases) Check(c, platform::ReadRealAt);
}

TEST(ReadingRules, StringAndCharacter) {
  struct StringCase {
    const char* text;
    size_t maxLen;
    const char* value;
    size_t after;  // position after the read
    FileError error;
  };
  // The read stops in front of the line end and leaves it for the caller to skip. With room for 3,
  // the CR of "ab\r\n" would fit, but the LF behind it makes it part of the line end: the value is
  // "ab" and the position 2. In "ab\rc" no LF follows, so the CR is text and the position 3.
  const StringCase strings[] = {
      {"abc\r\nx", 80, "abc", 3, kOk},
      {"abc\nx", 80, "abc", 3, kOk},
      {"abcdef\r\n", 3, "abc", 3, kOk},
      {"  lead", 80, "  lead", 6, kOk},  // no skipping
      {"\r\nx", 80, "", 0, kOk},
      {"a\rb\r\n", 80, "a\rb", 3, kOk},  // a CR alone does not end a line
      {"ab\r", 80, "ab", 2, kOk},
      // A line end just past the last character that fits takes its CR.
      {"ab\r\n", 3, "ab", 2, kOk},
      {"abc\r\n", 3, "abc", 3, kOk},
      {"ab\rc", 3, "ab\r", 3, kOk},
      {"ab\r", 3, "ab", 2, kOk},
      {"\nx", 0, "", 0, kOk},
      {"", 80, "", 0, kEnd},
  };
  for (const StringCase& c : strings) {
    size_t pos = 0;
    auto r = platform::ReadStringViewAt(c.text, pos, c.maxLen);
    EXPECT_EQ(r.error, c.error) << '"' << c.text << '"';
    // Unlike in Check, the value is compared on failure too: at the end of the text it must be
    // empty.
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    if (c.error == kOk) {
      EXPECT_EQ(pos, c.after) << '"' << c.text << '"';
    }
  }

  // Nothing is skipped before a character, so a blank is a value. At a line end the result is CR,
  // even where the line ends in a bare LF, so both kinds of line end look alike to the caller.
  const Case<char> chars[] = {
      {"O                         { FILL TYPE }", 'O', kOk},
      {" x", ' ', kOk},
      {"\r\nX", '\r', kOk},
      {"\nX", '\r', kOk},
      {"", 0, kEnd},
  };
  for (const auto& c : chars) Check(c, platform::ReadCharAt);
}

// The file variable applies the rules line by line and stops at the first
// error until it is closed.
class TextReading : public ::testing::Test {
 protected:
  // Without trapping, the first error would end the test program; trapped, it stays in Status()
  // for the test to look at.
  void SetUp() override { file.SetTrapErrors(true); }
  platform::TextFile file;
};

TEST_F(TextReading, LineByLineWithEitherLineEnd) {
  file.ResetFromBytes("1 2 junk\r\n3\nname line\r\nO rest\n");
  EXPECT_EQ(file.ReadInt(), 1);
  EXPECT_EQ(file.ReadInt(), 2);
  file.SkipLine();
  EXPECT_EQ(file.ReadInt(), 3);
  file.SkipLine();
  // Only four characters are returned, but the whole line is used up: " line" is dropped and the
  // next read starts at the O.
  EXPECT_EQ(file.ReadLine(4), "name");
  EXPECT_EQ(file.ReadChar(), 'O');
  file.SkipLine();
  EXPECT_TRUE(file.Eof());
  EXPECT_FALSE(file.Failed());
  file.SkipLine();  // skipping at the end is no error
  EXPECT_FALSE(file.Failed());
}

TEST_F(TextReading, NumbersReadAcrossLineEnds) {
  file.ResetFromBytes("1   2\r\n3\r\nTRUE\r\n");
  EXPECT_EQ(file.ReadInt(), 1);
  EXPECT_EQ(file.ReadInt(), 2);
  // The second number ends its line, so this read passes the CR and LF as if they were blanks.
  EXPECT_EQ(file.ReadInt(), 3);
  file.SkipLine();
  EXPECT_TRUE(file.ReadBool());
}

TEST_F(TextReading, CtrlZEndsTheText) {
  // The literal is in two parts because B is a hexadecimal digit: written in one, it would be
  // taken into the \x1a escape.
  file.ResetFromBytes(
      "A\r\n\x1a"
      "B\r\n");
  EXPECT_EQ(file.ReadLine(80), "A");
  EXPECT_TRUE(file.Eof());
  // Eof() only tells that the text is over; it takes a read there to raise the error.
  file.ReadLine(80);
  EXPECT_EQ(file.Status(), kEnd);
}

TEST_F(TextReading, AfterTheFirstErrorNothingMoreIsRead) {
  // The 8 and the words after the bad X would read well on their own, so the zeros and empty
  // values below show that reading has stopped, not that it failed again.
  file.ResetFromBytes("7\r\nX\r\n8\r\nwords\r\n");
  EXPECT_EQ(file.ReadInt(), 7);
  file.SkipLine();
  EXPECT_EQ(file.ReadInt(), 0);
  EXPECT_EQ(file.Status(), kBad);
  file.SkipLine();
  EXPECT_EQ(file.ReadInt(), 0);
  EXPECT_EQ(file.ReadLine(80), "");
  EXPECT_EQ(file.ReadReal(), 0.0f);
  EXPECT_FALSE(file.ReadBool());
  EXPECT_EQ(file.ReadChar(), 0);
  EXPECT_EQ(file.Status(), kBad);  // the first error is the one kept
  EXPECT_TRUE(file.Eof());         // so that a reading loop ends
  file.Close();
  EXPECT_FALSE(file.Failed());
}

TEST_F(TextReading, EndOfTextDuringAValueIsAnError) {
  // The plus turns each lambda into a plain function pointer. Lambdas each have a type of their
  // own, and the braced list needs a single one.
  for (auto read :
       {+[](platform::TextFile& f) { f.ReadInt(); }, +[](platform::TextFile& f) { f.ReadByte(); },
        +[](platform::TextFile& f) { f.ReadReal(); }, +[](platform::TextFile& f) { f.ReadBool(); },
        +[](platform::TextFile& f) { f.ReadString(80); },
        +[](platform::TextFile& f) { f.ReadChar(); }}) {
    file.ResetFromBytes("\r\n");
    file.SkipLine();
    read(file);
    EXPECT_EQ(file.Status(), kEnd);
  }
}

TEST(TextFileNotOpen, ReadingAClosedFileIsTrappedOrFatal) {
  platform::TextFile file;
  // Assign only names the file; with no Reset after it, the file is still closed when it is read.
  file.Assign("KVCONFIG.FIL");
  file.SetTrapErrors(true);
  EXPECT_EQ(file.ReadInt(), 0);
  EXPECT_EQ(file.Status(), FileError::kFileNotOpen);
  // The block runs in a child process, so the exit does not end the tests. It needs no exit call
  // of its own: ReadLine itself must end the program with status 1, and a return from it would
  // fail the test.
  EXPECT_EXIT(
      {
        platform::TextFile untrapped;
        untrapped.Assign("KVCONFIG.FIL");
        untrapped.ReadLine(80);
      },
      ::testing::ExitedWithCode(1), "^File not open error in file KVCONFIG.FIL\n$");
}

}  // namespace
