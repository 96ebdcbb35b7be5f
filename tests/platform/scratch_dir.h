// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// A fresh scratch directory as the current directory, no drive mappings but
// the default C:, and the program's text file closed, for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/drives.h"

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Paths relative to the scratch directory; directories are made as needed.
  void Put(const std::string& relative, std::string_view bytes);
  std::string Get(const std::string& relative) const;
  void MakeDir(const std::string& relative);
  // Maps drive letter to a directory below the scratch directory.
  void MapDrive(char letter, const std::string& relative);
  // The entries of a directory below the scratch directory, sorted.
  std::string Listing(const std::string& relative = ".") const;

  std::filesystem::path dir;
  // The test's drives, read again after MapDrive.
  platform::DriveTable drives;

 private:
  std::filesystem::path previous_;
};

void ClearDriveMappings();
