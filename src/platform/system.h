#pragma once

#include "platform/status.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace platform {

// Login name of the effective user; empty when it cannot be read.
QString loginName();

// Root of the program's data: $XDG_DATA_HOME/Tvillomappe (normally
// ~/.local/share/Tvillomappe), wherever the program runs from.
QString dataFolder();

// Makes sure $XDG_DATA_HOME exists; Qt's trash needs it.
Status ensureDataHome();

// Writes every file under the resource folder `resourceRoot` (":/Program")
// into `target`, keeping each file that already exists there.
Status writeMissingResources(const QString &resourceRoot, const QString &target);

// Lets the calling thread give way to the windows' thread and to other
// programs: for work that runs beside the windows and may wait.
void lowerThreadPriority();

// Numbers and dates in the user's locale (QLocale's default, which tests fix).
QString formatNumber(double value, int decimals);
QString formatInteger(std::int64_t value);
// A short date of at most 10 characters: the locale's own when it fits.
QString shortDate(const QDate &date);

} // namespace platform
