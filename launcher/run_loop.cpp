// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <csignal>
#include <cstring>
#include <optional>

#include "launcher/data_segment.h"
#include "launcher/launcher.h"
#include "package/config_file.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {

using namespace layout;

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// A start that fails is named on standard error; the loop decides what
// follows.
bool Start(const LauncherSession& session, std::string_view dosName, platform::ChildEnd* end) {
  WriteStartData(session);
  platform::ExecResult result = platform::LoadAndExecute(
      session.platform.region, session.platform.drives, dosName, LauncherData(session, kExecParams),
      platform::ProgramSegment(session.platform), session.inherited);
  *end = result.end;
  if (result.error == platform::DosError::kNone) return true;
  ReportOnStderr(dosName, std::strerror(result.hostError));
  return false;
}

// A child ended by a signal ends the session with 128 + that signal, as a
// shell's status says it; a TERM or HUP that we sent on to the child ends
// us by the same signal once it is gone.
std::optional<int> SessionEnd(const platform::ChildEnd& end) {
  if (end.passedOn != 0) std::raise(end.passedOn);
  if (end.signal != 0) return 128 + end.signal;
  if (end.passedOn != 0) return 128 + end.passedOn;
  return std::nullopt;
}

int Fail(const Failure& failure, std::string_view file) {
  ShowLauncherMessage(failure.message);
  if (failure.message == LauncherMessage::kDeviceFile ||
      failure.message == LauncherMessage::kConfigFile) {
    ReportOnStderr(file, failure.reason);
  }
  return kFailure;
}

// A configuration saved before its drivers were chosen holds an empty name,
// which would lead to the current directory.
std::optional<int> FailWithoutName(std::string_view name, const DriverChoice& choice) {
  if (!name.empty()) return std::nullopt;
  ShowLauncherMessage(LauncherMessage::kDeviceFile);
  ReportNotConfigured(choice);
  return kFailure;
}

}  // namespace

int RunLoop(LauncherSession& session) {
  // Only a first start that fails is the launcher's failure; a later one
  // ends a session that did run.
  platform::ChildEnd end;
  if (!Start(session, "KVMAIN.EXE", &end)) return kFailure;
  for (;;) {
    if (std::optional<int> status = SessionEnd(end)) return *status;
    // The flags are only the child's answer when the child ran; a start
    // that fails leaves them from an earlier run, and acting on them again
    // would repeat without end.
    if (session.platform.region.PeekByte(LauncherData(session, kRunAgain)) == 0) return kSuccess;
    if (session.platform.region.PeekByte(LauncherData(session, kRunOther)) != 0) {
      std::string path, otherArgs;
      if (OtherProgramRequest(session, &path, &otherArgs)) {
        SetTailForOtherProgram(session, otherArgs);
        Start(session, path, &end);
        if (std::optional<int> status = SessionEnd(end)) return *status;
      } else {
        ReportOnStderr("LaunchBlock", "the other program's name does not end inside it");
      }
      SetDefaultTail(session);
    }
    if (!Start(session, "KVMAIN.EXE", &end)) return kSuccess;
  }
}

int RunLauncher(LauncherSession& session) {
  bool haveData = SetUpDataSegment(session);
  if (std::optional<Failure> failure = FindDeviceNames(session)) {
    return Fail(*failure, package::kConfigFileName);
  }
  if (!haveData) return Fail({.message = LauncherMessage::kMemory, .reason = {}}, {});
  if (auto status = FailWithoutName(session.displayDriverName, kDisplayChoice)) return *status;
  if (auto status = FailWithoutName(session.pointerDriverName, kPointerChoice)) return *status;
  session.display = LoadDeviceFile(session.platform, session.displayDriverName);
  if (session.display.failure) return Fail(*session.display.failure, session.displayDriverName);
  session.platform.region.PokeWord(LauncherData(session, kDisplayDriverSegment),
                                   session.display.segment);
  session.pointer = LoadDeviceFile(session.platform, session.pointerDriverName);
  if (session.pointer.failure) return Fail(*session.pointer.failure, session.pointerDriverName);
  session.platform.region.PokeWord(LauncherData(session, kPointerDriverSegment),
                                   session.pointer.segment);
  SetTailFromOwnCommandLine(session);
  return RunLoop(session);
}

}  // namespace launcher
