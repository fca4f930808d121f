// The help structure and data files, read by the real tree control. The
// input holds both files: a flag byte (1: data lines on, 2: a data file
// exists), the structure file's length in two bytes (little-endian), the
// structure file, then the data file.

#include "fuzz.h"

#include "platform/textfile.h"
#include "windows/info/Struktur.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir *dir = nullptr;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Snapshot {
    QStringList texts;
    QStringList data;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(const TStruktur &t)
{
    Snapshot s;
    for (const QTreeWidgetItem *n : t.nodes()) {
        s.texts.append(n->text(0));
        s.data.append(TStruktur::dataLine(n));
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QApplication(qtArgc, qtArgv);
    dir = new QTemporaryDir();
    FUZZ_CHECK(dir->isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const bool dataOn = data[0] & 1;
    const bool dataExists = data[0] & 2;
    const size_t structLen = std::min<size_t>(size - 3, size_t(data[1]) | size_t(data[2]) << 8);
    const QByteArray structure(reinterpret_cast<const char *>(data + 3), qsizetype(structLen));
    const QByteArray dataBytes(reinterpret_cast<const char *>(data + 3 + structLen), qsizetype(size - 3 - structLen));

    const QString structPath = dir->filePath(QStringLiteral("struktur.txt"));
    const QString dataPath = dir->filePath(QStringLiteral("data.txt"));
    writeFile(structPath, structure);
    QFile::remove(dataPath);
    if (dataExists)
        writeFile(dataPath, dataBytes);

    TStruktur tree;
    tree.setStrukturfile(structPath);
    tree.setDatafile(dataPath);
    tree.setInfomappe(dir->path() + u'/');
    tree.setDataOn(dataOn);
    tree.setModified(true);
    platform::Status error;
    const bool ok = tree.HentStruktur(&error);
    FUZZ_CHECK(ok == error.ok());
    FUZZ_CHECK(tree.Modified() == !ok);
    if (dataExists)
        FUZZ_CHECK(readFile(dataPath) == dataBytes); // an existing data file is never written

    const QList<QTreeWidgetItem *> nodes = tree.nodes();
    const QStringList lines = platform::splitLines(platform::decodeText(structure));
    FUZZ_CHECK(nodes.size() <= lines.size());
    for (const QTreeWidgetItem *n : nodes) {
        if (TStruktur::hasDataLine(n)) {
            FUZZ_CHECK(dataOn);
            FUZZ_CHECK(TStruktur::pictureNumber(n) >= 0 && TStruktur::pictureNumber(n) <= 9);
            // a page opens inside the page folder or not at all
            const QString page = tree.pagePath(n);
            FUZZ_CHECK(page.isEmpty() || page == tree.Infomappe() + TStruktur::pageName(n) + QStringLiteral(".html"));
            FUZZ_CHECK(page.isEmpty() || QDir::cleanPath(page).startsWith(tree.Infomappe()));
        }
    }
    if (!ok)
        return 0;
    FUZZ_CHECK(nodes.size() == lines.size());
    if (!dataOn)
        return 0;
    for (const QTreeWidgetItem *n : nodes)
        FUZZ_CHECK(TStruktur::hasDataLine(n));

    // A data file written for a structure gives every node its own text as its page.
    bool validText = true;
    for (const QTreeWidgetItem *n : nodes)
        validText = validText && n->text(0).isValidUtf16();
    if (!dataExists && validText)
        for (const QTreeWidgetItem *n : nodes)
            FUZZ_CHECK(TStruktur::pageName(n) == n->text(0) && TStruktur::pictureNumber(n) == 0);

    // Reading again gives the same tree.
    const Snapshot first = snapshot(tree);
    FUZZ_CHECK(tree.HentStruktur(&error));
    FUZZ_CHECK(snapshot(tree) == first);
    return 0;
}
