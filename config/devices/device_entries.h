// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the device selection screens read from the list and driver files,
// without the screens: the screens and kvconfig --set both take a device
// through these, so that every field it fills is filled alike. All of them
// look under deviceSearch.driverPath, fill the session's tables and read
// through its text file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/session/config_session.h"
#include "config/settings/settings.h"
#include "config/settings/value_rules.h"

namespace config {

// Display drivers: whether driver files are found under prefix; then the
// found files into driverFileNames and driverDescriptions, returning how
// many (driverPath + the file name each).
bool SearchDisplayDrivers(ConfigSession& s, std::string_view prefix);
int ListDisplayDrivers(ConfigSession& s, const std::string& foundPrefix);

// Pointer devices: the entry names of MICE.PNS into listNames, or -1 when
// the list is not there; the list stays open on the session's text file.
int ListPointerDevices(ConfigSession& s);
// The names of the entries past the 100 of a full list, which cannot be
// chosen; the list is closed after.
std::vector<std::string> PointerDevicesPastList(ConfigSession& s);
// Lines 1 to 6 of entry into the settings; returns the entry's number of
// variants (1 to 10) and leaves the file at its first variant.
int16_t ReadPointerEntryHead(ConfigSession& s, int entry);
// After the head: the names of the variants into listNames.
void ReadPointerVariantNames(ConfigSession& s, int16_t variants);
// The entry's head again and then its variant into the settings.
void ReadPointerVariant(ConfigSession& s, int entry, int variant);

// Plotters: the entry names of PLOTTERS.XYD into listNames, or -1 when the
// list is not there; the list stays open on the session's text file.
int ListPlotters(ConfigSession& s);
// The names of the entries past the 100 of a full list, which cannot be
// chosen; the list is closed after.
std::vector<std::string> PlottersPastList(ConfigSession& s);
// The entry's lines into the settings: name, serial code, scale, interface,
// value, pair count and, for a count of 1 to 10, the pairs.
void ReadPlotterEntry(ConfigSession& s, int entry);
// Whether the plotter of the settings is asked for its port.
bool PlotterAsksPort(const Settings& settings);
// The ports the plotter port question takes, as stored (digit d is d - 1).
inline constexpr IntBounds kPlotterPortAnswers{.low = 0, .high = 4};

// Printers: whether driver files are found under driverPath; then the
// found files into driverFileNames and their printer names into listNames,
// returning how many (at most 100).
bool SearchPrinterDrivers(ConfigSession& s);
int ListFoundPrinterDrivers(ConfigSession& s);
// Line 1 of the printer driver file dosName: the name the list shows it by.
std::string PrinterNameOf(platform::DriveTable& drives, std::string_view dosName);
// Opens workName, a printer driver file, on the session's text file.
bool OpenPrinterDriver(ConfigSession& s);
// After the open: past the printer name line, the mode count (0 = one mode
// that has no list).
int16_t ReadModeCount(ConfigSession& s);
// The mode names into listNames; returns how many.
int ReadPrinterModeNames(ConfigSession& s);
// What LoadPrinterMode skips to reach mode (from 1) of a mode list.
int PrinterModeLinesToSkip(int mode);

}  // namespace config
