// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/host_file.h"

#include <cstring>

#include "config/settings/settings_file.h"
#include "platform/fd_io.h"

namespace config {

namespace {

// What fd gives to its end, reading up to one byte past the limit.
Outcome<std::string> ReadToEnd(int fd) {
  std::string bytes;
  if (int err = platform::ReadToEnd(fd, bytes, kSettingsFileLimit); err != 0) {
    return WhyNot{std::strerror(err)};
  }
  if (bytes.size() > kSettingsFileLimit) return WhyNot{"larger than the program reads"};
  return bytes;
}

}  // namespace

Outcome<std::string> ReadHostFile(const std::string& path) {
  platform::ReadableFile file = platform::OpenRegularToRead(path);
  if (file.fd < 0) return WhyNot{file.otherKind ? "not a regular file" : file.reason};
  Outcome<std::string> read = ReadToEnd(file.fd);
  platform::CloseFd(file.fd);
  return read;
}

Outcome<std::string> ReadInput(const std::string& name) {
  return name == "-" ? ReadToEnd(platform::kStandardInput) : ReadHostFile(name);
}

}  // namespace config
