#pragma once
// What the device selection screens share: the driver path prompt, the
// search pattern and found names, the wait notice, the line-record list
// files and the numbered, paged choice.
#include <span>
#include <string_view>

#include "config/console/counted_string.h"
#include "config/console/messages.h"

// Reads a path (upper case, at most 60 characters) and gives it a trailing "\".
void ReadDriverPath(CountedString<60>& path);
// workName into searchPattern, zero-terminated.
void PrepareSearchPattern();
// workName := driverPath + the name in findRecord; the name field is blanked.
void TakeFoundName();
void ShowWaitNotice(int row);

enum class ListKind { kDisplayDrivers, kPointerDevices, kPlotters, kPrinterDrivers, kPrinterModes };

// The numbered, paged choice over `count` entries of the kind's table.
// Returns the chosen entry number, or 0 when cancelled with Escape.
int ChooseFromList(ListKind kind, int count);

// Opens workName as a line-record list file on the program's text file and
// reads the record names into listNames; returns how many were read.
int ReadListNames(int linesBeforeFirst, int linesPerRecord);
// Reopens the list file from its start and skips the given number of lines.
void SeekListLine(int linesToSkip);

// The list files of the pointer device and plotter screens: looks for
// driverPath + listName, asks once for a path (the path screen's messages,
// then the input) when it is not there, reads the record names and lets the
// user choose. Returns the chosen record, or 0 when the file was not found
// or the choice was cancelled; the list file stays open only for a choice.
int ChooseFromListFile(std::string_view listName, std::span<const PlacedMsg> pathScreen,
                       ListKind kind, int linesBeforeFirst, int linesPerRecord);
