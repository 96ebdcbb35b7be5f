#pragma once
// The device selection screens of the main menu.

void PickDisplayDriver();
void PickPointerDevice();
void PickPlotter();
void PickPrinter();
