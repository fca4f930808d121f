#pragma once

namespace platform {

// The progress shown on the program's launcher icon by docks and task bars
// that follow com.canonical.Unity.LauncherEntry. 0 to 100; 0 hides it.
// Does nothing without a session bus.
void setLauncherProgress(int percent);

} // namespace platform
