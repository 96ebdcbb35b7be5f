#pragma once

// Escape in the main menu: shows what is missing or the summary, saves on request.
void ExitScreen();
