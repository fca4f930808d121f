#pragma once

// The widget-free support every suite uses: a temporary folder tree and the
// Danish locale.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// readable QStrings in test failures
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace testing_support {

// A temporary folder tree for tests; removed with the fixture.
class Tree {
public:
    Tree();
    QString root() const { return m_dir.path(); }
    // Path under the root; relative parts use "/".
    QString path(const QString &rel) const { return rel.isEmpty() ? root() : root() + u'/' + rel; }
    // Creates a file with its parent folders; an invalid mtime leaves it as written.
    QString createFile(const QString &rel, const QByteArray &bytes = {}, const QDateTime &mtime = {});
    QString createDir(const QString &rel);
    // Gives the folder and every folder below it a time long past, as in a
    // tree no one has changed for a while.
    void ageFolders(const QString &rel);
    QByteArray read(const QString &rel) const;

private:
    QTemporaryDir m_dir;
};

// While it lives, no file of this process may grow past `bytes`, as on a
// nearly full disk; a write beyond fails with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool ok() const { return m_ok; }

private:
    long m_before = 0;
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

// The locale every test runs in: Danish, as the program's users have it.
void useDanishLocale();

} // namespace testing_support
