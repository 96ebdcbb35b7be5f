// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// make-side-file FILE BEFORE AFTER: writes to standard output the side file
// that a save in place of FILE from the contents of BEFORE to those of AFTER
// keeps, as anyone who can stat FILE can make it.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/side_file.h"

namespace {

std::string Contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

int main(int argc, char** argv) {
  struct stat st;
  if (argc != 4 || ::stat(argv[1], &st) != 0) {
    std::cerr << "usage: make-side-file FILE BEFORE AFTER\n";
    return 2;
  }
  std::cout << platform::SideFileContents(st, Contents(argv[2]), Contents(argv[3]));
  return std::cout.flush() ? 0 : 1;
}
