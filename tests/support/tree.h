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

// The locale every test runs in: Danish, as the program's users have it.
void useDanishLocale();

} // namespace testing_support
