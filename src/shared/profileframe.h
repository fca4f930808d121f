#pragma once

#include <QString>

#include <cstdint>

class QCheckBox;
class QProgressBar;

// The main window as the profile windows see it: the controls and counters
// they share. Tmainform is the one; the profile windows know no more of it
// than this, and tell it the rest through their signals.
class ProfileFrame {
public:
    virtual ~ProfileFrame() = default;

    // The long actions running in every window; a backup starts only at none.
    int BupAntal = 0;
    int LeftPanelWidth = 200;
    QString Bruger; // the login name, whose folder in the data folder holds the logs
    // "Kopier kun nye og ændrede filer" in "Egenskaber", as its last "Ok" left it
    bool kunNyeOgAendrede = false;
    QCheckBox *chSlet = nullptr;
    QProgressBar *ProgressBar = nullptr;

    static int64_t GetDirSize(const QString &dir, bool subdir);
};
