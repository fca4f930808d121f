#pragma once

#include <QString>
#include <QStringList>

// "optform.txt": "1" or "0" for "Kopier kun nye og ændrede filer". A missing
// or damaged line gives the default, a full copy.
struct OptSettings {
    bool kunNyeOgAendrede = false;
};

OptSettings parseOptSettings(const QStringList &lines);
QStringList optSettingsLines(const OptSettings &s);
// The settings in the folder `optDir` (ends in a separator).
OptSettings readOptSettings(const QString &optDir);
