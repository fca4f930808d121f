#include "platform/fs.h"
#include "tree.h"
#include "work/controls.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The findings a walk one entry after the other gives: every entry in the
// order the file system lists it, a folder's content where the folder stands.
void expectedNewer(const QString &src, QStringList &out)
{
    std::vector<platform::DirEntry> entries;
    (void)platform::listDir(src, entries);
    for (const platform::DirEntry &e : entries) {
        if (e.kind == platform::EntryKind::Dir)
            expectedNewer(src + u'/' + e.name, out);
        else if (e.name.startsWith(u'n'))
            out.append(src + u'/' + e.name);
    }
}

struct Counting : work::Observer {
    std::int64_t last = 0;
    void examined(std::int64_t count) override { last = count; }
};

} // namespace

// The source's folders are walked by several threads; the findings still come
// in the listing's order, and the observer hears the whole count at the end.
TEST(DateControl, FindingsComeInTheListingsOrderThoughThreadsShareTheWalk)
{
    testing_support::Tree t;
    const QDateTime old = QDateTime::currentDateTime().addDays(-10);
    const QDateTime now = QDateTime::currentDateTime();
    int entries = 0;
    for (int d = 0; d < 12; ++d) {
        for (int f = 0; f < 30; ++f) {
            // n…: newer in the source; o…: the same time on both sides
            const QString rel = QStringLiteral("d%1/sub%2/%3%4").arg(d).arg(f % 3).arg(f % 4 ? 'o' : 'n').arg(f);
            t.createFile("src/" + rel, "x", f % 4 ? old : now);
            t.createFile("dst/src/" + rel, "x", old);
        }
        entries += 30 + 1 + 3;
    }
    t.createFile("src/n-top", "x", now);
    t.createFile("dst/src/n-top", "x", old);
    ++entries;
    QStringList expected;
    expectedNewer(t.path("src"), expected);
    ASSERT_EQ(expected.size(), 12 * 8 + 1);

    QStringList found;
    Counting c;
    EXPECT_TRUE(work::dateControl({t.path("src")}, t.path("dst"), found, &c));
    EXPECT_EQ(found, expected);
    EXPECT_EQ(c.last, entries);
}
