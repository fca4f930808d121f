#pragma once

#include <QFont>
#include <QStringList>

// The program designs: "Windows" is Qt's plain Windows style; the named designs
// are our own palettes and style sheets on Fusion.
namespace designs {

// Every design by name, "Windows" first.
QStringList names();

// Selects the design in every window. An unknown name shows "Style '%s' not
// found" (when showError) and leaves the appearance as it was.
bool trySetStyle(const QString &name, bool showError = true);

// The design the program is drawn in now, spelt as names() has it; empty while
// it still has the toolkit's standard appearance, as after a first start.
QString current();
// Puts back the toolkit's standard appearance the program started with.
void setStandard();

// The windows' Tahoma at `pixels`, or where it is missing a face as narrow, so
// texts fit the widths the windows were laid out for.
QFont tahoma(const QFont &base, int pixels);

} // namespace designs
