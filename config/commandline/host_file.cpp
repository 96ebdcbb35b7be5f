// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/host_file.h"

#include <cstring>

#include "config/settings/settings_file.h"
#include "platform/fd_io.h"

namespace config {

namespace {

// Appends what fd gives to its end, up to one byte past the limit.
bool ReadToEnd(int fd, std::string* bytes, std::string* why) {
  if (int err = platform::ReadToEnd(fd, *bytes, kSettingsFileLimit); err != 0) {
    *why = std::strerror(err);
    return false;
  }
  if (bytes->size() > kSettingsFileLimit) {
    *why = "larger than the program reads";
    return false;
  }
  return true;
}

}  // namespace

bool ReadHostFile(const std::string& path, std::string* bytes, std::string* why) {
  platform::ReadableFile file = platform::OpenRegularToRead(path);
  if (file.fd < 0) {
    *why = file.otherKind ? "not a regular file" : file.reason;
    return false;
  }
  const bool ok = ReadToEnd(file.fd, bytes, why);
  platform::CloseFd(file.fd);
  return ok;
}

bool ReadInput(const std::string& name, std::string* bytes, std::string* why) {
  return name == "-" ? ReadToEnd(platform::kStandardInput, bytes, why)
                     : ReadHostFile(name, bytes, why);
}

}  // namespace config
