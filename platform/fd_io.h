// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Whole reads and writes on a host descriptor: the one place that retries a
// call a signal interrupted and carries on after a short transfer.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The descriptors every program starts with.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Writes all of bytes at the descriptor's position, or with pwrite from
// `at`, waiting while a non-blocking descriptor is full. False when the
// descriptor fails, with errno saying why; a write that takes nothing sets
// ENOSPC. Uses only calls that a signal handler may make.
bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> at = std::nullopt);

// Writes text to standard output. When it does not take all of it, says so
// on standard error ("PROGRAM: standard output: REASON") and answers false:
// a command's answer that was lost is a failure, not a success.
bool WriteStandardOutput(std::string_view program, std::string_view text);

// The largest file this process may write (ulimit -f), in bytes; none when
// there is no limit. A write past it fails as a full device does (EFBIG).
std::optional<uint64_t> FileSizeLimit();

// Fills buffer from the descriptor's position, or with pread from `at`,
// stopping early only at the end of the file. The bytes read, or -1 with
// errno set.
ssize_t ReadFull(int fd, std::span<std::byte> buffer, std::optional<off_t> at = std::nullopt);

// Appends what the descriptor gives from its position to its end, and
// stops once bytes holds more than limit: the caller tells a file too large
// by its size. 0, or the errno of the read that failed.
int ReadToEnd(int fd, std::string& bytes, size_t limit);

// Whether the descriptor is a terminal.
bool IsTerminal(int fd);

// Closes the descriptor: the errno of a close that failed, else 0. Linux
// closes it even when close reports EINTR, so that is no failure and no
// retry.
int CloseFd(int fd);

// Opens a host file with these flags and close-on-exec, the open retried
// after a signal. The descriptor, or -1 with errno set.
int OpenRetrying(const std::string& hostPath, int flags, mode_t mode = 0);

// Opens a host file to read without ever waiting, so that a name that leads
// to a FIFO or a device cannot stop the program, nor become its terminal.
int OpenNoWait(const std::string& hostPath);

// Why a folder cannot be opened to read its names: the host's errno
// (EACCES, EMFILE ...), 0 when it opens or when nothing stands there
// (ENOENT).
int FolderOpenError(const std::string& hostPath);

// A file that the programs are handed to read: a regular file, opened with
// OpenNoWait, and its size. Anything else counts as unreadable and is not
// even opened (opening a device may do something), unless the name changes
// between the look and the open.
struct ReadableFile {
  int fd = -1;  // -1 when it cannot be read
  uint64_t size = 0;
  // Then why: otherKind when the name leads to a directory, a FIFO or a
  // device; error is the host's errno, EISDIR for a directory.
  bool otherKind = false;
  int error = 0;
  std::string reason;  // the host's words, or "Not a regular file"
};
ReadableFile OpenRegularToRead(const std::string& hostPath);

}  // namespace platform
