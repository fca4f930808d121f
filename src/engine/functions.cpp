#include "functions.h"

#include "copying.h"
#include "fs.h"
#include "system.h"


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
    return sizeText(aSize, true);
}

QString TGrundMetoder::sizeText(int64_t aSize, bool withTB)
{
    const auto d = QString::number(aSize).size();
    long double v = static_cast<long double>(aSize);
    if (withTB && d >= 13)
        return platform::formatNumber(double(v / (1024.0L * 1024 * 1024 * 1024)), 2) + QStringLiteral(" TB");
    if (d >= 10)
        return platform::formatNumber(double(v / (1024.0L * 1024 * 1024)), 2) + QStringLiteral(" GB");
    if (d >= 7)
        return platform::formatNumber(double(v / (1024.0L * 1024)), 2) + QStringLiteral(" MB");
    if (d >= 4)
        return platform::formatNumber(double(v / 1024.0L), 2) + QStringLiteral(" KB");
    return platform::formatInteger(aSize) + QStringLiteral(" bytes");
}

QString TPrehandlinger::getSlutDir(const QString &aDir)
{
    return work::slutDir(aDir);
}

QString TPrehandlinger::getPreDir(const QString &aDir)
{
    return work::preDir(aDir);
}

int64_t THandlinger::getFilSize(const QString &path)
{
    return platform::fileSize(path);
}
