// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "tests/platform/scratch_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

// Removes the variables DOS_DRIVE_A to DOS_DRIVE_Z from the process environment only. It does not
// reread a DriveTable, so MapDrive calls drives.Reset() after its own change.
void ClearDriveMappings() {
  for (char d = 'A'; d <= 'Z'; ++d) unsetenv((std::string("DOS_DRIVE_") + d).c_str());
}

void ScratchDirTest::SetUp() {
  previous_ = fs::current_path();
  std::string tmpl = (fs::temp_directory_path() / "kvfiles-XXXXXX").string();
  // mkdtemp replaces the X's inside tmpl itself, so from here on tmpl names the directory that was
  // made.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  // Resolves links in the temporary path, so dir is spelled as current_path() reports it.
  dir = fs::canonical(tmpl);
  fs::current_path(dir);
  ClearDriveMappings();
}

void ScratchDirTest::TearDown() {
  // Steps out before the scratch directory is deleted, so the process is not left in a removed
  // directory.
  fs::current_path(previous_);
  ClearDriveMappings();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Each directory gets its owner's rights back before the increment descends into it; without
    // them remove_all could not empty it. symlink_status keeps a link to a directory from being
    // followed.
    if (it->symlink_status().type() == fs::file_type::directory)
      fs::permissions(it->path(), fs::perms::owner_all, ec);
  }
  fs::remove_all(dir, ec);
}

void ScratchDirTest::Put(const std::string& relative, std::string_view bytes) {
  fs::path path = dir / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string, just like an empty one.
std::string ScratchDirTest::Get(const std::string& relative) const {
  std::ifstream in(dir / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void ScratchDirTest::MakeDir(const std::string& relative) {
  fs::create_directories(dir / relative);
}

void ScratchDirTest::MapDrive(char letter, const std::string& relative) {
  MakeDir(relative);
  std::string name = std::string("DOS_DRIVE_") + letter;
  setenv(name.c_str(), (dir / relative).c_str(), 1);
  drives.Reset();
}

std::string ScratchDirTest::Listing(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / relative)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}
