// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "package/config_tail.h"

#include <cerrno>
#include <cstring>
#include <span>

#include "platform/fd_io.h"

namespace package {
namespace {

constexpr int kNotFound = -1;

// Each line: "$", the name, CR LF.
constexpr size_t kLineBytesBesidesName = 3;

// A match in the tail's very last byte does not count: a name that ends
// there has no room left for its line end.
int Scan(const ConfigTail& tail, int from, uint8_t wanted) {
  for (int i = from; i < static_cast<int>(tail.size()) - 1; ++i) {
    if (tail[static_cast<size_t>(i)] == wanted) return i;
  }
  return kNotFound;
}

// DOS takes a path up to its zero byte.
std::string NameAt(const ConfigTail& tail, int from) {
  std::string name;
  for (size_t i = static_cast<size_t>(from); i < tail.size() && tail[i] != 0; ++i) {
    name += static_cast<char>(tail[i]);
  }
  return name;
}

}  // namespace

bool TailLinesFit(std::string_view displayDriver, std::string_view pointerDriver) {
  size_t bytes = (kLineBytesBesidesName + displayDriver.size()) +
                 (kLineBytesBesidesName + pointerDriver.size());
  return bytes <= kConfigTailBytes;
}

bool ScanDeviceNames(ConfigTail& tail, std::string* first, std::string* second) {
  int firstDollar = Scan(tail, 0, '$');
  if (firstDollar == kNotFound) return false;
  int firstEnd = Scan(tail, firstDollar + 1, '\r');
  if (firstEnd == kNotFound) return false;
  tail[static_cast<size_t>(firstEnd)] = 0;
  int secondDollar = Scan(tail, firstEnd + 1, '$');
  if (secondDollar == kNotFound) return false;
  int secondEnd = Scan(tail, secondDollar + 1, '\r');
  if (secondEnd == kNotFound) return false;
  tail[static_cast<size_t>(secondEnd)] = 0;
  *first = NameAt(tail, firstDollar + 1);
  *second = NameAt(tail, secondDollar + 1);
  return true;
}

bool LauncherLinesEndTheFile(std::string_view file, std::string_view display,
                             std::string_view pointer) {
  while (file.ends_with('\x1A')) file.remove_suffix(1);
  std::string last = "$";
  last.append(display).append("\r\n$").append(pointer).append("\r\n");
  if (!file.ends_with(last)) return false;
  file.remove_suffix(last.size());
  // Before them, a line that starts with "$" followed by another one.
  for (size_t at = file.find("\n$"); at != std::string_view::npos; at = file.find("\n$", at + 1)) {
    size_t end = file.find('\n', at + 1);
    if (end != std::string_view::npos && end + 1 < file.size() && file[end + 1] == '$')
      return false;
  }
  return true;
}

// The whole size, so that the end is found in a file of any length.
std::string ReadConfigTail(const std::string& hostPath, ConfigTail& tail) {
  platform::ReadableFile file = platform::OpenRegularToRead(hostPath);
  if (file.fd < 0) return file.reason;
  std::string reason;
  if (file.size >= tail.size()) {
    off_t at = static_cast<off_t>(file.size - tail.size());
    if (platform::ReadFull(file.fd, std::as_writable_bytes(std::span(tail)), at) < 0) {
      reason = std::strerror(errno);
    }
  }
  if (int err = platform::CloseFd(file.fd); err != 0 && reason.empty()) reason = std::strerror(err);
  return reason;
}

}  // namespace package
