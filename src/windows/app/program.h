#pragma once

class Tmainform;

// Creates every window of the program once, in the fixed order, the main
// window first: every other window takes its folders from it. Returns the
// main window, or nullptr when start-up failed (after telling the user).
Tmainform *createWindows();
// Destroys the windows createWindows made, the last created first.
void destroyWindows();

// The program's name, desktop entry and icon, once the application exists.
void nameApplication();

// Program entry: the windows, then the message loop until the main window closes.
int tvilloMain(int &argc, char **argv);
