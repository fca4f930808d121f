/*
 * Creates files and folders under a Tree's temporary root and sets the Danish default locale. A
 * Tree throws at once when no temporary folder can be made, and createFile throws when a file
 * can't be written whole, so a test never goes on with a half-built tree.
 */
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <stdexcept>

namespace testing_support {

Tree::Tree()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
}

QString Tree::createFile(const QString &rel, const QByteArray &bytes, const QDateTime &mtime)
{
    const QString p = path(rel);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
    f.flush(); // a later flush would move the mtime again
    if (mtime.isValid())
        f.setFileTime(mtime, QFileDevice::FileModificationTime);
    f.close();
    return p;
}

QString Tree::createDir(const QString &rel)
{
    const QString p = path(rel);
    QDir().mkpath(p);
    return p;
}

// A file that can't be opened reads as an empty array, the same as an empty file.
QByteArray Tree::read(const QString &rel) const
{
    QFile f(path(rel));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void useDanishLocale()
{
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
}

} // namespace testing_support
