// TStruktur, the help structure and its files.

#include "windows/info/Struktur.h"

#include "platform/fs.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {

constexpr int kDataRole = Qt::UserRole;

// Counts ancestors: a top-level node is 0, its child 1.
int depthOf(const QTreeWidgetItem *node)
{
    int d = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

TStruktur::TStruktur(QWidget *AOwner) : QTreeWidget(AOwner)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIndentation(19);
}

TStruktur::~TStruktur() = default;

bool TStruktur::HentStruktur(platform::Status *error)
{
    // Stores the reason only when the caller asked for it.
    auto fail = [&](const platform::Status &s) {
        if (error)
            *error = s;
        return false;
    };
    if (error)
        *error = {};

    // No structure file is not a read error: the tree is emptied and error stays empty.
    if (!platform::fileExists(FStrukturfile)) {
        clear();
        return false;
    }
    if (platform::Status s = readStructure(); !s)
        return fail(s);

    if (FDataOn) {
        const QList<QTreeWidgetItem *> all = nodes();
        // Written only when missing, so existing picture numbers and page names are kept; node
        // "Velkommen" gets "0Velkommen", its page named after its text.
        if (!platform::pathExists(FDatafile) && !all.isEmpty()) {
            QStringList lines;
            lines.reserve(all.size());
            for (const QTreeWidgetItem *n : all)
                lines.append(u'0' + n->text(0));
            if (platform::Status s = platform::writeLines(FDatafile, lines); !s)
                return fail(s);
        }
        if (platform::Status s = readData(); !s)
            return fail(s);
    }
    FModified = false;
    viewport()->update();
    return true;
}

platform::Status TStruktur::readStructure()
{
    QStringList lines;
    if (platform::Status s = platform::readLines(FStrukturfile, lines); !s)
        return s;
    clear();
    QTreeWidgetItem *last = nullptr;
    for (const QString &line : lines) {
        qsizetype level = 0;
        // Each TAB or space counts one level, mixed freely: "\t Foo" is level 2.
        while (level < line.size() && (line[level] == u'\t' || line[level] == u' '))
            ++level;
        const QString text = line.mid(level);
        // The first line always becomes a top-level node, whatever its indentation.
        if (!last) {
            last = new QTreeWidgetItem(this, {text});
            continue;
        }
        const int lastLevel = depthOf(last);
        QTreeWidgetItem *parent = nullptr;
        if (level == lastLevel) {
            parent = last->parent();
        } else if (level == lastLevel + 1) {
            parent = last;
        } else if (level < lastLevel) {
            // Climbs to the ancestor at the line's level and takes its parent: last at depth 3,
            // level 1 gives the depth-1 ancestor, then its depth-0 parent, so the new node sits at
            // depth 1; level 0 ends at a null parent, a top-level node.
            QTreeWidgetItem *ancestor = last->parent();
            while (depthOf(ancestor) > level)
                ancestor = ancestor->parent();
            parent = ancestor->parent();
        } else {
            // A jump of two or more levels, e.g. depth 0 then level 2; the nodes read so far stay.
            return platform::Status::failure(
                QStringLiteral("Ugyldigt niveau (%1) for punktet \"%2\" i %3").arg(level).arg(text, FStrukturfile));
        }
        last = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(this, {text});
    }
    return {};
}

platform::Status TStruktur::readData()
{
    QStringList lines;
    if (platform::Status s = platform::readLines(FDatafile, lines); !s)
        return s;
    const QList<QTreeWidgetItem *> all = nodes();
    // Lines are matched to nodes by position in pre-order; extra lines past the last node are
    // ignored.
    for (int i = 0; i < all.size(); ++i) {
        QTreeWidgetItem *node = all[i];
        if (i >= lines.size())
            return platform::Status::failure(QStringLiteral("Datafilen %1 har ingen linje %2 til punktet \"%3\"")
                                                 .arg(FDatafile).arg(i + 1).arg(node->text(0)));
        const QString &line = lines[i];
        if (line.isEmpty() || line[0] < u'0' || line[0] > u'9')
            return platform::Status::failure(QStringLiteral("Linje %1 i datafilen %2 begynder ikke med et ciffer: \"%3\"")
                                                 .arg(i + 1).arg(FDatafile, line));
        node->setData(0, kDataRole, line);
        const int picture = line[0].unicode() - u'0';
        // A picture number past the images given gets an empty icon.
        node->setIcon(0, picture < m_images.size() ? m_images[picture] : QIcon());
    }
    return {};
}

QList<QTreeWidgetItem *> TStruktur::nodes() const
{
    QList<QTreeWidgetItem *> out;
    QList<QTreeWidgetItem *> stack;
    // Children go on the stack last-first, so takeLast yields the first child first: pre-order,
    // the structure file's own order.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.append(topLevelItem(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem *n = stack.takeLast();
        out.append(n);
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.append(n->child(i));
    }
    return out;
}

bool TStruktur::hasDataLine(const QTreeWidgetItem *node)
{
    // The data role is set only by readData.
    return node && node->data(0, kDataRole).isValid();
}

QString TStruktur::dataLine(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kDataRole).toString() : QString();
}

int TStruktur::pictureNumber(const QTreeWidgetItem *node)
{
    const QString line = dataLine(node);
    // "3Intro" gives 3.
    return line.isEmpty() ? -1 : line[0].unicode() - u'0';
}

QString TStruktur::pageName(const QTreeWidgetItem *node)
{
    // "3Intro" gives "Intro".
    return dataLine(node).mid(1);
}

QString TStruktur::pagePath(const QTreeWidgetItem *node) const
{
    return pageFile(pageName(node) + QStringLiteral(".html"));
}

QString TStruktur::pageFile(const QString &name) const
{
    // the data file is as easy to change as the pages: a name never leads out of their folder
    if (FInfomappe.isEmpty() || name.startsWith(u'/') || name.contains(QChar(0)))
        return {};
    // A ".." anywhere counts, e.g. "a/../../x".
    for (const QStringView part : QStringView(name).split(u'/')) {
        if (part == u"..")
            return {};
    }
    const QString path = FInfomappe + name;
    return inside(FInfomappe, path) ? path : QString();
}

bool TStruktur::ownFile(const QString &path) const
{
    return inside(FInfomappe, path) || inside(FBilledmappe, path);
}

bool TStruktur::inside(const QString &folder, const QString &path)
{
    // The slash appended keeps the folder itself and a sibling such as "tekstfiler2" from counting
    // as inside.
    if (folder.isEmpty() || !QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + u'/'))
        return false;
    // nor does a link inside it lead out
    const QString real = QFileInfo(path).canonicalFilePath();
    // A path that does not exist cannot be resolved, so the lexical check alone decides.
    if (real.isEmpty())
        return true;
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    // The folder is resolved too, so a folder reached through a link still matches its contents; a
    // folder that cannot be resolved contains nothing.
    return !realFolder.isEmpty() && real.startsWith(realFolder + u'/');
}
