// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The launcher's scan of the last 80 bytes of KVCONFIG.FIL on any bytes:
// the names it finds are runs of the buffer behind a "$", each ended by
// its carriage return inside the buffer; then the same through the file.
#include <array>
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "launcher/launcher.h"
#include "package/config_tail.h"

namespace {

bool NameBehindDollar(const std::array<uint8_t, 80>& original, const std::string& name) {
  for (size_t at = 0; at + name.size() + 2 <= original.size(); ++at) {
    uint8_t after = original[at + 1 + name.size()];
    if (original[at] != '$' || (after != '\r' && after != 0)) continue;
    if (std::memcmp(original.data() + at + 1, name.data(), name.size()) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, 80> buffer{};
  std::memcpy(buffer.data(), data, std::min(size, buffer.size()));
  const std::array<uint8_t, 80> original = buffer;
  std::string first, second;
  if (package::ScanDeviceNames(buffer, &first, &second)) {
    for (const std::string* name : {&first, &second}) {
      fuzz::Check(name->find('\0') == std::string::npos, "a name holds a zero byte");
      fuzz::Check(name->find('\r') == std::string::npos, "a name holds its line end");
      fuzz::Check(NameBehindDollar(original, *name), "a name that is not in the buffer");
    }
  }

  // The file may be of any length; its end is what is scanned.
  fuzz::ResetProgramState();
  launcher::LauncherSession session(fuzz::Host());
  fuzz::WriteScratchFile("KVCONFIG.FIL",
                         std::string_view(reinterpret_cast<const char*>(data), size));
  if (!launcher::FindDeviceNames(session)) {
    std::array<uint8_t, 80> end{};
    if (size >= end.size()) std::memcpy(end.data(), data + size - end.size(), end.size());
    std::string a, b;
    fuzz::Check(package::ScanDeviceNames(end, &a, &b) && a == session.displayDriverName &&
                    b == session.pointerDriverName,
                "the file's names are not those of its last 80 bytes");
  }
  return 0;
}
