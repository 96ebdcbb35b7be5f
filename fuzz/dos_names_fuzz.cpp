// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The DOS name resolver on any name, in a small tree that stands for drives
// C: and A:. A name resolves to a place on its drive and never above the
// drive's root; a name found is a host entry that exists.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/drives.h"

namespace fs = std::filesystem;

namespace {

struct Tree {
  std::string c, a;
};

const Tree& MakeTree() {
  // Built on the first input only and then kept, since the fuzzer calls the target many times in
  // one process.
  static const Tree tree = [] {
    Tree t;
    fs::path root = fuzz::ScratchDir();
    t.c = (root / "c").string();
    t.a = (root / "a").string();
    for (const char* dir : {"c/SUB/Deep", "c/sub", "c/Other.Dir", "a/DISK"}) {
      fs::create_directories(root / dir);
    }
    // Names that differ only in case are separate files on a case-sensitive host, so a lookup
    // there meets both spellings.
    for (const char* file : {"c/KVCONFIG.FIL", "c/SUB/MICE.PNS", "c/SUB/mice.pns",
                             "c/SUB/Deep/SCNINFO", "a/READ.ME", "a/DISK/X.SCN"}) {
      fuzz::WriteScratchFile(fs::path(file).string(), "x");
    }
    ::setenv("DOS_DRIVE_C", t.c.c_str(), 1);
    ::setenv("DOS_DRIVE_A", t.a.c_str(), 1);
    // ScratchDir makes its own directory current, so this change has to come after it. Reset comes
    // last, when the variables and the directory are in place.
    fs::current_path(root / "c/SUB");
    fuzz::Host().drives.Reset();
    return t;
  }();
  return tree;
}

bool Within(const std::string& path, const std::string& root) {
  // A longer path must go on with a slash: for the root /t/c, /t/c/X is inside and /t/cX is not.
  // The index is in range because an equal path was accepted before it.
  return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Tree& tree = MakeTree();
  if (size == 0) return 0;
  // Bit 0 of the first byte picks the mode: 'A' (65) asks for creation, 'B' (66) does not. The
  // rest is the name, which may be empty.
  const bool forCreate = data[0] & 1;
  std::string_view name(reinterpret_cast<const char*>(data) + 1, size - 1);
  platform::FileError error = platform::FileError::kNone;
  auto resolved = platform::ResolveDosName(fuzz::Host().drives, name, forCreate, &error);
  if (!resolved) {
    fuzz::Check(error != platform::FileError::kNone, "a failure without its reason");
    return 0;
  }
  const std::string& path = resolved->hostPath;
  fuzz::Check(Within(path, tree.c) || Within(path, tree.a), "a name resolved off its drive");
  // Within compares text only and would accept /t/c/../x, so the parts are looked at one by one.
  for (const auto& part : fs::path(path)) {
    fuzz::Check(part != "." && part != "..", "a resolved path climbs or stays put");
  }
  struct stat st;
  if (resolved->exists) {
    // lstat looks at the entry itself, so a link whose target is missing still counts as there.
    fuzz::Check(::lstat(path.c_str(), &st) == 0, "a name found that is not there");
  } else {
    fuzz::Check(forCreate, "a name not found reported as a success");
    fuzz::Check(::lstat(fs::path(path).parent_path().c_str(), &st) == 0 && S_ISDIR(st.st_mode),
                "a new file placed in no directory");
  }
  return 0;
}
