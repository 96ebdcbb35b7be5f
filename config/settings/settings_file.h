#pragma once
// KVCONFIG.FIL: the writer and the reader of the settings record.
#include "config/settings/settings.h"

void WriteSettingsFile();
void ReadSettingsFile();

// Whether the launcher will find both device file names of s: its two "$"
// lines with their line ends must fit in the last 80 bytes of the file.
bool LauncherLinesFit(const Settings& s);
