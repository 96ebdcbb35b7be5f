#pragma once
// Whole reads and writes on a host descriptor: the one place that retries a
// call a signal interrupted and carries on after a short transfer.
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// Writes all of bytes at the descriptor's position, or with pwrite from
// `at`, waiting while a non-blocking descriptor is full. False when the
// descriptor fails, with errno saying why; a write that takes nothing sets
// ENOSPC. Uses only calls that a signal handler may make.
bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> at = std::nullopt);

// Fills buffer from the descriptor's position, or with pread from `at`,
// stopping early only at the end of the file. The bytes read, or -1 with
// errno set.
ssize_t ReadFull(int fd, std::span<std::byte> buffer, std::optional<off_t> at = std::nullopt);

}  // namespace platform
