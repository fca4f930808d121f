#pragma once

// Program entry: creates every window once, in the fixed order, and runs the
// message loop until the main window closes.
int tvilloMain(int &argc, char **argv);
