// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// Preloaded into a program (LD_PRELOAD): counts its heap allocations and,
// at its end, writes the count to the file KV_ALLOC_COUNT_FILE names.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstddef>

// Replaces the C allocation functions with versions that raise one shared atomic counter and pass
// the request to glibc's own entry points, which avoids calling back into the replacements. Frees
// are not tracked, so the total is of requests made, not of blocks still held. A static object's
// destructor reports it at normal exit.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace {

std::atomic<long> allocations{0};

struct Report {
  ~Report() {
    const char* path = getenv("KV_ALLOC_COUNT_FILE");
    if (path == nullptr) return;
    char text[24];
    // to_chars adds no terminating null, so end supplies the length to write.
    const auto end = std::to_chars(text, text + sizeof text, allocations.load()).ptr;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    (void)!::write(fd, text, static_cast<size_t>(end - text));
    ::close(fd);
  }
} report;

}  // namespace

extern "C" {

void* malloc(size_t size) {
  ++allocations;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  ++allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  // Resizing an existing block is not counted, even if it moves.
  if (p == nullptr) ++allocations;
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  ++allocations;
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  ++allocations;
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  ++allocations;
  void* p = __libc_memalign(alignment, size);
  // posix_memalign returns its error code, and *out stays untouched on failure.
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
