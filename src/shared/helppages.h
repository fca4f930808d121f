#pragma once

#include <QString>

#include <functional>

// The help pages, asked for by any window and opened by the main window,
// which sets the opener; without one nothing opens.
void showHelpPage(const QString &page);
void setHelpPageOpener(std::function<void(const QString &page)> opener);
