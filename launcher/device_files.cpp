// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstring>
#include <utility>

#include "launcher/launcher.h"
#include "platform/drives.h"
#include "platform/fd_io.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {
namespace {

// The reason is built before the call, so closing the handle here cannot change the errno it was
// taken from.
DeviceFile& Failed(DeviceFile& file, LauncherMessage message, std::string reason = {}) {
  CloseDeviceFile(file);
  file.failure = Failure{message, std::move(reason)};
  return file;
}

std::string HostReason(int error) {
  return std::strerror(error);
}

std::string OpenForReading(DeviceFile& file) {
  platform::ReadableFile opened = platform::OpenRegularToRead(file.hostPath);
  file.handle = opened.fd;
  file.size = opened.size;
  return opened.reason;
}

}  // namespace

DeviceFile OpenDeviceFile(platform::DriveTable& drives, std::string_view dosName) {
  DeviceFile file;
  file.dosName = dosName;
  std::optional<platform::ResolvedName> name = platform::ResolveDosName(drives, dosName, false);
  // The drive rules leave the host's reason in errno when a name does not resolve.
  if (!name) return Failed(file, LauncherMessage::kDeviceFile, HostReason(errno));
  file.hostPath = name->hostPath;
  if (std::string reason = OpenForReading(file); !reason.empty()) {
    return Failed(file, LauncherMessage::kDeviceFile, reason);
  }
  // Sized from the whole file, never from the low 16 bits of its size, so a
  // file of 64 KB or more is loaded whole or not at all.
  file.paragraphs = file.size / 16 + 1;
  return file;
}

void CloseDeviceFile(DeviceFile& file) {
  if (file.handle >= 0) platform::CloseFd(file.handle);
  file.handle = -1;
}

DeviceFile LoadDeviceFile(platform::Platform& platform, std::string_view dosName) {
  DeviceFile file = OpenDeviceFile(platform.drives, dosName);
  if (file.failure) return file;
  // A file of 1048559 bytes needs 65535 paragraphs and one byte more makes it 65536, beyond a
  // 16-bit count. Tested before the cast below, which could cut a larger count.
  if (file.paragraphs > 0xFFFF) return Failed(file, LauncherMessage::kMemory);
  platform::Allocation block = platform.region.Allocate(static_cast<uint32_t>(file.paragraphs),
                                                        platform::ProgramSegment(platform));
  if (block.error != platform::DosError::kNone) return Failed(file, LauncherMessage::kMemory);
  file.segment = block.segment;
  if (platform.region.ReadInto(file.handle, platform::Linear(file.segment),
                               static_cast<uint32_t>(file.size)) < 0) {
    return Failed(file, LauncherMessage::kDeviceFile, HostReason(errno));
  }
  // The handle is taken out first, so that Failed does not close the same descriptor number again
  // when the close reports an error.
  int fd = std::exchange(file.handle, -1);
  if (int err = platform::CloseFd(fd); err != 0) {
    return Failed(file, LauncherMessage::kDeviceFile, HostReason(err));
  }
  return file;
}

}  // namespace launcher
