// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/installed.h"

#include <filesystem>
#include <system_error>

namespace platform {

// Tries a folder worked out from /proc/self/exe, then the build-time one, returning the first that
// exists.
std::optional<std::string> InstalledDemoFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  std::optional<fs::path> beside;
  // Drops the file name, then its folder: /opt/x/bin/tool gives /opt/x/share/kvconfig/demo.
  if (!error) beside = program.parent_path().parent_path() / "share/kvconfig/demo";
  for (const std::optional<fs::path>& folder :
       {beside, std::optional<fs::path>(KV_INSTALLED_DEMO)}) {
    // Passing error makes a failed check yield false instead of throwing, so the next candidate is
    // tried.
    if (folder && fs::is_directory(*folder, error))
      return fs::weakly_canonical(*folder, error).string();
  }
  return std::nullopt;
}

}  // namespace platform
