/*
 * Builds and reads temporary test trees, ages their folders, caps file size for the process and
 * sets the Danish locale. FileSizeLimit works as a scope: its constructor lowers the soft
 * RLIMIT_FSIZE and ignores SIGXFSZ, and its destructor puts back the old limit and handler.
 */
#include "tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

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

void Tree::ageFolders(const QString &rel)
{
    const auto age = [](const QString &dir) {
        // UTIME_OMIT leaves the access time alone, so only the modification time is set;
        // AT_SYMLINK_NOFOLLOW changes a link itself rather than its target.
        const struct timespec t[2] = {{0, UTIME_OMIT}, {1500000000, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(dir).constData(), t, AT_SYMLINK_NOFOLLOW);
    };
    QDirIterator it(path(rel), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        age(it.next());
    // The iterator yields only the folders below the root, so the root is aged on its own.
    age(path(rel));
}

QByteArray Tree::read(const QString &rel) const
{
    QFile f(path(rel));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

FileSizeLimit::FileSizeLimit(long bytes)
{
    struct rlimit r {};
    if (::getrlimit(RLIMIT_FSIZE, &r) != 0)
        return;
    m_before = long(r.rlim_cur);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
    // process; the old handler is kept for the destructor.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit moves; a value above the hard limit makes setrlimit fail and ok() false.
    r.rlim_cur = rlim_t(bytes);
    m_ok = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit r {};
    if (m_ok && ::getrlimit(RLIMIT_FSIZE, &r) == 0) {
        r.rlim_cur = rlim_t(m_before);
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    std::signal(SIGXFSZ, m_handler);
}

void useDanishLocale()
{
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
}

} // namespace testing_support
