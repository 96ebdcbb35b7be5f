// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "launcher/data_segment.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {

using namespace layout;

namespace {

// Every tail begins with " $"; one longer than the 126 characters of a DOS
// tail is cut there, so that its CR stays inside the tail area.
void SetTail(LauncherSession& session, std::string_view after) {
  std::string tail = " $";
  tail += after;
  session.tail = platform::CutTail(tail);
  PutTail(session);
}

}  // namespace

void PutTail(const LauncherSession& session) {
  platform::PokeTail(session.platform.region, LauncherData(session, kCommandTail), session.tail);
}

void SetDefaultTail(LauncherSession& session) {
  SetTail(session, {});
}

// The launcher's own arguments without their leading blanks, up to the CR.
void SetTailFromOwnCommandLine(LauncherSession& session) {
  std::string own = platform::CommandTail(session.platform);
  own = own.substr(0, own.find('\r'));
  size_t text = own.find_first_not_of(' ');
  SetTail(session,
          text == std::string::npos ? std::string_view{} : std::string_view(own).substr(text));
}

void SetTailForOtherProgram(LauncherSession& session, std::string_view otherArgs) {
  SetTail(session, otherArgs);
}

std::string LauncherTail(const LauncherSession& session) {
  return platform::PeekTail(session.platform.region, LauncherData(session, kCommandTail), 255);
}

}  // namespace launcher
