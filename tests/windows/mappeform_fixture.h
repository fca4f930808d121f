#pragma once

// The profile editor among the real windows, on drives of our own: the root
// and a USB stick inside a temporary tree.
#include "windows_test.h"

#include "engine/functions.h"
#include "engine/strukturer.h"
#include "platform/drives.h"
#include "platform/fs.h"
#include "windows/profiles/mappeUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>

namespace mappeform_fixture {

using namespace windows_fixture;

class Editor {
public:
    testing_support::Tree t;
    QString root; // the tree's real path: the walks meet it through the root drive
    QString usb;
    std::vector<platform::Volume> volumes;
    Tmappeform *e = nullptr; // once the windows are there

    Editor()
    {
        root = QFileInfo(t.root()).canonicalFilePath();
        usb = root + QStringLiteral("/usb");
        QDir().mkpath(usb);
        volumes = {
            {QStringLiteral("/"), "/dev/vda", "ext4", QString(), false},
            {usb, "/dev/sdb1", "vfat", QStringLiteral("USB-stik"), true},
        };
        platform::setVolumeSource([this] { return volumes; });
    }
    ~Editor() { platform::setVolumeSource({}); }

    QString mk(const QString &rel) { return t.createDir(rel).replace(t.root(), root); }

    static QTreeWidgetItem *find(QTreeWidgetItem *node, const QString &mappe)
    {
        if (const StrukturRec *rec = strukturRec(node); rec && rec->mappe == mappe)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QTreeWidgetItem *hit = find(node->child(i), mappe))
                return hit;
        return nullptr;
    }
    // The node of a folder the tree shows; nullptr when it shows none.
    QTreeWidgetItem *node(const QString &mappe) const
    {
        for (int i = 0; i < e->mappebox->topLevelItemCount(); ++i)
            if (QTreeWidgetItem *hit = find(e->mappebox->topLevelItem(i), mappe))
                return hit;
        return nullptr;
    }
    // A point on the node's name, in the tree's viewport.
    QPoint at(QTreeWidgetItem *item) const
    {
        e->mappebox->scrollToItem(item);
        const QRect rect = e->mappebox->visualItemRect(item);
        return QPoint(rect.left() + 8, rect.center().y());
    }
    // What a click does: the node's folder becomes the editor's current folder.
    bool click(QTreeWidgetItem *item)
    {
        if (!item)
            return false;
        QTest::mouseClick(e->mappebox->viewport(), Qt::LeftButton, {}, at(item));
        return true;
    }
    // Opens the tree at a folder, as the editor's path tabs and new folders do.
    void goTo(const QString &mappe) { e->funk->udfoldMappestruktur(mappe, true); }

    QStringList tabs() const
    {
        QStringList l;
        for (int i = 0; i < e->stibox->count(); ++i)
            l << e->stibox->tabText(i);
        return l;
    }
    QStringList entries() const
    {
        QStringList l;
        for (int i = 0; i < e->mappeliste->count(); ++i)
            l << e->mappeliste->item(i)->text();
        return l;
    }
    QList<bool> marks() const
    {
        QList<bool> l;
        for (int i = 0; i < e->mappeliste->count(); ++i)
            l << (e->mappeliste->item(i)->checkState() == Qt::Checked);
        return l;
    }
    // Inserts folders through the tree and "Indsæt", each checked.
    void insert(const QStringList &mapper)
    {
        for (const QString &mappe : mapper) {
            goTo(mappe);
            e->InsertInList->execute();
        }
    }
    // The editor shown and the active window, so its keys reach it. (A tool
    // window also counts as active while its main window is.)
    bool activate()
    {
        e->vis();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == e; });
    }
    Action *action(const char *name) const { return e->findChild<Action *>(QLatin1String(name)); }
};

// The base of the editor's tests: for each test function the drives above,
// then the windows.
class EditorTest : public WindowsTest {
    Q_OBJECT

protected:
    std::unique_ptr<Editor> f;
    Tmappeform *e = nullptr;

    // The windows over the drives of `f` (made here when there are none yet),
    // with the profiles the data folder holds.
    [[nodiscard]] bool startEditor()
    {
        if (!f)
            f = std::make_unique<Editor>();
        if (!startWindows())
            return false;
        f->e = e = mappeform;
        return e != nullptr;
    }
    void stopEditor()
    {
        if (m) {
            // the next test starts without profiles or remembered settings
            std::vector<platform::DirEntry> entries;
            (void)platform::listDir(m->profilDir, entries); // what cannot be listed has nothing to remove
            for (const auto &entry : entries)
                (void)platform::removePath(m->profilDir + entry.name);
            (void)platform::removePath(m->optDir + QStringLiteral("mappeform.txt"));
        }
        stopWindows();
        e = nullptr;
        f.reset();
    }

protected Q_SLOTS:
    void init() { QVERIFY(startEditor()); }
    void cleanup() { stopEditor(); }
};

} // namespace mappeform_fixture
