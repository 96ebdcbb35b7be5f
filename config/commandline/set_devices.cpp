// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/set_devices.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "config/commandline/field_table.h"
#include "config/commandline/set_fields.h"
#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/device_files.h"
#include "config/devicefiles/list_files.h"
#include "config/devicefiles/pointer_questions.h"
#include "config/settings/value_rules.h"
#include "platform/ascii.h"
#include "platform/drives.h"
#include "platform/fd_io.h"
#include "platform/find.h"

namespace config {

namespace {

// A port as the screens show it: COM1 and COM2 are serial ports 0 and 1,
// LPT1 to LPT3 the plotter's parallel ports 2 to 4; else the number.
std::optional<long> PortNumber(std::string_view text, bool parallel) {
  const std::string folded = platform::AsciiUpper(text);
  if (folded.size() == 4 && folded[3] >= '1' && folded[3] <= '9') {
    const long digit = folded[3] - '1';
    if (folded.starts_with("COM")) return digit;
    if (parallel && folded.starts_with("LPT")) return kFirstParallelPlotterPort + digit;
    return std::nullopt;
  }
  return ParseWhole(text);
}

// A name as names are compared: its trailing blanks dropped, upper-cased.
std::string TrimmedUpperCase(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return platform::AsciiUpper(text);
}

// What a full list leaves out: a name past its end cannot be chosen, and
// a refusal says so rather than that nothing is named so.
struct LeftOut {
  std::string_view entries;  // what the list holds, as a refusal names it
  int capacity;
  std::function<bool(const std::string& folded)> holds;  // a name past the end is this
};

// The entry from 1 to count whose name is wanted, in either case and
// without trailing blanks, or why not, when none or more than one is.
Outcome<int> FindByName(std::string_view wanted, int count,
                        const std::function<std::vector<std::string>(int)>& namesOf,
                        std::string_view what, const LeftOut* leftOut = nullptr) {
  std::optional<int> found;
  std::string all;
  for (int i = 1; i <= count; ++i) {
    for (const std::string& name : namesOf(i)) {
      if (TrimmedUpperCase(name) != TrimmedUpperCase(wanted)) continue;
      if (found && *found != i) {
        return WhyNot{"more than one " + std::string(what) + " is named so"};
      }
      found = i;
    }
    all += (all.empty() ? "\"" : ", \"") + namesOf(i).front() + "\"";
  }
  if (found) return *found;
  if (leftOut && count >= leftOut->capacity && leftOut->holds(TrimmedUpperCase(wanted))) {
    return WhyNot{"the list of " + std::string(leftOut->entries) + " is full (" +
                  std::to_string(leftOut->capacity) + " entries) and " + std::string(wanted) +
                  " is past its end"};
  }
  return WhyNot{"no " + std::string(what) + " is named so; there are: " + all};
}

// Whether one of names, trimmed and upper-cased, is folded.
bool AmongNames(const std::vector<std::string>& names, const std::string& folded) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return TrimmedUpperCase(name) == folded; });
}

// Whether one of the files of the search in findRecord past the first
// capacity, those a full list leaves out, is named so (named takes
// driverPath and the file's name); the search is given back after.
bool FoundPastList(ConfigSession& s, int capacity,
                   const std::function<bool(std::string_view path)>& named) {
  DeviceSearch& search = s.deviceSearch;
  bool more = true;
  for (int k = 1; k <= capacity && more; ++k) {
    more = platform::FindNext(s.platform.searches, search.findRecord.data());
  }
  bool found = false;
  while (more && !found) {
    TakeFoundName(search);
    found = named(search.workName.view());
    more = !found && platform::FindNext(s.platform.searches, search.findRecord.data());
  }
  EndSearch(FilesOf(s));
  return found;
}

// Why a search found nothing: the host's reason when the folder cannot be
// read (too many open files, no permission ...), else that no file is there.
std::string NothingFound(platform::DriveTable& drives, std::string_view folder,
                         std::string_view what, const std::string& where) {
  std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  std::optional<platform::ResolvedName> name = platform::ResolveDosName(drives, dir, false);
  int err = name ? platform::FolderOpenError(name->hostPath) : errno;
  if (err != 0 && err != ENOENT)
    return "the folder cannot be read: " + std::string(std::strerror(err));
  return "no " + std::string(what) + " are in " + where;
}

// The names the list screens show, entry i of listNames.
std::function<std::vector<std::string>(int)> ListNames(ConfigSession& s) {
  return [&s](int i) {
    return std::vector<std::string>{s.deviceSearch.listNames[static_cast<size_t>(i)].str()};
  };
}

// The NAME=value pairs given, read by each device's setter.
class GivenValues {
 public:
  GivenValues(const std::map<std::string, std::string>& pairs, std::string looked,
              bool answersAgree)
      : where(std::move(looked)), pairs_(pairs), answersAgree_(answersAgree) {}
  // An answer that is not asked for may be given as the choice leaves it.
  bool Agrees(std::string_view name, int16_t value) const {
    const std::string* given = Find(name);
    return answersAgree_ && given && ParseWhole(*given) == value;
  }
  const std::string where;  // the folders the drivers are looked for in
  const std::string* Find(std::string_view name) const {
    auto it = pairs_.find(std::string(name));
    return it == pairs_.end() ? nullptr : &it->second;
  }
  // "NAME: why"; the caller puts the value in as it was given.
  WhyNot Refuse(std::string_view name, const std::string& why) const {
    return WhyNot{std::string(name) + ": " + why};
  }

 private:
  const std::map<std::string, std::string>& pairs_;
  bool answersAgree_;
};

std::string FileName(std::string_view path) {
  size_t slash = path.find_last_of("\\:");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The driver path of the screens: the current folder, else the folder of
// the display driver the file names, which is the path typed there. What
// was looked in, for a refusal.
std::string UseDriverFolder(ConfigSession& s) {
  DeviceSearch& search = s.deviceSearch;
  search.driverPath.Clear();
  search.findRecord.fill(0);
  const bool here = SearchDisplayDrivers(FilesOf(s), "");
  // Only asked whether there are any: the search is given back.
  EndSearch(FilesOf(s));
  if (here) return "the current folder";
  const std::string_view driver = s.settings.displayDriver.view();
  const size_t end = driver.find_last_of("\\:");
  // Every name searched for under the path is an 8.3 name of at most 12
  // characters, as the path screen keeps it.
  if (end == std::string_view::npos || end + 1 > 60 - 12) return "the current folder";
  search.driverPath = driver.substr(0, end + 1);
  return "the current folder and " + search.driverPath.str();
}

Outcome<> SetDisplayDriver(ConfigSession& s, const GivenValues& pairs) {
  const std::string* wanted = pairs.Find("displayDriver");
  if (!wanted) return kDone;
  DeviceSearch& search = s.deviceSearch;
  search.findRecord.fill(0);
  const std::string prefix = search.driverPath.str();
  if (!SearchDisplayDrivers(FilesOf(s), prefix)) {
    return pairs.Refuse("displayDriver", NothingFound(s.platform.drives, prefix,
                                                      "display driver files (*.SCN)", pairs.where));
  }
  int count = ListDisplayDrivers(FilesOf(s), prefix);
  const LeftOut leftOut{.entries = "display driver files",
                        .capacity = DeviceSearch::kMaxDescriptions,
                        .holds = [&](const std::string& folded) {
                          search.findRecord.fill(0);
                          return SearchDisplayDrivers(FilesOf(s), prefix) &&
                                 FoundPastList(s, DeviceSearch::kMaxDescriptions,
                                               [&](std::string_view path) {
                                                 return TrimmedUpperCase(FileName(path)) == folded;
                                               });
                        }};
  Outcome<int> entry = FindByName(
      FileName(*wanted), count,
      [&](int i) {
        return std::vector<std::string>{
            FileName(search.driverFileNames[static_cast<size_t>(i)].view())};
      },
      "display driver file", &leftOut);
  if (!entry) return pairs.Refuse("displayDriver", entry.Why());
  s.settings.displayDriver = search.driverFileNames[static_cast<size_t>(*entry)].view();
  s.settings.displayChosen = true;
  return kDone;
}

// The ports that the questions of type take, for a refusal.
std::string PointerPortsText(int16_t type) {
  auto range = [](IntBounds b) {
    return "from " + std::to_string(b.low) + " to " + std::to_string(b.high);
  };
  switch (PointerQuestionsFor(type)) {
    case PointerQuestions::kThreePortsScale:
      return range(kThreePortAnswers);
    case PointerQuestions::kInterface:
      return range(kInterfaceAnswers);
    case PointerQuestions::kAddressInterrupt: {
      std::string list;
      for (int16_t n : kInterruptAnswers) list += (list.empty() ? "" : ", ") + std::to_string(n);
      return "one of the interrupts " + list;
    }
    case PointerQuestions::kSerialPort:
      return range(kSerialPortAnswers);
    case PointerQuestions::kNone:
    case PointerQuestions::kPortZero:
      break;
  }
  return "none";
}

// The port the questions of the pointer's type ask for, as the screens
// store it; required when they ask.
Outcome<> SetPointerPort(ConfigSession& s, const GivenValues& pairs, bool chosen) {
  Settings& settings = s.settings;
  const std::string* port = pairs.Find("pointerPort");
  const PointerQuestions questions = PointerQuestionsFor(settings.pointerType);
  if (questions == PointerQuestions::kNone || questions == PointerQuestions::kPortZero) {
    if (chosen && questions == PointerQuestions::kPortZero) settings.pointerPort = 0;
    if (port && !pairs.Agrees("pointerPort", settings.pointerPort)) {
      return pairs.Refuse("pointerPort", "the pointer device is asked for no port");
    }
    return kDone;
  }
  if (!port) {
    if (!chosen) return kDone;
    return WhyNot{"pointerPort: the pointer device " + settings.pointerName.str() +
                  " asks for its port: give pointerPort too"};
  }
  std::optional<long> n = PortNumber(*port, false);
  if (!n || *n < -32767 || *n > 32767 ||
      !PointerPortAccepted(settings.pointerType, static_cast<int16_t>(*n))) {
    return pairs.Refuse("pointerPort", "is not a port the pointer device's question takes (" +
                                           PointerPortsText(settings.pointerType) + ")");
  }
  settings.pointerPort = static_cast<int16_t>(*n);
  return kDone;
}

// Type 50 asks for the port address there; every other type has the serial
// code of the serial port screen in it.
Outcome<> SetPointerSerialParams(ConfigSession& s, const GivenValues& pairs, bool chosen) {
  Settings& settings = s.settings;
  const std::string* value = pairs.Find("pointerSerialParams");
  const bool address =
      PointerQuestionsFor(settings.pointerType) == PointerQuestions::kAddressInterrupt;
  if (!value) {
    if (chosen && address) {
      return WhyNot{"pointerSerialParams: the pointer device " + settings.pointerName.str() +
                    " asks for its port address (" + std::to_string(kAddressAnswers.low) + " to " +
                    std::to_string(kAddressAnswers.high) + "): give pointerSerialParams too"};
    }
    return kDone;
  }
  std::optional<long> n = ParseWhole(*value);
  if (address && n && *n >= kAddressAnswers.low && *n <= kAddressAnswers.high) {
    settings.pointerSerialParams = static_cast<int16_t>(*n);
    return kDone;
  }
  int16_t code = settings.pointerSerialParams;
  if (!SetSerialCode(code, *value)) {
    return pairs.Refuse(
        "pointerSerialParams",
        address ? "takes a port address from " + std::to_string(kAddressAnswers.low) + " to " +
                      std::to_string(kAddressAnswers.high) + ", or " + std::string(kSerialCodeForm)
                : "takes " + std::string(kSerialCodeForm));
  }
  settings.pointerSerialParams = code;
  return kDone;
}

// The type 80 question offers the list's scale, or 8 when it is outside 1
// to 16, and takes a whole number in them.
Outcome<> SetPointerScale(ConfigSession& s, const GivenValues& pairs, bool chosen) {
  Settings& settings = s.settings;
  const std::string* value = pairs.Find("pointerScale");
  const bool asked =
      PointerQuestionsFor(settings.pointerType) == PointerQuestions::kThreePortsScale;
  if (!asked) {
    if (value && !pairs.Agrees("pointerScale", settings.pointerScale)) {
      return pairs.Refuse("pointerScale", "the pointer device is asked for no scale");
    }
    return kDone;
  }
  if (chosen && !(settings.pointerScale >= kScaleAnswers.low &&
                  settings.pointerScale <= kScaleAnswers.high)) {
    settings.pointerScale = kScaleOffered;
  }
  if (!value) return kDone;
  Outcome<> set = SetWhole(settings.pointerScale, *value, kScaleAnswers.low, kScaleAnswers.high);
  if (!set) return pairs.Refuse("pointerScale", set.Why());
  return kDone;
}

Outcome<> SetPointer(ConfigSession& s, const GivenValues& pairs) {
  const std::string* wanted = pairs.Find("pointerName");
  const std::string* variantWanted = pairs.Find("pointerVariantName");
  if (variantWanted && !wanted) {
    return pairs.Refuse("pointerVariantName", "is chosen with its device: give pointerName too");
  }
  if (wanted) {
    s.deviceSearch.findRecord.fill(0);
    int count = ListPointerDevices(FilesOf(s));
    if (count < 0) {
      return pairs.Refuse("pointerName", "the list MICE.PNS is not in " + pairs.where);
    }
    const LeftOut leftOut{.entries = "pointer devices of MICE.PNS",
                          .capacity = DeviceSearch::kMaxListNames,
                          .holds = [&](const std::string& folded) {
                            return AmongNames(PointerDevicesPastList(FilesOf(s)), folded);
                          }};
    Outcome<int> entry =
        FindByName(*wanted, count, ListNames(s), "pointer device of MICE.PNS", &leftOut);
    if (!entry) return pairs.Refuse("pointerName", entry.Why());
    int16_t variants = ReadPointerEntryHead(s.textFile, s.settings, *entry);
    int variant = 1;  // the variant screen takes Enter alone as the first
    if (variantWanted) {
      ReadPointerVariantNames(s.textFile, s.deviceSearch, variants);
      Outcome<int> found = FindByName(*variantWanted, variants, ListNames(s),
                                      "variant of " + s.settings.pointerName.str());
      if (!found) return pairs.Refuse("pointerVariantName", found.Why());
      variant = *found;
    }
    ReadPointerVariant(s.textFile, s.settings, *entry, variant);
    s.textFile.Close();
    s.settings.pointerChosen = true;
  }
  const bool chosen = wanted != nullptr;
  for (auto step : {SetPointerPort, SetPointerSerialParams, SetPointerScale}) {
    Outcome<> set = step(s, pairs, chosen);
    if (!set) return set;
  }
  return kDone;
}

Outcome<> SetPlotter(ConfigSession& s, const GivenValues& pairs) {
  const std::string* wanted = pairs.Find("plotterName");
  if (wanted) {
    s.deviceSearch.findRecord.fill(0);
    int count = ListPlotters(FilesOf(s));
    if (count < 0) {
      return pairs.Refuse("plotterName", "the list PLOTTERS.XYD is not in " + pairs.where);
    }
    const LeftOut leftOut{.entries = "plotters of PLOTTERS.XYD",
                          .capacity = DeviceSearch::kMaxListNames,
                          .holds = [&](const std::string& folded) {
                            return AmongNames(PlottersPastList(FilesOf(s)), folded);
                          }};
    Outcome<int> entry =
        FindByName(*wanted, count, ListNames(s), "plotter of PLOTTERS.XYD", &leftOut);
    if (!entry) return pairs.Refuse("plotterName", entry.Why());
    ReadPlotterEntry(s.textFile, s.settings, *entry);
    s.textFile.Close();
    s.settings.plotterChosen = true;
  }
  const std::string* port = pairs.Find("plotterPort");
  if (!PlotterAsksPort(s.settings)) {
    if (port && !pairs.Agrees("plotterPort", s.settings.plotterPort)) {
      return pairs.Refuse("plotterPort", "the plotter is asked for no port");
    }
    return kDone;
  }
  if (!port) {
    if (!wanted) return kDone;
    return WhyNot{"plotterPort: the plotter " + s.settings.plotterName.str() +
                  " asks for its port: give plotterPort too"};
  }
  std::optional<long> n = PortNumber(*port, true);
  if (!n || *n < kPlotterPortAnswers.low || *n > kPlotterPortAnswers.high) {
    return pairs.Refuse("plotterPort", "takes COM1, COM2, LPT1, LPT2 or LPT3, or 0 to 4");
  }
  s.settings.plotterPort = static_cast<int16_t>(*n);
  return kDone;
}

Outcome<> SetPrinter(ConfigSession& s, const GivenValues& pairs) {
  const std::string* wanted = pairs.Find("printerName");
  const std::string* modeWanted = pairs.Find("printerMode");
  if (!wanted) {
    if (!modeWanted) return kDone;
    return pairs.Refuse("printerMode", "is chosen with its printer: give printerName too");
  }
  DeviceSearch& search = s.deviceSearch;
  search.findRecord.fill(0);
  if (!SearchPrinterDrivers(FilesOf(s))) {
    return pairs.Refuse("printerName", NothingFound(s.platform.drives, search.driverPath.str(),
                                                    "printer driver files (*.HCO)", pairs.where));
  }
  int count = ListFoundPrinterDrivers(FilesOf(s));
  const auto pastList = [&](const std::function<bool(std::string_view path)>& named) {
    search.findRecord.fill(0);
    return SearchPrinterDrivers(FilesOf(s)) &&
           FoundPastList(s, DeviceSearch::kMaxDriverFiles, named);
  };
  // Past the end by file name first, which reads no file, then by the
  // printer name in each.
  const LeftOut leftOut{
      .entries = "printer drivers",
      .capacity = DeviceSearch::kMaxDriverFiles,
      .holds = [&](const std::string& folded) {
        return pastList([&](std::string_view path) {
                 return TrimmedUpperCase(FileName(path)) == folded;
               }) ||
               pastList([&](std::string_view path) {
                 return TrimmedUpperCase(PrinterNameOf(s.platform.drives, path)) == folded;
               });
      }};
  // A printer is listed under the name in its driver file; its file name
  // tells it too.
  Outcome<int> entry = FindByName(
      *wanted, count,
      [&](int i) {
        const auto at = static_cast<size_t>(i);
        return std::vector<std::string>{search.listNames[at].str(),
                                        FileName(search.driverFileNames[at].view())};
      },
      "printer driver", &leftOut);
  if (!entry) return pairs.Refuse("printerName", entry.Why());
  search.workName = search.driverFileNames[static_cast<size_t>(*entry)].view();
  if (!OpenPrinterDriver(s.textFile, search.workName.view())) {
    return pairs.Refuse("printerName", "its driver file cannot be read");
  }
  int16_t modes = ReadModeCount(s.textFile);
  int linesToSkip = 0;
  if (modes == 0) {
    s.textFile.Close();
    if (modeWanted) return pairs.Refuse("printerMode", "the printer has one mode, with no name");
  } else {
    int listed = ReadPrinterModeNames(s.textFile, search);
    s.textFile.Close();
    if (!modeWanted) {
      return WhyNot{"printerMode: the printer " + *wanted +
                    " has modes to choose from: give printerMode too"};
    }
    Outcome<int> mode = FindByName(*modeWanted, listed, ListNames(s), "mode of " + *wanted);
    if (!mode) return pairs.Refuse("printerMode", mode.Why());
    linesToSkip = PrinterModeLinesToSkip(*mode);
  }
  LoadPrinterMode(s.textFile, search.workName.view(), s.settings, linesToSkip);
  s.textFile.Close();
  s.settings.printerChosen = true;
  return kDone;
}

}  // namespace

namespace {

// A printer driver file of the list: the printer's name and the file's.
struct ListedPrinter {
  std::string name;
  std::string file;
};

// The printer list as the screen lists it, in the driver folder of the
// screens.
std::vector<ListedPrinter> ListedPrinters(ConfigSession& s) {
  UseDriverFolder(s);
  DeviceSearch& search = s.deviceSearch;
  search.findRecord.fill(0);
  std::vector<ListedPrinter> printers;
  if (!SearchPrinterDrivers(FilesOf(s))) return printers;
  const int count = ListFoundPrinterDrivers(FilesOf(s));
  for (int i = 1; i <= count; ++i) {
    const auto at = static_cast<size_t>(i);
    printers.push_back(
        {search.listNames[at].str(), std::string(search.driverFileNames[at].view())});
  }
  return printers;
}

// The first printer of the list named printer, by its name or its file's.
const ListedPrinter* FindPrinter(const std::vector<ListedPrinter>& printers,
                                 const std::string& printer) {
  for (const ListedPrinter& listed : printers) {
    if (TrimmedUpperCase(listed.name) == TrimmedUpperCase(printer) ||
        TrimmedUpperCase(FileName(listed.file)) == TrimmedUpperCase(printer))
      return &listed;
  }
  return nullptr;
}

// The mode names in a printer driver file; none for a printer of one mode.
std::vector<std::string> ModeNamesIn(ConfigSession& s, const std::string& file) {
  DeviceSearch& search = s.deviceSearch;
  search.workName = file;
  std::vector<std::string> names;
  if (OpenPrinterDriver(s.textFile, search.workName.view()) && ReadModeCount(s.textFile) > 0) {
    const int listed = ReadPrinterModeNames(s.textFile, search);
    for (int m = 1; m <= listed; ++m)
      names.push_back(search.listNames[static_cast<size_t>(m)].str());
  }
  s.textFile.Close();
  return names;
}

// The file holds a printer of several modes under its mode's name, as
// --print shows it: such a name chooses that printer in that mode. The
// folder is listed once for all the printers' modes.
std::map<std::string, std::string> PrinterByModeName(ConfigSession& s,
                                                     std::map<std::string, std::string> given) {
  auto printer = given.find("printerName");
  if (printer == given.end() || given.contains("printerMode")) return given;
  const std::vector<ListedPrinter> printers = ListedPrinters(s);
  // A printer's own name or file name is no mode's.
  if (FindPrinter(printers, printer->second)) return given;
  for (const ListedPrinter& listed : printers) {
    // A name that two files share stands for the first of them.
    for (const std::string& mode : ModeNamesIn(s, FindPrinter(printers, listed.name)->file)) {
      if (TrimmedUpperCase(mode) != TrimmedUpperCase(printer->second)) continue;
      given["printerMode"] = mode;
      given["printerName"] = listed.name;
      return given;
    }
  }
  return given;
}

}  // namespace

Outcome<> SetDevices(ConfigSession& s, const std::map<std::string, std::string>& asGiven,
                     bool answersAgree) {
  // The device files are read with their errors trapped, and the setting
  // given back after.
  platform::TrapErrors trap(s.textFile);
  if (asGiven.empty()) return kDone;
  const std::map<std::string, std::string> given = PrinterByModeName(s, asGiven);
  const GivenValues pairs(given, UseDriverFolder(s), answersAgree);
  for (auto step : {SetDisplayDriver, SetPointer, SetPlotter, SetPrinter}) {
    Outcome<> set = step(s, pairs);
    if (!set) return set;
  }
  return kDone;
}

}  // namespace config

namespace config {

std::vector<std::string> PrinterModeNames(ConfigSession& s, const std::string& printer) {
  platform::TrapErrors trap(s.textFile);  // as in SetDevices
  const std::vector<ListedPrinter> printers = ListedPrinters(s);
  const ListedPrinter* listed = FindPrinter(printers, printer);
  return listed ? ModeNamesIn(s, listed->file) : std::vector<std::string>{};
}

std::vector<std::string> DeviceChoiceNames(ConfigSession& s, std::string_view name) {
  platform::TrapErrors trap(s.textFile);  // as in SetDevices
  UseDriverFolder(s);
  DeviceSearch& search = s.deviceSearch;
  std::vector<std::string> names;
  auto listed = [&](int count, bool files) {
    for (int i = 1; i <= count; ++i) {
      const auto at = static_cast<size_t>(i);
      names.push_back(files ? std::string(search.driverFileNames[at].view())
                            : search.listNames[at].str());
    }
  };
  search.findRecord.fill(0);
  if (name == "displayDriver") {
    if (SearchDisplayDrivers(FilesOf(s), search.driverPath.view())) {
      listed(ListDisplayDrivers(FilesOf(s), search.driverPath.str()), true);
    }
  } else if (name == "pointerName") {
    listed(ListPointerDevices(FilesOf(s)), false);
  } else if (name == "plotterName") {
    listed(ListPlotters(FilesOf(s)), false);
  } else if (name == "printerName") {
    if (SearchPrinterDrivers(FilesOf(s))) listed(ListFoundPrinterDrivers(FilesOf(s)), false);
  }
  s.textFile.Close();
  return names;
}

std::vector<DeviceWay> DeviceWays(ConfigSession& s, std::string_view name) {
  platform::TrapErrors trap(s.textFile);  // as in SetDevices
  UseDriverFolder(s);
  const Settings start = s.settings;
  std::vector<DeviceWay> ways;
  auto chosen = [&](std::string listed, std::string file, std::string sub) {
    ways.push_back({std::move(listed), std::move(file), std::move(sub), s.settings});
    s.settings = start;
  };
  DeviceSearch& search = s.deviceSearch;
  if (name == "pointerName") {
    search.findRecord.fill(0);
    const int count = ListPointerDevices(FilesOf(s));
    for (int entry = 1; entry <= count; ++entry) {
      // The list is read again for each way: each reading leaves it elsewhere.
      ListPointerDevices(FilesOf(s));
      const std::string listed = search.listNames[static_cast<size_t>(entry)].str();
      const int16_t variants = ReadPointerEntryHead(s.textFile, s.settings, entry);
      ReadPointerVariantNames(s.textFile, search, variants);
      std::vector<std::string> names;
      for (int v = 1; v <= variants; ++v)
        names.push_back(search.listNames[static_cast<size_t>(v)].str());
      for (int v = 1; v <= variants; ++v) {
        ListPointerDevices(FilesOf(s));
        ReadPointerVariant(s.textFile, s.settings, entry, v);
        chosen(listed, "", names[static_cast<size_t>(v - 1)]);
      }
    }
  } else if (name == "plotterName") {
    search.findRecord.fill(0);
    const int count = ListPlotters(FilesOf(s));
    for (int entry = 1; entry <= count; ++entry) {
      ListPlotters(FilesOf(s));
      const std::string listed = search.listNames[static_cast<size_t>(entry)].str();
      ReadPlotterEntry(s.textFile, s.settings, entry);
      chosen(listed, "", "");
    }
  } else if (name == "printerName") {
    for (const ListedPrinter& printer : ListedPrinters(s)) {
      const std::vector<std::string> modes = ModeNamesIn(s, printer.file);
      const std::string file = FileName(printer.file);
      for (size_t m = 0; m < std::max<size_t>(modes.size(), 1); ++m) {
        std::map<std::string, std::string> pair{{"printerName", file}};
        if (!modes.empty()) pair["printerMode"] = modes[m];
        if (!SetDevices(s, pair)) {
          s.settings = start;
          continue;
        }
        chosen(printer.name, file, modes.empty() ? "" : modes[m]);
      }
    }
  }
  s.textFile.Close();
  return ways;
}

}  // namespace config
