// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// A fresh scratch directory that is the current directory while a test
// runs, and running a built program there with extra environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
};

class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void WriteFile(const std::string& name, std::string_view bytes);
  std::string ReadFile(const std::string& name) const;
  // KVMAIN.EXE (or another name) as a link to a built program.
  void Link(const std::string& name, const std::string& target);
  // Runs program with argv[1..] = args in the scratch directory, with the
  // variables of env added to the test's environment; inChild runs in the
  // child just before the program starts (limits, closed descriptors).
  ProgramRun Run(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env = {},
                 const std::function<void()>& inChild = {});

  std::filesystem::path scratch;

 private:
  std::filesystem::path previousDir_;
};

// Lines of a file, without their line ends.
std::vector<std::string> Lines(const std::string& text);
