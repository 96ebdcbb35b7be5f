#pragma once

// Shows the text file named in workName page by page; false when it cannot be opened.
bool ShowTextFile();
void ViewReadMe();
void ViewScnInfo();
