#pragma once

#include <QString>

namespace platform {

// The progress shown on the program's launcher icon by docks and task bars
// that follow com.canonical.Unity.LauncherEntry. 0 to 100; 0 hides it.
// Does nothing without a session bus.
void setLauncherProgress(int percent);

// A desktop notification through org.freedesktop.Notifications, sent without
// waiting for an answer, or with `waitMs` waiting that long at most for it to
// be taken (a program about to end). False, and nothing done, without a
// session bus.
bool notifyDesktop(const QString &summary, const QString &body, int waitMs = 0);

} // namespace platform
