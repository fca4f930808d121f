// The engine levels' constructors and small methods; the operations are in the other files here.

#include "engine/functions.h"

#include "platform/fs.h"
#include "platform/system.h"
#include "work/copying.h"
#include "work/sizetext.h"


// TVarProp allocates both lists with new and deletes them in its destructor, so SL and SLfil are
// owned by the engine for its whole life.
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
    // Passes withTB as true, so the display text may use the terabyte unit; subclasses can call
    // sizeText directly to choose otherwise.
    return sizeText(aSize, true);
}

QString TGrundMetoder::sizeText(int64_t aSize, bool withTB)
{
    return work::sizeText(aSize, withTB);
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
