#pragma once

// Draws the summary of the configuration; reads no key.
void ConfigSummaryScreen();
