// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The architecture map of README.md is the one statement of which folder
// may include which; these tests read it and hold every #include of the
// sources against it, so that the map and the tree cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the "May include" cell of a row says.
enum class Reach { kListed, kAny, kNoCode };

struct MapRow {
  Reach reach = Reach::kListed;
  std::set<std::string> allowed;  // folders ("platform/") and "ncursesw"
};
using ArchitectureMap = std::map<std::string, MapRow>;  // by folder

// A source file as the check sees it.
struct Source {
  std::string path;  // relative to the tree's top, "launcher/main.cpp"
  std::string text;
};

std::string Trim(std::string_view s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

std::vector<std::string> Backticked(std::string_view cell) {
  std::vector<std::string> words;
  for (size_t open = cell.find('`'); open != std::string_view::npos;) {
    size_t close = cell.find('`', open + 1);
    if (close == std::string_view::npos) break;
    words.emplace_back(cell.substr(open + 1, close - open - 1));
    open = cell.find('`', close + 1);
  }
  return words;
}

// The rows of the "## Architecture" section: | `folder` | owns | may include |.
ArchitectureMap ParseMap(std::string_view readme, std::string* problem) {
  ArchitectureMap map;
  size_t start = readme.find("\n## Architecture\n");
  if (start == std::string_view::npos) {
    *problem = "README.md has no \"## Architecture\" section";
    return map;
  }
  std::string_view section = readme.substr(start + 1);
  size_t next = section.find("\n## ");
  if (next != std::string_view::npos) section = section.substr(0, next);
  std::istringstream lines{std::string(section)};
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream parts(line.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(Trim(cell));
    std::vector<std::string> folder =
        cells.empty() ? std::vector<std::string>{} : Backticked(cells[0]);
    if (cells.size() < 3 || folder.size() != 1 || folder[0].empty() || folder[0].back() != '/') {
      *problem = "not a row of the map: " + line;
      return {};
    }
    MapRow row;
    const std::string& reach = cells[2];
    if (reach == "any") {
      row.reach = Reach::kAny;
    } else if (reach == "no code") {
      row.reach = Reach::kNoCode;
    } else {
      for (std::string& word : Backticked(reach)) row.allowed.insert(std::move(word));
      if (row.allowed.empty() && reach != "nothing else") {
        *problem = "a row that names nothing it may include: " + line;
        return {};
      }
    }
    map[folder[0]] = std::move(row);
  }
  return map;
}

std::string FolderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

// The terminal library's own headers, which only its backend may see.
bool IsCursesHeader(std::string_view header) {
  return header == "curses.h" || header == "ncurses.h" || header == "term.h" ||
         header.rfind("ncursesw/", 0) == 0;
}

// The host's own headers (POSIX and Linux), which only the platform may
// include: everything else reaches the host through its services. The
// standard C and C++ headers are free to all.
constexpr std::string_view kHostHeaders[] = {
    "aio.h",     "arpa/",       "asm/",     "dirent.h",   "dlfcn.h",    "fcntl.h",   "fnmatch.h",
    "ftw.h",     "glob.h",      "grp.h",    "iconv.h",    "langinfo.h", "libgen.h",  "linux/",
    "mqueue.h",  "netdb.h",     "netinet/", "nl_types.h", "poll.h",     "pthread.h", "pwd.h",
    "sched.h",   "semaphore.h", "signal.h", "spawn.h",    "strings.h",  "sys/",      "syslog.h",
    "termios.h", "unistd.h",    "utime.h",  "utmp.h",     "wordexp.h",
};
bool IsHostHeader(std::string_view header) {
  for (std::string_view host : kHostHeaders) {
    if (host.back() == '/' ? header.rfind(host, 0) == 0 : header == host) return true;
  }
  return false;
}
constexpr std::string_view kHost = "the host's headers";

// The header each #include line of a file names, and whether in quotes
// (a header of the tree) or in angle brackets.
struct Include {
  std::string header;
  bool quoted = false;
};
std::vector<Include> Includes(std::string_view text) {
  std::vector<Include> found;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::string_view rest = line;
    size_t hash = rest.find_first_not_of(" \t");
    if (hash == std::string_view::npos || rest[hash] != '#') continue;
    rest.remove_prefix(hash + 1);
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
    if (rest.rfind("include", 0) != 0) continue;
    rest.remove_prefix(7);
    size_t open = rest.find_first_of("\"<");
    if (open == std::string_view::npos) continue;
    char closing = rest[open] == '"' ? '"' : '>';
    size_t close = rest.find(closing, open + 1);
    if (close == std::string_view::npos) continue;
    found.push_back({std::string(rest.substr(open + 1, close - open - 1)), closing == '"'});
  }
  return found;
}

// What each #include line of a file reaches: a folder ("config/core/") for
// a header of the tree, "ncursesw" for the terminal library, kHost for a
// header of the host; the standard headers are free to all.
std::vector<std::string> IncludedFolders(std::string_view text) {
  std::vector<std::string> reached;
  for (const Include& include : Includes(text)) {
    if (include.quoted) {
      reached.push_back(FolderOf(include.header));
    } else if (IsCursesHeader(include.header)) {
      reached.emplace_back("ncursesw");
    } else if (IsHostHeader(include.header)) {
      reached.emplace_back(kHost);
    }
  }
  return reached;
}

// The row that governs a folder: its own, else the nearest folder above it.
const MapRow* RowFor(const ArchitectureMap& map, const std::string& folder) {
  for (std::string f = folder; !f.empty();) {
    auto it = map.find(f);
    if (it != map.end()) return &it->second;
    f.pop_back();
    f = FolderOf(f);
  }
  return nullptr;
}

// One line per file that breaks the map.
std::vector<std::string> Violations(const ArchitectureMap& map,
                                    const std::vector<Source>& sources) {
  std::vector<std::string> found;
  for (const Source& source : sources) {
    std::string folder = FolderOf(source.path);
    const MapRow* row = RowFor(map, folder);
    if (!row) {
      found.push_back(source.path + ": its folder has no row in the Architecture map of README.md");
      continue;
    }
    if (row->reach == Reach::kNoCode) {
      found.push_back(source.path + ": code in a folder the map says holds none");
      continue;
    }
    if (row->reach == Reach::kAny) continue;
    const bool platform = source.path.rfind("platform/", 0) == 0;
    for (const std::string& reached : IncludedFolders(source.text)) {
      if (reached == kHost ? !platform : reached != folder && !row->allowed.contains(reached)) {
        found.push_back(source.path + " includes from " + reached);
      }
    }
  }
  return found;
}

// A cycle among the rows, as "a/ -> b/ -> a/", or "" when the folders form
// a graph that can be layered: a folder may include another only when that
// one, by the table, can never reach it back.
std::string FirstCycle(const ArchitectureMap& map) {
  enum class Mark { kNew, kOnPath, kDone };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::string cycle;
  auto visit = [&](auto& self, const std::string& folder) -> bool {
    marks[folder] = Mark::kOnPath;
    path.push_back(folder);
    for (const std::string& next : map.at(folder).allowed) {
      if (next == folder || !map.contains(next)) continue;
      if (marks[next] == Mark::kOnPath) {
        auto from = std::find(path.begin(), path.end(), next);
        for (auto it = from; it != path.end(); ++it) cycle += *it + " -> ";
        cycle += next;
        return true;
      }
      if (marks[next] == Mark::kNew && self(self, next)) return true;
    }
    path.pop_back();
    marks[folder] = Mark::kDone;
    return false;
  };
  for (const auto& [folder, row] : map) {
    if (marks[folder] == Mark::kNew && visit(visit, folder)) return cycle;
  }
  return {};
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every C++ source of the tree; build trees (wherever CMake made them) and
// hidden folders are passed by.
std::vector<Source> TreeSources(const fs::path& top) {
  std::vector<Source> sources;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    if (it->is_directory()) {
      if (path.filename().string().front() == '.' || fs::exists(path / "CMakeCache.txt")) {
        it.disable_recursion_pending();
      }
      continue;
    }
    std::string ext = path.extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    sources.push_back({fs::relative(path, top).generic_string(), ReadWhole(path)});
  }
  return sources;
}

constexpr std::string_view kSampleMap = R"(# Sample

## Architecture

| Folder | Owns | May include |
| --- | --- | --- |
| `platform/` | the host layer | nothing else |
| `platform/terminal/` | the backend | `platform/`, `ncursesw` |
| `launcher/` | the launcher | `platform/` |
| `demo/` | the demo files | no code |
| `tests/` | the tests | any |

## After
| `config/` | outside the section, so not a row | any |
)";

struct Case {
  const char* what;
  Source source;
  std::vector<std::string> expected;  // the violations, in order
};

const Case kCases[] = {
    {.what = "a header of its own folder",
     .source = {"platform/drives.cpp", "#include \"platform/drives.h\"\n"},
     .expected = {}},
    {.what = "an allowed folder, and the standard headers",
     .source = {"launcher/main.cpp",
                "#include <cerrno>\n#include <csignal>\n#include <string>\n"
                "#include \"platform/exec.h\"\n"},
     .expected = {}},
    {.what = "the host's headers outside the platform, however they are spelt",
     .source = {"launcher/main.cpp",
                "#include <unistd.h>\n# include <sys/stat.h>\n#include <linux/fs.h>\n"
                "#include <cstdio>\n"},
     .expected = {"launcher/main.cpp includes from the host's headers",
                  "launcher/main.cpp includes from the host's headers",
                  "launcher/main.cpp includes from the host's headers"}},
    {.what = "the host's headers in the platform and its terminal backend",
     .source = {"platform/terminal/t.cpp", "#include <termios.h>\n#include <sys/ioctl.h>\n"},
     .expected = {}},
    {.what = "the host's headers in tests, which may include anything",
     .source = {"tests/platform/x_test.cpp", "#include <fcntl.h>\n#include <sys/file.h>\n"},
     .expected = {}},
    {.what = "the platform reaching into a program",
     .source = {"platform/exec.cpp", "#include \"launcher/launcher.h\"\n"},
     .expected = {"platform/exec.cpp includes from launcher/"}},
    {.what = "the launcher reaching the terminal backend, however the line is spaced",
     .source = {"launcher/run.cpp", "  #  include   \"platform/terminal/terminal.h\"\n"},
     .expected = {"launcher/run.cpp includes from platform/terminal/"}},
    {.what = "the terminal library outside the backend",
     .source = {"launcher/run.cpp", "#include <curses.h>\n#include <ncursesw/term.h>\n"},
     .expected = {"launcher/run.cpp includes from ncursesw",
                  "launcher/run.cpp includes from ncursesw"}},
    {.what = "the terminal library in the backend",
     .source = {"platform/terminal/t.cpp", "#include <curses.h>\n#include \"platform/keys.h\"\n"},
     .expected = {}},
    {.what = "the row of the nearest folder above",
     .source = {"tests/platform/terminal/x_test.cpp", "#include \"config/session/main_state.h\"\n"},
     .expected = {}},
    {.what = "a folder without a row (rows after the section do not count)",
     .source = {"config/core/main.cpp", "#include \"platform/program.h\"\n"},
     .expected =
         {"config/core/main.cpp: its folder has no row in the Architecture map of README.md"}},
    {.what = "code where the map says there is none",
     .source = {"demo/messages/tool.cpp", ""},
     .expected = {"demo/messages/tool.cpp: code in a folder the map says holds none"}},
};

TEST(IncludeRules, TheCheckFindsWhatBreaksAMap) {
  std::string problem;
  ArchitectureMap map = ParseMap(kSampleMap, &problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(map.size(), 5u);
  for (const Case& c : kCases) {
    EXPECT_EQ(Violations(map, {c.source}), c.expected) << c.what;
  }
}

TEST(IncludeRules, AMapThatCannotBeReadIsReported) {
  const struct {
    std::string_view readme;
    std::string_view problem;
  } kBroken[] = {
      {"# No map\n", "README.md has no \"## Architecture\" section"},
      {"\n## Architecture\n| `platform` | no slash | nothing else |\n",
       "not a row of the map: | `platform` | no slash | nothing else |"},
      {"\n## Architecture\n| `launcher/` | the launcher | platform |\n",
       "a row that names nothing it may include: | `launcher/` | the launcher | platform |"},
  };
  for (const auto& broken : kBroken) {
    std::string problem;
    EXPECT_TRUE(ParseMap(broken.readme, &problem).empty()) << broken.readme;
    EXPECT_EQ(problem, broken.problem);
  }
}

TEST(IncludeRules, ACycleInTheMapIsFound) {
  const struct {
    std::string_view rows;
    std::string_view cycle;
  } kMaps[] = {
      {"| `a/` | a | `b/` |\n| `b/` | b | `c/` |\n| `c/` | c | nothing else |\n", ""},
      {"| `a/` | a | `b/`, `c/` |\n| `b/` | b | `c/` |\n| `c/` | c | nothing else |\n", ""},
      {"| `a/` | a | `a/`, `ncursesw` |\n", ""},
      {"| `a/` | a | `b/` |\n| `b/` | b | `a/` |\n", "a/ -> b/ -> a/"},
      {"| `a/` | a | `b/` |\n| `b/` | b | `c/` |\n| `c/` | c | `b/` |\n", "b/ -> c/ -> b/"},
  };
  for (const auto& sample : kMaps) {
    std::string problem;
    ArchitectureMap map = ParseMap("\n## Architecture\n" + std::string(sample.rows), &problem);
    ASSERT_EQ(problem, "") << sample.rows;
    EXPECT_EQ(FirstCycle(map), sample.cycle) << sample.rows;
  }
}

// Boundaries that the layering rests on, whatever else the map allows.
const struct {
  const char* folder;
  const char* never;
} kBoundaries[] = {
    // The host layer never sees the programs or the terminal backend.
    {.folder = "platform/", .never = "config/"},
    {.folder = "platform/", .never = "launcher/"},
    {.folder = "platform/", .never = "platform/terminal/"},
    {.folder = "platform/terminal/", .never = "config/"},
    {.folder = "platform/terminal/", .never = "launcher/"},
    // The package's files' facts sit below every program that reads them.
    {.folder = "package/", .never = "config/"},
    {.folder = "package/", .never = "launcher/"},
    {.folder = "package/", .never = "platform/terminal/"},
    // The launcher links without config and without the terminal library.
    {.folder = "launcher/", .never = "config/"},
    {.folder = "launcher/", .never = "platform/terminal/"},
    {.folder = "launcher/", .never = "ncursesw"},
    // The stand-in main program is started by the launcher and has no screen.
    {.folder = "demo/kvmain/", .never = "config/"},
    {.folder = "demo/kvmain/", .never = "platform/terminal/"},
};

TEST(IncludeRules, TheTreeKeepsToTheMapOfReadme) {
  const fs::path top = KV_SOURCE_DIR;
  std::string problem;
  ArchitectureMap map = ParseMap(ReadWhole(top / "README.md"), &problem);
  ASSERT_EQ(problem, "");
  EXPECT_EQ(FirstCycle(map), "") << "the folders of the map form a cycle";
  for (const auto& boundary : kBoundaries) {
    ASSERT_TRUE(map.contains(boundary.folder)) << boundary.folder;
    const MapRow& row = map.at(boundary.folder);
    EXPECT_TRUE(row.reach == Reach::kListed && !row.allowed.contains(boundary.never))
        << "the map lets " << boundary.folder << " include from " << boundary.never;
  }
  std::vector<Source> sources = TreeSources(top);
  // A walk that found next to nothing would pass for the wrong reason.
  ASSERT_GT(sources.size(), 100u);
  for (const std::string& violation : Violations(map, sources)) ADD_FAILURE() << violation;
}

// A file's unit is its header and its source together ("platform/file_save"
// for file_save.h and file_save.cpp); a unit that includes another's header
// depends on it. The units of the programs form a graph without a cycle, so
// that each can be read, and changed, knowing only those below it; the
// edges listed here are the cycles left, each from an implementation back
// to the aggregate its header declares functions on.
const struct {
  const char* from;
  const char* to;
} kCyclesLeft[] = {
    {.from = "platform/program", .to = "platform/platform"},
    {.from = "config/console/messages", .to = "config/console/console_session"},
};

ArchitectureMap UnitGraph(const std::vector<Source>& sources) {
  ArchitectureMap units;
  for (const Source& source : sources) {
    const std::string unit = source.path.substr(0, source.path.rfind('.'));
    if (unit.rfind("tests/", 0) == 0 || unit.rfind("fuzz/", 0) == 0 ||
        unit.rfind("bench/", 0) == 0) {
      continue;
    }
    MapRow& row = units[unit];
    for (const Include& include : Includes(source.text)) {
      if (!include.quoted) continue;
      const std::string to = include.header.substr(0, include.header.rfind('.'));
      bool left = false;
      for (const auto& edge : kCyclesLeft) left = left || (unit == edge.from && to == edge.to);
      if (to != unit && !left) row.allowed.insert(to);
    }
  }
  return units;
}

TEST(IncludeRules, NoTwoFilesOfTheProgramsDependOnEachOther) {
  std::vector<Source> sources = TreeSources(KV_SOURCE_DIR);
  ASSERT_GT(sources.size(), 100u);
  ArchitectureMap units = UnitGraph(sources);
  for (const auto& edge : kCyclesLeft) {
    ASSERT_TRUE(units.contains(edge.from)) << edge.from;
    ASSERT_TRUE(units.contains(edge.to)) << edge.to;
  }
  EXPECT_EQ(FirstCycle(units), "");
}

}  // namespace
