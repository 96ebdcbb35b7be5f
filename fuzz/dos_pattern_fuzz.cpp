// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The 8.3 wildcard matcher on any name and pattern (the two pieces of the
// input), and find first / find next with the pattern over a small
// directory: a name that is a pattern's own spelling matches it in any case
// and with "?" in any place, "*.*" takes every valid name, and the search
// returns exactly the directory's matching names in ascending order.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/drives.h"
#include "platform/find.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFiles[] = {"A",     "AB.C",     "ABC.DEF", "abcdefgh.xyz", "X.SCN",
                                  "Y.scn", "READ.ME",  "SCNINFO", ".HIDDEN.SCN",  "TOOLONGNAME.X",
                                  "A.B.C", "SP ACE.X", "MICE.PNS"};

const fs::path& SearchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::path(fuzz::ScratchDir()) / "d";
    fs::create_directories(d / "SUBDIR.SCN");
    for (const char* name : kFiles) fuzz::WriteScratchFile((fs::path("d") / name).string(), "x");
    ::setenv("DOS_DRIVE_C", fuzz::ScratchDir().c_str(), 1);
    fs::current_path(d);
    fuzz::Host().drives.Reset();
    return d;
  }();
  return dir;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SearchDir();
  std::vector<std::string_view> pieces = fuzz::SplitPieces(data, size, 2);
  std::string_view name = pieces[0];
  std::string_view pattern = pieces.size() > 1 ? pieces[1] : std::string_view("*.*");
  platform::MatchesDosPattern(name, pattern);

  if (platform::IsValidDosName(name)) {
    fuzz::Check(platform::MatchesDosPattern(name, "*.*"), "\"*.*\" refuses a valid name");
    fuzz::Check(platform::MatchesDosPattern(name, name), "a name does not match itself");
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fuzz::Check(platform::MatchesDosPattern(lower, Upper(name)), "case matters in a match");
    // Any of its characters may become "?" (the pattern's bytes say which).
    std::string wild(name);
    for (size_t i = 0; i < wild.size() && i < pattern.size(); ++i) {
      if ((pattern[i] & 1) && wild[i] != '.') wild[i] = '?';
    }
    fuzz::Check(platform::MatchesDosPattern(name, wild), "a \"?\" refuses a character");
  }

  // A pattern without a directory part searches the current directory.
  std::string search(pattern.substr(0, std::min<size_t>(pattern.size(), 64)));
  if (search.find_first_of(std::string_view("\\/:\0", 4)) != std::string::npos) return 0;
  std::set<std::string> expected;
  for (const auto& entry : fs::directory_iterator(SearchDir())) {
    std::string host = entry.path().filename().string();
    if (entry.is_regular_file() && host.front() != '.' && platform::IsValidDosName(host) &&
        platform::MatchesDosPattern(host, search)) {
      expected.insert(Upper(host));
    }
  }
  std::vector<std::string> found;
  uint8_t record[platform::kFindRecordSize] = {};
  platform::FindTable searches;
  for (bool more = platform::FindFirst(searches, fuzz::Host().drives, search.c_str(), record); more;
       more = platform::FindNext(searches, record)) {
    const char* field = reinterpret_cast<const char*>(record + platform::kFindNameOffset);
    found.emplace_back(field, strnlen(field, platform::kFindNameSize));
    fuzz::Check(found.size() <= std::size(kFiles), "find next does not end");
  }
  fuzz::Check(std::is_sorted(found.begin(), found.end()), "found names out of order");
  fuzz::Check(std::set<std::string>(found.begin(), found.end()) == expected &&
                  found.size() == expected.size(),
              "find returns other names than match");
  return 0;
}
