// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// One static exec in front of the child and nothing else: what any
// launcher costs at the least. It becomes KVMAIN.EXE of the current folder.
#include <unistd.h>

int main(int, char** argv) {
  argv[0] = const_cast<char*>("KVMAIN.EXE");
  execv("KVMAIN.EXE", argv);
  return 127;
}
