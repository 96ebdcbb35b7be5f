// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "launcher/data_segment.h"

#include <algorithm>

#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {

using namespace layout;

uint32_t LauncherData(const LauncherSession& session, uint32_t offset) {
  return platform::Linear(session.dataSegment, offset);
}

bool SetUpDataSegment(LauncherSession& session) {
  platform::Allocation data =
      session.platform.region.Allocate(kDataParagraphs, platform::ProgramSegment(session.platform));
  if (data.error != platform::DosError::kNone) return false;
  session.dataSegment = data.segment;
  std::span<uint8_t> bytes =
      session.platform.region.Bytes(LauncherData(session, 0), kDataParagraphs * 16);
  std::fill(bytes.begin(), bytes.end(), 0);
  return true;
}

// The first word of the file-control-block area is how the child learns
// where LaunchBlock is. A child shares the region and may have written over
// any of this, so all of it is written again before every start.
void WriteStartData(const LauncherSession& session) {
  auto word = [&](uint32_t offset, uint16_t value) {
    session.platform.region.PokeWord(LauncherData(session, offset), value);
  };
  std::span<uint8_t> fcb =
      session.platform.region.Bytes(LauncherData(session, kFcbArea), kFcbAreaSize);
  std::fill(fcb.begin(), fcb.end(), 0);
  word(kFcbArea, session.dataSegment);
  word(kExecParams + platform::kExecEnvironment, 0);  // a copy of the launcher's
  word(kExecParams + platform::kExecCommandTail, kCommandTail);
  word(kExecParams + platform::kExecCommandTail + 2, session.dataSegment);
  word(kExecParams + platform::kExecFirstFcb, 0xFFFF);  // none: the child's is zeros
  word(kExecParams + platform::kExecFirstFcb + 2, 0xFFFF);
  word(kExecParams + platform::kExecSecondFcb, kFcbArea);
  word(kExecParams + platform::kExecSecondFcb + 2, session.dataSegment);
  PutTail(session);
}

bool OtherProgramRequest(const LauncherSession& session, std::string* path,
                         std::string* otherArgs) {
  uint32_t length = session.platform.region.PeekByte(LauncherData(session, kOtherArgsLength));
  uint32_t pathStart = kOtherArgs + length + kUnreadAfterArgs;
  if (pathStart > kLastBlockByte) return false;
  bool terminated = false;
  std::string_view name = session.platform.region.PeekString(
      LauncherData(session, pathStart), kLastBlockByte - pathStart, &terminated);
  if (!terminated) return false;
  *path = name;
  std::span<uint8_t> args =
      session.platform.region.Bytes(LauncherData(session, kOtherArgs), length);
  otherArgs->assign(reinterpret_cast<const char*>(args.data()), args.size());
  return true;
}

}  // namespace launcher
