// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Whatever a child left in LaunchBlock (the first 120 bytes of the input)
// and any command line of the launcher's own (the rest): the request for
// another program is taken only from inside the block, and every command
// tail built stays in its place with its count and carriage return, never
// touching the file-control-block area or the parameter block behind it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "launcher/data_segment.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

using namespace launcher;
using namespace launcher::layout;

namespace {

// Returns a copy and not a view, so the bytes taken before a tail is built can be compared with
// those found after it. It runs from kFcbArea to the end of the segment, kDataParagraphs * 16
// bytes in all.
std::vector<uint8_t> BehindTail(const LauncherSession& session) {
  std::span<uint8_t> rest = session.platform.region.Bytes(LauncherData(session, kFcbArea),
                                                          kDataParagraphs * 16 - kFcbArea);
  return {rest.begin(), rest.end()};
}

// Reads the tail both as raw bytes and through LauncherTail, so the count, the text and the
// carriage return must agree with each other. The wanted text comes without its " $", which is put
// in front here.
void CheckTail(const LauncherSession& session, const std::vector<uint8_t>& behind,
               std::string_view wanted) {
  uint8_t count = session.platform.region.PeekByte(LauncherData(session, kCommandTail));
  // Two is the least count because " $" is there even when no text follows it.
  fuzz::Check(count >= 2 && count <= platform::kMaxTailLength, "a tail count out of range");
  std::string tail = LauncherTail(session);
  fuzz::Check(tail.size() == count && tail.starts_with(" $"), "a tail without its \" $\"");
  // The carriage return is not counted: with a count of 2 the text lies at kCommandTail + 1 and +
  // 2, the return at + 3.
  fuzz::Check(
      session.platform.region.PeekByte(LauncherData(session, kCommandTail + 1 + count)) == '\r',
      "a tail without its carriage return");
  std::string expected = " $" + std::string(wanted);
  // A text too long for the tail must lose its end and nothing else; a shorter one keeps its
  // length.
  expected.resize(std::min<size_t>(expected.size(), platform::kMaxTailLength));
  fuzz::Check(tail == expected, "a tail that is not the text it was built from");
  fuzz::Check(BehindTail(session) == behind, "a tail written over what lies behind it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Platform& host = fuzz::Host();
  // Static, so the region is made once per process and serves every run; each run therefore has to
  // free its segment at the end.
  static const bool region = host.region.Create();
  fuzz::Check(region, "no conventional memory");
  fuzz::ResetProgramState();
  LauncherSession session(host);
  fuzz::Check(SetUpDataSegment(session), "no room for the data segment");
  // Taken before the input reaches the block, so the checks also notice a write there by anything
  // that follows.
  const std::vector<uint8_t> behind = BehindTail(session);

  size_t blockBytes = std::min<size_t>(size, kLaunchBlockSize);
  std::span<uint8_t> block =
      session.platform.region.Bytes(LauncherData(session, 0), kLaunchBlockSize);
  std::memcpy(block.data(), data, blockBytes);
  std::string_view own(reinterpret_cast<const char*>(data) + blockBytes, size - blockBytes);

  std::string path, otherArgs;
  // Read before the request is taken, so the text is measured against the count the child left.
  const uint8_t length = session.platform.region.PeekByte(LauncherData(session, kOtherArgsLength));
  if (OtherProgramRequest(session, &path, &otherArgs)) {
    fuzz::Check(otherArgs.size() == length, "the argument text is not as long as its count");
    // The name begins behind the argument text and kUnreadAfterArgs more bytes; the sum checked
    // below is the offset just past its last character.
    uint32_t pathStart = kOtherArgs + length + kUnreadAfterArgs;
    fuzz::Check(pathStart + path.size() <= kLastBlockByte, "a program name beyond the block");
    SetTailForOtherProgram(session, otherArgs);
    CheckTail(session, behind, otherArgs);
  }

  platform::SetCommandTail(host, std::string(own));
  SetTailFromOwnCommandLine(session);
  // The expected text starts from what the host gives back, cut at the carriage return and
  // stripped of leading spaces: "  AB\rC" must give " $AB". A line of spaces alone counts as no
  // text, since substr at npos would throw.
  std::string ownText = platform::CommandTail(host);
  ownText = ownText.substr(0, ownText.find('\r'));
  size_t text = ownText.find_first_not_of(' ');
  CheckTail(
      session, behind,
      text == std::string::npos ? std::string_view() : std::string_view(ownText).substr(text));

  // Built last, over whatever the earlier tails left, so a remnant of a longer text would show as
  // a wrong count or text.
  SetDefaultTail(session);
  CheckTail(session, behind, {});
  fuzz::Check(session.platform.region.Free(session.dataSegment) == platform::DosError::kNone,
              "the data segment cannot be freed");
  return 0;
}
