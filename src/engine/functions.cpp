#include "functions.h"

#include "fs.h"
#include "system.h"

#include <QDir>

TMapper::TMapper(QObject *AOwner) : QObject(AOwner) {}

TMapper::~TMapper() = default;

TVarProp::TVarProp(QObject *AOwner) : TMapper(AOwner), SL(new QStringList), SLfil(new QStringList) {}

TVarProp::~TVarProp()
{
    delete SL;
    delete SLfil;
}

QString TGrundMetoder::getSizeString(int64_t aSize)
{
    // the unit goes by the count of decimal digits, the value by powers of 1024
    const auto d = QString::number(aSize).size();
    long double v = static_cast<long double>(aSize);
    if (d >= 13)
        return platform::formatNumber(double(v / (1024.0L * 1024 * 1024 * 1024)), 2) + QStringLiteral(" TB");
    if (d >= 10)
        return platform::formatNumber(double(v / (1024.0L * 1024 * 1024)), 2) + QStringLiteral(" GB");
    if (d >= 7)
        return platform::formatNumber(double(v / (1024.0L * 1024)), 2) + QStringLiteral(" MB");
    if (d >= 4)
        return platform::formatNumber(double(v / 1024.0L), 2) + QStringLiteral(" KB");
    return platform::formatInteger(aSize) + QStringLiteral(" bytes");
}

namespace {
const QChar kSep = QDir::separator();
bool isRoot(const QString &aDir) { return aDir == QDir::rootPath(); }
} // namespace

QString TPrehandlinger::getSlutDir(const QString &aDir)
{
    if (isRoot(aDir))
        return aDir;
    return aDir.mid(aDir.lastIndexOf(kSep) + 1);
}

QString TPrehandlinger::getPreDir(const QString &aDir)
{
    if (isRoot(aDir))
        return aDir;
    return aDir.left(aDir.lastIndexOf(kSep) + 1);
}

int64_t THandlinger::getFilSize(const QString &path)
{
    return platform::fileSize(path);
}
