#pragma once

void SettingsMenu();
