#pragma once

// The command line: `tvillo backup|kontrol|profiler|--help|--version`, for
// scripts, timers and cron. It runs with no window toolkit at all, so where no
// display is.
namespace cli {

// Whether the arguments ask for the command line rather than the windows.
bool isCommand(int argc, char **argv);

// Runs the command; the result is the program's exit code:
// 0 all done, 1 some files failed or the run was stopped, 2 nothing could be
// done, 3 another Tvillo holds the profiles.
int run(int argc, char **argv);

} // namespace cli
