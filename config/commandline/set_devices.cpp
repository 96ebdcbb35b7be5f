#include "config/commandline/set_devices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <optional>

#include "config/commandline/set_fields.h"
#include "config/devices/device_entries.h"
#include "config/devices/pointer_questions.h"
#include "config/devices/printer.h"
#include "config/settings/value_rules.h"

namespace config {

namespace {

// Every name this part takes: the device fields, their answers, and
// printerMode, which names the mode of the printer driver file.
constexpr std::array<std::string_view, 10> kDeviceNames{
    "displayDriver", "pointerName", "pointerVariantName", "pointerPort", "pointerSerialParams",
    "pointerScale",  "plotterName", "plotterPort",        "printerName", "printerMode",
};

std::string Folded(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string folded;
  for (char c : text) folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

// The entry from 1 to count whose name is wanted, in either case and
// without trailing blanks; why not, when none or more than one is.
std::optional<int> FindByName(std::string_view wanted, int count,
                              const std::function<std::vector<std::string>(int)>& namesOf,
                              std::string_view what, std::string* refused) {
  std::optional<int> found;
  std::string all;
  for (int i = 1; i <= count; ++i) {
    for (const std::string& name : namesOf(i)) {
      if (Folded(name) != Folded(wanted)) continue;
      if (found && *found != i) {
        *refused = "more than one " + std::string(what) + " is named so";
        return std::nullopt;
      }
      found = i;
    }
    all += (all.empty() ? "" : ", ") + namesOf(i).front();
  }
  if (!found) *refused = "no " + std::string(what) + " is named so; there are: " + all;
  return found;
}

// The names the list screens show, entry i of listNames.
std::function<std::vector<std::string>(int)> ListNames(ConfigSession& s) {
  return [&s](int i) {
    return std::vector<std::string>{s.deviceSearch.listNames[static_cast<size_t>(i)].str()};
  };
}

class Pairs {
 public:
  explicit Pairs(const std::map<std::string, std::string>& pairs) : pairs_(pairs) {}
  const std::string* Find(std::string_view name) const {
    auto it = pairs_.find(std::string(name));
    return it == pairs_.end() ? nullptr : &it->second;
  }
  // "NAME=VALUE: why".
  std::string Refuse(std::string_view name, const std::string& why) const {
    const std::string* value = Find(name);
    return std::string(name) + "=" + (value ? *value : "") + ": " + why;
  }

 private:
  const std::map<std::string, std::string>& pairs_;
};

std::string FileName(std::string_view path) {
  size_t slash = path.find_last_of("\\:");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string SetDisplayDriver(ConfigSession& s, const Pairs& pairs) {
  const std::string* wanted = pairs.Find("displayDriver");
  if (!wanted) return {};
  DeviceSearch& search = s.deviceSearch;
  search.findRecord.fill(0);
  const std::string prefix = search.driverPath.str();
  if (!SearchDisplayDrivers(s, prefix)) {
    return pairs.Refuse("displayDriver", "no display driver files (*.SCN) are there");
  }
  int count = ListDisplayDrivers(s, prefix);
  std::string refused;
  std::optional<int> entry = FindByName(
      *wanted, count,
      [&](int i) {
        return std::vector<std::string>{
            FileName(search.driverFileNames[static_cast<size_t>(i)].view())};
      },
      "display driver file", &refused);
  if (!entry) return pairs.Refuse("displayDriver", refused);
  s.settings.displayDriver = search.driverFileNames[static_cast<size_t>(*entry)].view();
  s.settings.displayChosen = true;
  return {};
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
std::string SetPointerPort(ConfigSession& s, const Pairs& pairs, bool chosen) {
  Settings& settings = s.settings;
  const std::string* port = pairs.Find("pointerPort");
  const PointerQuestions questions = PointerQuestionsFor(settings.pointerType);
  if (questions == PointerQuestions::kNone || questions == PointerQuestions::kPortZero) {
    if (chosen && questions == PointerQuestions::kPortZero) settings.pointerPort = 0;
    if (port) return pairs.Refuse("pointerPort", "the pointer device is asked for no port");
    return {};
  }
  if (!port) {
    return chosen ? "pointerPort: the pointer device " + settings.pointerName.str() +
                        " asks for its port: give pointerPort too"
                  : std::string();
  }
  std::optional<long> n = ParseWhole(*port);
  if (!n || *n < -32767 || *n > 32767 ||
      !PointerPortAccepted(settings.pointerType, static_cast<int16_t>(*n))) {
    return pairs.Refuse("pointerPort", "is not a port the pointer device's question takes (" +
                                           PointerPortsText(settings.pointerType) + ")");
  }
  settings.pointerPort = static_cast<int16_t>(*n);
  return {};
}

// Type 50 asks for the port address there; every other type has the serial
// code of the serial port screen in it.
std::string SetPointerSerialParams(ConfigSession& s, const Pairs& pairs, bool chosen) {
  Settings& settings = s.settings;
  const std::string* value = pairs.Find("pointerSerialParams");
  const bool address =
      PointerQuestionsFor(settings.pointerType) == PointerQuestions::kAddressInterrupt;
  if (!value) {
    if (chosen && address) {
      return "pointerSerialParams: the pointer device " + settings.pointerName.str() +
             " asks for its port address (" + std::to_string(kAddressAnswers.low) + " to " +
             std::to_string(kAddressAnswers.high) + "): give pointerSerialParams too";
    }
    return {};
  }
  std::optional<long> n = ParseWhole(*value);
  if (address && n && *n >= kAddressAnswers.low && *n <= kAddressAnswers.high) {
    settings.pointerSerialParams = static_cast<int16_t>(*n);
    return {};
  }
  int16_t code = settings.pointerSerialParams;
  if (!SetSerialCode(code, *value).empty()) {
    return pairs.Refuse(
        "pointerSerialParams",
        address ? "takes a port address from " + std::to_string(kAddressAnswers.low) + " to " +
                      std::to_string(kAddressAnswers.high) + ", or " + std::string(kSerialCodeForm)
                : "takes " + std::string(kSerialCodeForm));
  }
  settings.pointerSerialParams = code;
  return {};
}

// The type 80 question offers the list's scale, or 8 when it is outside 1
// to 16, and takes a whole number in them.
std::string SetPointerScale(ConfigSession& s, const Pairs& pairs, bool chosen) {
  Settings& settings = s.settings;
  const std::string* value = pairs.Find("pointerScale");
  const bool asked =
      PointerQuestionsFor(settings.pointerType) == PointerQuestions::kThreePortsScale;
  if (!asked) {
    return value ? pairs.Refuse("pointerScale", "the pointer device is asked for no scale")
                 : std::string();
  }
  if (chosen && !(settings.pointerScale >= kScaleAnswers.low &&
                  settings.pointerScale <= kScaleAnswers.high)) {
    settings.pointerScale = kScaleOffered;
  }
  if (!value) return {};
  std::string refused =
      SetWhole(settings.pointerScale, *value, kScaleAnswers.low, kScaleAnswers.high);
  if (!refused.empty()) return pairs.Refuse("pointerScale", refused);
  return {};
}

std::string SetPointer(ConfigSession& s, const Pairs& pairs) {
  const std::string* wanted = pairs.Find("pointerName");
  const std::string* variantWanted = pairs.Find("pointerVariantName");
  if (variantWanted && !wanted) {
    return pairs.Refuse("pointerVariantName", "is chosen with its device: give pointerName too");
  }
  if (wanted) {
    s.deviceSearch.findRecord.fill(0);
    int count = ListPointerDevices(s);
    if (count < 0) return pairs.Refuse("pointerName", "the list MICE.PNS is not there");
    std::string refused;
    std::optional<int> entry =
        FindByName(*wanted, count, ListNames(s), "pointer device of MICE.PNS", &refused);
    if (!entry) return pairs.Refuse("pointerName", refused);
    int16_t variants = ReadPointerEntryHead(s, *entry);
    int variant = 1;  // the variant screen takes Enter alone as the first
    if (variantWanted) {
      ReadPointerVariantNames(s, variants);
      std::optional<int> found = FindByName(*variantWanted, variants, ListNames(s),
                                            "variant of " + s.settings.pointerName.str(), &refused);
      if (!found) return pairs.Refuse("pointerVariantName", refused);
      variant = *found;
    }
    ReadPointerVariant(s, *entry, variant);
    s.textFile.Close();
    s.settings.pointerChosen = true;
  }
  const bool chosen = wanted != nullptr;
  for (auto step : {SetPointerPort, SetPointerSerialParams, SetPointerScale}) {
    std::string refused = step(s, pairs, chosen);
    if (!refused.empty()) return refused;
  }
  return {};
}

std::string SetPlotter(ConfigSession& s, const Pairs& pairs) {
  const std::string* wanted = pairs.Find("plotterName");
  if (wanted) {
    s.deviceSearch.findRecord.fill(0);
    int count = ListPlotters(s);
    if (count < 0) return pairs.Refuse("plotterName", "the list PLOTTERS.XYD is not there");
    std::string refused;
    std::optional<int> entry =
        FindByName(*wanted, count, ListNames(s), "plotter of PLOTTERS.XYD", &refused);
    if (!entry) return pairs.Refuse("plotterName", refused);
    ReadPlotterEntry(s, *entry);
    s.textFile.Close();
    s.settings.plotterChosen = true;
  }
  const std::string* port = pairs.Find("plotterPort");
  if (!PlotterAsksPort(s.settings)) {
    return port ? pairs.Refuse("plotterPort", "the plotter is asked for no port") : std::string();
  }
  if (!port) {
    return wanted ? "plotterPort: the plotter " + s.settings.plotterName.str() +
                        " asks for its port: give plotterPort too"
                  : std::string();
  }
  std::string refused =
      SetWhole(s.settings.plotterPort, *port, kPlotterPortAnswers.low, kPlotterPortAnswers.high);
  if (!refused.empty()) return pairs.Refuse("plotterPort", refused);
  return {};
}

std::string SetPrinter(ConfigSession& s, const Pairs& pairs) {
  const std::string* wanted = pairs.Find("printerName");
  const std::string* modeWanted = pairs.Find("printerMode");
  if (!wanted) {
    return modeWanted
               ? pairs.Refuse("printerMode", "is chosen with its printer: give printerName too")
               : std::string();
  }
  DeviceSearch& search = s.deviceSearch;
  search.findRecord.fill(0);
  if (!SearchPrinterDrivers(s)) {
    return pairs.Refuse("printerName", "no printer driver files (*.HCO) are there");
  }
  int count = ListFoundPrinterDrivers(s);
  std::string refused;
  // A printer is listed under the name in its driver file; its file name
  // tells it too.
  std::optional<int> entry = FindByName(
      *wanted, count,
      [&](int i) {
        const auto at = static_cast<size_t>(i);
        return std::vector<std::string>{search.listNames[at].str(),
                                        FileName(search.driverFileNames[at].view())};
      },
      "printer driver", &refused);
  if (!entry) return pairs.Refuse("printerName", refused);
  search.workName = search.driverFileNames[static_cast<size_t>(*entry)].view();
  if (!OpenPrinterDriver(s)) return pairs.Refuse("printerName", "its driver file cannot be read");
  int16_t modes = ReadModeCount(s);
  int linesToSkip = 0;
  if (modes == 0) {
    s.textFile.Close();
    if (modeWanted) return pairs.Refuse("printerMode", "the printer has one mode, with no name");
  } else {
    int listed = ReadPrinterModeNames(s);
    s.textFile.Close();
    if (!modeWanted) {
      return "printerMode: the printer " + *wanted +
             " has modes to choose from: give printerMode too";
    }
    std::optional<int> mode =
        FindByName(*modeWanted, listed, ListNames(s), "mode of " + *wanted, &refused);
    if (!mode) return pairs.Refuse("printerMode", refused);
    linesToSkip = PrinterModeLinesToSkip(*mode);
  }
  LoadPrinterMode(s, linesToSkip);
  s.textFile.Close();
  s.settings.printerChosen = true;
  return {};
}

}  // namespace

bool IsDeviceName(std::string_view name) {
  return std::find(kDeviceNames.begin(), kDeviceNames.end(), name) != kDeviceNames.end();
}

std::span<const std::string_view> DeviceNames() {
  return kDeviceNames;
}

std::string SetDevices(ConfigSession& s, const std::map<std::string, std::string>& given) {
  const Pairs pairs(given);
  for (auto step : {SetDisplayDriver, SetPointer, SetPlotter, SetPrinter}) {
    std::string refused = step(s, pairs);
    if (!refused.empty()) return refused;
  }
  return {};
}

}  // namespace config
