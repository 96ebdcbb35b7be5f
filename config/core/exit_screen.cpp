// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/core/exit_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "config/console/attributes.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/core/summary_screen.h"
#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_merge.h"
#include "package/config_file.h"
#include "platform/dos_error.h"
#include "platform/file_lock.h"
#include "platform/file_save.h"
#include "platform/keys.h"

namespace config {

namespace {

// The line that says another program holds KVCONFIG.FIL, above the prompts.
constexpr int kFileInUseRow = 21;
// The line that says the save waits for that program, on the one row that
// neither form of the screen uses.
constexpr int kWaitRow = 23;

constexpr int kNotConfiguredHeading = 98;
constexpr int kSavePrompt = 124;
constexpr int kSavingNotice = 125;
constexpr int kLeaveUnsavedPrompt = 126;

struct MissingDevice {
  bool Settings::*chosen;
  int message;
  int row;
};

constexpr std::array<MissingDevice, 4> kMissingDevices{{
    {&Settings::displayChosen, 99, 9},
    {&Settings::plotterChosen, 100, 10},
    {&Settings::pointerChosen, 101, 11},
    {&Settings::printerChosen, 474, 12},
}};

// Said before the question, so that nobody saves believing the launcher
// will find the device files.
constexpr int kLauncherLinesTooLong = 905;

void IncompleteConfigurationScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, kConfigurationHeading, 4, 10);
  ShowMsgAt(s, kNotConfiguredHeading, 7, 2);
  for (const MissingDevice& device : kMissingDevices) {
    if (!(s.settings.*device.chosen)) ShowMsgAt(s, device.message, device.row, 10);
  }
}

// Another program may have saved since the session read the file: under
// the file's lock, what it changed and the session did not is kept.
// False when another program holds the file past the lock's wait: the
// session's changes are kept (ending here would lose them), the screen says
// why, and the user may leave without saving or go back and save later.
void ShowWarningLine(ConfigSession& s, int row, std::string_view text) {
  ClearLine(s.console, row);
  const int16_t attr = s.console.curAttr;
  s.console.curAttr = kWarningAttr;
  MoveTo(s.console, row, 2);
  PutText(s.console, text);
  s.console.curAttr = attr;
}

bool SaveKeepingOtherChanges(ConfigSession& s) {
  // The save looks KVCONFIG.FIL up several times: one folder pass at most.
  platform::KeepFolderPasses passes(s.platform.drives);
  platform::FileLock lock;
  // Shown once the lock is found taken, with the keys read between two looks
  // at it, so that the wait is seen and Escape can end it.
  bool waited = false;
  auto keepWaiting = [&] {
    if (!waited) {
      ShowWarningLine(s, kWaitRow,
                      platform::FileWaitText(package::kConfigFileName) + " (Escape stops)");
      waited = true;
    }
    return ReadKeyIfAny(s.console) != platform::key::kEscape;
  };
  platform::FileError error =
      platform::LockForUpdate(s.platform.drives, package::kConfigFileName, lock, keepWaiting);
  if (waited) ClearLine(s.console, kWaitRow);
  // A side file of a save cut short that cannot go would undo this save at
  // the next read: refused as a file in use is, naming it.
  const platform::SideFileReport& side = lock.SideFile();
  if (error == platform::FileError::kFileInUse || side.blocks) {
    const std::string name = side.blocks ? side.path.substr(side.path.find_last_of('/') + 1)
                                         : std::string(package::kConfigFileName);
    ShowWarningLine(s, kFileInUseRow, platform::FileErrorText(error, name));
    return false;
  }
  if (error != platform::FileError::kNone)
    platform::FatalFileError(error, package::kConfigFileName);
  if (s.asRead) {
    Settings disk;
    bool read = false, whole = true;
    ReadSettingsFile(disk, s.textFile, [&](const FileLine&, const FileValue&, bool ok) {
      read = true;
      whole = whole && ok;
    });
    // A file gone or broken since holds nothing to keep.
    if (read && whole && !(disk == *s.asRead)) KeepOtherChanges(*s.asRead, disk, s.settings);
  }
  ApplySaveCorrections(s.settings);
  WriteSettingsFile(s.settings, s.textFile);
  return true;
}

}  // namespace

void ExitScreen(ConfigSession& s) {
  if (s.settings.displayChosen && s.settings.pointerChosen) {
    ConfigSummaryScreen(s);
  } else {
    IncompleteConfigurationScreen(s);
  }
  if (!LauncherLinesFit(s.settings)) {
    MoveTo(s.console, 21, 2);
    ShowMsgAttr(s, kLauncherLinesTooLong, kWarningAttr);
  }

  ShowMsgAt(s, kSavePrompt, 22, 2);
  if (GetYesNo(s.console) == 'Y') {
    ShowMsgAt(s, kSavingNotice, 22, 2);
    s.mainState.quitRequested = SaveKeepingOtherChanges(s);
    // Keys typed while the save waited were meant for it: none of them may
    // answer the question whether to leave without saving.
    if (!s.mainState.quitRequested) DiscardTypeAhead(s.console);
  }
  if (!s.mainState.quitRequested) {
    ClearLine(s.console, 22);
    ShowMsgAt(s, kLeaveUnsavedPrompt, 22, 2);
    if (GetYesNo(s.console) == 'Y') s.mainState.quitRequested = true;
  }
}

}  // namespace config
