// The progress routines of the engine: how a copy shows itself.
#include "engine/functions.h"

#include "engine/progress.h"
#include "platform/launcher.h"
#include "platform/system.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

void TPrehandlinger::letQueueRun()
{
    QCoreApplication::processEvents();
}

void TPrehandlinger::forberedProgress()
{
    if (Tprogressform *f = progressform) {
        f->begin();
        f->setBar(0);
        f->setBarAll(0);
        f->setInfo(QStringLiteral("Kopiering forberedes"));
        f->setProcent(0);
        f->clearResterende();
        f->setSletInfo(QString());
        f->setFolders(-1);
        f->flush();
    }
    platform::setLauncherProgress(0);
    letQueueRun();
    totalSize = 0;
    posSize = 0;
    antalFiler = 0;
    antalMapper = 1;
}

void TPrehandlinger::visProgress(int n)
{
    m_wait.show();
    if (Tprogressform *f = progressform) {
        f->setAktiv(0, n);
        f->showCentered();
    }
}

void TPrehandlinger::nulstilProgress()
{
    if (Tprogressform *f = progressform) {
        f->setBar(0);
        f->setBarAll(0);
        f->setInfo(QString());
        f->flush();
    }
    platform::setLauncherProgress(0);
}

void TPrehandlinger::lukProgress()
{
    m_wait.restore();
    if (Tprogressform *f = progressform)
        f->hide();
}

void TPrehandlinger::filProgress(int64_t done, int64_t total)
{
    if (Tprogressform *f = progressform) {
        // halves go to the even neighbour; an empty file is whole at once
        const int p = total > 0 ? int(std::nearbyint(double(done) * 100.0 / double(total))) : 100;
        if (p != f->bar())
            f->setBar(p);
        f->setCopied(posSize + done, totalSize);
    }
    // after the last chunk the step after the file lets the queue run at once;
    // twice in a row would only double its cost on a tree of small files
    if (done < total)
        letQueueRun();
}

void TPrehandlinger::visKopieringsInfo(const QString &tekst)
{
    if (Tprogressform *f = progressform) {
        if (tekst.isEmpty()) {
            // no TB step here, unlike getSizeString
            const QString size = sizeText(totalSize, false);
            f->setInfo(QStringLiteral("Der kopieres ") + platform::formatInteger(antalFiler)
                       + (antalFiler == 1 ? QStringLiteral(" fil fra ") : QStringLiteral(" filer fra "))
                       + platform::formatInteger(antalMapper)
                       + (antalMapper == 1 ? QStringLiteral(" mappe: ") : QStringLiteral(" mapper: ")) + size);
            f->setResterende(antalFiler);
            f->flush();
        } else {
            f->setInfo(tekst);
            f->setResterende(antalFiler);
        }
    }
    letQueueRun();
}

int TPrehandlinger::opdaterProcent(int64_t size)
{
    posSize += size;
    // the product in 64 bits, the quotient in floating point, truncated
    const int p = totalSize > 0 ? int(std::trunc(double(posSize * 100) / double(totalSize))) : 100;
    --antalFiler;
    if (Tprogressform *f = progressform) {
        f->setProcent(p);
        f->setResterende(antalFiler);
        f->setCopied(posSize, totalSize);
    }
    letQueueRun();
    return p;
}

void TPrehandlinger::visTotal(int percent, bool launcher)
{
    const int shown = std::clamp(percent, 0, 100);
    if (Tprogressform *f = progressform)
        f->setBarAll(shown);
    if (launcher)
        platform::setLauncherProgress(shown);
}

void TPrehandlinger::visMapper(int64_t mapper, int aktiv)
{
    if (Tprogressform *f = progressform) {
        f->setFolders(mapper);
        f->setAktiv(aktiv);
    }
}
