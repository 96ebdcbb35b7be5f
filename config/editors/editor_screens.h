#pragma once
// The settings editor screens.

void KeyAssignmentMenu();
void PointerButtonScreen();
void FunctionKeyScreen();
void DirectoryScreen();
void ColourScreen();
void UnitsScreen();
void DrawingLimitsScreen();
void GridScreen();
void ScreenSizeScreen();
void SerialPortScreen();
void FillScreen();
void DisplayOptionsScreen();
void ViewTypeScreen();
