// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the device selection screens read from the list and driver files,
// without the screens: the screens and kvconfig --set both take a device
// through these, so that every field it fills is filled alike. All of them
// look under deviceSearch.driverPath; the entries are read through the one
// text file into the settings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/devicefiles/device_files.h"
#include "config/devicefiles/list_files.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "config/settings/value_rules.h"
#include "platform/drives.h"
#include "platform/textfile.h"

namespace config {

// Display drivers: whether driver files are found under prefix; then the
// found files into driverFileNames and driverDescriptions, returning how
// many (driverPath + the file name each).
bool SearchDisplayDrivers(const DeviceFiles& files, std::string_view prefix);
int ListDisplayDrivers(const DeviceFiles& files, const std::string& foundPrefix);

// Pointer devices: MICE.PNS, an entry of 26 lines each.
inline constexpr ListFileLayout kPointerList{
    .name = "MICE.PNS", .linesBeforeFirst = 1, .linesPerRecord = 26};
// The 20 lines after an entry's six head lines hold ten name and value pairs.
inline constexpr int kMaxPointerVariants = 10;
// The entry names of MICE.PNS into listNames, or -1 when the list is not
// there; the list stays open on the text file.
int ListPointerDevices(const DeviceFiles& files);
// The names of the entries past the 100 of a full list, which cannot be
// chosen; the list is closed after.
std::vector<std::string> PointerDevicesPastList(const DeviceFiles& files);
// Lines 1 to 6 of entry into the settings; returns the entry's number of
// variants (1 to 10) and leaves the file at its first variant.
int16_t ReadPointerEntryHead(platform::TextFile& file, Settings& settings, int entry);
// After the head: the names of the variants into listNames.
void ReadPointerVariantNames(platform::TextFile& file, DeviceSearch& search, int16_t variants);
// The entry's head again and then its variant into the settings.
void ReadPointerVariant(platform::TextFile& file, Settings& settings, int entry, int variant);

// Plotters: PLOTTERS.XYD, an entry of 15 lines each.
inline constexpr ListFileLayout kPlotterList{
    .name = "PLOTTERS.XYD", .linesBeforeFirst = 1, .linesPerRecord = 15};
// The entry names of PLOTTERS.XYD into listNames, or -1 when the list is
// not there; the list stays open on the text file.
int ListPlotters(const DeviceFiles& files);
// The names of the entries past the 100 of a full list, which cannot be
// chosen; the list is closed after.
std::vector<std::string> PlottersPastList(const DeviceFiles& files);
// The entry's lines into the settings: name, serial code, scale, interface,
// value, pair count and, for a count of 1 to 10, the pairs.
void ReadPlotterEntry(platform::TextFile& file, Settings& settings, int entry);
// Whether the plotter of the settings is asked for its port.
bool PlotterAsksPort(const Settings& settings);
// The ports the plotter port question takes, as stored (digit d is d - 1).
inline constexpr IntBounds kPlotterPortAnswers{.low = 0, .high = 4};

// Printers: whether driver files are found under driverPath; then the
// found files into driverFileNames and their printer names into listNames,
// returning how many (at most 100).
bool SearchPrinterDrivers(const DeviceFiles& files);
int ListFoundPrinterDrivers(const DeviceFiles& files);
// Line 1 of the printer driver file dosName: the name the list shows it by.
std::string PrinterNameOf(platform::DriveTable& drives, std::string_view dosName);
// Opens driverFile, a printer driver file, on file.
bool OpenPrinterDriver(platform::TextFile& file, std::string_view driverFile);
// After the open: past the printer name line, the mode count (0 = one mode
// that has no list).
int16_t ReadModeCount(platform::TextFile& file);
// The mode names of the driver file workName into listNames; returns how
// many.
int ReadPrinterModeNames(platform::TextFile& file, DeviceSearch& search);
// What LoadPrinterMode skips to reach mode (from 1) of a mode list.
int PrinterModeLinesToSkip(int mode);
// Reads the mode linesToSkip lines after the mode count of driverFile into
// the settings; they keep what they held when the file cannot be opened.
void LoadPrinterMode(platform::TextFile& file, std::string_view driverFile, Settings& settings,
                     int linesToSkip);
// One code sequence from file.
void ReadCodeSequence(platform::TextFile& file, PrinterCode& code);
// A printer driver file (*.HCO) is read whole; one of more than 1 MiB (its
// modes of 16 code sequences take a few KB each) reads as a Line too long
// error, as a file that cannot be opened.
inline constexpr uint64_t kPrinterFileLimit = 1 << 20;

}  // namespace config
