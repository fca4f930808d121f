#pragma once

#include <QString>
#include <QStringList>

// "optform.txt", which the command line reads too
#include "profilebackup/optsettings.h"

// "mainform.txt": the design's name, then left, top, width, height, the left
// panel width of the profile windows, and "1" or "0" for "Slet til papirkurv".
struct MainSettings {
    bool hasDesign = false; // line 1 was there; it is selected even when a later line fails
    QString designName;
    // Every line read; otherwise the values below are the defaults and the
    // check box keeps its state.
    bool complete = false;
    int left = 200;
    int top = 200;
    int width = 800;
    int height = 600;
    int leftPanelWidth = 200;
    bool sletTilPapirkurv = false;
};

MainSettings parseMainSettings(const QStringList &lines);
