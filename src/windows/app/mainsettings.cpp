#include "windows/app/mainsettings.h"

MainSettings parseMainSettings(const QStringList &lines)
{
    MainSettings m;
    if (lines.isEmpty())
        return m;
    m.hasDesign = true;
    m.designName = lines[0];
    if (lines.size() < 7)
        return m;
    int v[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = lines[i + 1].trimmed().toInt(&ok);
        if (!ok)
            return m;
    }
    m.complete = true;
    m.left = v[0];
    m.top = v[1];
    m.width = v[2];
    m.height = v[3];
    m.leftPanelWidth = v[4];
    m.sletTilPapirkurv = lines[6].trimmed() == QStringLiteral("1");
    return m;
}
