#pragma once
// A length of the configuration, held in inches, shown at the write position
// in the unit of the metric setting.

void ShowLength(float x);
