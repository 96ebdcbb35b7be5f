// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The message file loader and what a message shows.
#include "config/console/messages.h"

#include <gtest/gtest.h>

#include "config/console/console.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

class MessagesTest : public ScreenTest {
 protected:
  void Load(const std::string& file) {
    WriteFile("MSGKVCON", file);
    LoadMessages(console, messages, textFile);
  }
};

TEST_F(MessagesTest, LineRules) {
  Load(
      "0001,abc;remark\r\n"
      "0002,;no message\r\n"
      "no comma here;x\r\n"
      "0004,a, b, c;\r\n"
      "0005,trailing  ;\r\n"
      "0006,\r\n"
      "\r\n"
      "0008,last line without end;");
  EXPECT_FALSE(messages.messagesMissing);
  EXPECT_EQ(MessageText(messages, 1), "abc");
  EXPECT_EQ(MessageText(messages, 2), "");
  EXPECT_EQ(messages.start[2], 0);
  EXPECT_EQ(MessageText(messages, 3), "no comma here");
  EXPECT_EQ(MessageText(messages, 4), "a, b, c");
  EXPECT_EQ(MessageText(messages, 5), "trailing  ");
  EXPECT_EQ(MessageText(messages, 6), "");
  EXPECT_EQ(MessageText(messages, 7), "");
  EXPECT_EQ(MessageText(messages, 8), "last line without end");
  EXPECT_EQ(MessageText(messages, 9), "");
  EXPECT_EQ(MessageText(messages, 0), "");
  EXPECT_EQ(MessageText(messages, 921), "");
  EXPECT_EQ(MessageText(messages, -3), "");
}

TEST_F(MessagesTest, LongTextsAreCut) {
  std::string text(100, 'x');
  Load("," + text + ";\r\n2,next;\r\n");
  // Only the first 80 characters of the line are stored (79 after the
  // comma, no ';' left), and at most 79 shown.
  EXPECT_EQ(MessageText(messages, 1), std::string(79, 'x'));
  Load("1," + text + ";\r\n2,next;\r\n");
  EXPECT_EQ(MessageText(messages, 1), std::string(78, 'x') + "n");
  EXPECT_EQ(MessageText(messages, 2), "next");
}

TEST_F(MessagesTest, TextWithoutSemicolonRunsOnButStopsAtTheEnd) {
  Load("1,ab\r\n2,cd;\r\n3,ef");
  EXPECT_EQ(MessageText(messages, 1), "abcd");
  EXPECT_EQ(MessageText(messages, 3), "ef");
}

TEST_F(MessagesTest, OnlyTheFirst920LinesAndControlBytes) {
  std::string file;
  for (int i = 1; i <= 1000; ++i) file += std::to_string(i) + ",t" + std::to_string(i) + ";\r\n";
  Load(file);
  EXPECT_EQ(MessageText(messages, 920), "t920");
  file = "1,\x01\x07\x1b[2J\xff;\n";
  Load(file);
  EXPECT_EQ(MessageText(messages, 1), "\x01\x07\x1b[2J\xff");
}

TEST_F(MessagesTest, BufferNeverOverflows) {
  std::string file;
  for (int i = 1; i <= 920; ++i) file += "," + std::string(79, 'a' + i % 26) + ";\r\n";
  Load(file);
  EXPECT_LE(messages.used, MessageCatalogue::kBufferSize);
  EXPECT_EQ(MessageText(messages, 1).size(), 79u);
  // 16000 / 80 texts fit; later ones are not stored.
  EXPECT_EQ(MessageText(messages, 200).size(), 79u);
  EXPECT_EQ(MessageText(messages, 900), "");
}

// The size decides, not what the reads reach: a file of the largest size
// loads its messages, one a byte larger is refused although its messages
// are all on its first lines.
TEST_F(MessagesTest, SizeLimitIsTheFileSize) {
  std::string file = "1,first;\r\n920,last;\r\n";
  file.insert(file.find("920"), std::string(918, '\n'));
  file.resize(kMessageFileLimit, 'r');
  Load(file);
  EXPECT_FALSE(messages.messagesMissing);
  EXPECT_EQ(MessageText(messages, 1), "first");
  EXPECT_EQ(MessageText(messages, 920), "last");
  console.curRow = 0;
  Load(file + "r");
  EXPECT_TRUE(messages.messagesMissing);
  EXPECT_EQ(MessageText(messages, 1), "");
  EXPECT_EQ(TextAt(0, 0, 27), "Error reading message file ");
}

TEST_F(MessagesTest, MissingFileWritesTheTwoLines) {
  std::filesystem::remove(scratch / "MSGKVCON");
  console.curRow = 0;
  LoadMessages(console, messages, textFile);
  EXPECT_TRUE(messages.messagesMissing);
  EXPECT_EQ(TextAt(0, 0, 27), "Error reading message file ");
  EXPECT_EQ(TextAt(1, 0, 44), "Copy MSGKVCON to current drive and directory");
}

// The loader traps the file's errors only while it reads: after a load that
// failed, as after one that worked, the shared file is trapped as before, so
// that a later failure is reported as the caller expects.
TEST_F(MessagesTest, TheTrapSettingIsBackAfterALoadThatFailedOrWorked) {
  for (bool present : {false, true}) {
    for (bool trapped : {false, true}) {
      std::filesystem::remove(scratch / "MSGKVCON");
      if (present) WriteFile("MSGKVCON", "1,one;\r\n");
      textFile.SetTrapErrors(trapped);
      LoadMessages(console, messages, textFile);
      EXPECT_EQ(messages.messagesMissing, !present);
      EXPECT_EQ(textFile.TrapErrors(), trapped) << present << trapped;
      EXPECT_FALSE(textFile.Failed());
    }
  }
}

TEST_F(MessagesTest, EmptyFileDefinesNothing) {
  Load("");
  EXPECT_FALSE(messages.messagesMissing);
  EXPECT_EQ(MessageText(messages, 1), "");
}

TEST_F(MessagesTest, FileNameIsMatchedWithoutRegardToCase) {
  std::filesystem::remove(scratch / "MSGKVCON");
  WriteFile("msgkvcon", "1,lower;\r\n");
  LoadMessages(console, messages, textFile);
  EXPECT_EQ(MessageText(messages, 1), "lower");
}

}  // namespace

}  // namespace config
