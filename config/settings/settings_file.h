#pragma once
// KVCONFIG.FIL: the writer and the reader of the settings record.

void WriteSettingsFile();
void ReadSettingsFile();
