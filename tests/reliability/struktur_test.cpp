// A help structure nested as deep as a text file of the program can hold.
#include "fixtures.h"
#include "platform/textfile.h"
#include "windows/info/Struktur.h"

#include <gtest/gtest.h>

TEST(UnfriendlyStruktur, DeepestNestingReadsAndGoesAway)
{
    testing_support::Tree t;
    // one level deeper each line: 5000 levels is about 12 MiB of indentation
    constexpr int depth = 5000;
    QByteArray file;
    for (int i = 0; i < depth; ++i)
        file += QByteArray(i, '\t') + "n" + QByteArray::number(i) + "\r\n";
    ASSERT_LT(file.size(), platform::kMaxTextFileSize);
    t.createFile("s/struktur.txt", file);
    auto *tree = new TStruktur;
    tree->setStrukturfile(t.path("s/struktur.txt"));
    tree->setDatafile(t.path("s/data.txt"));
    tree->setDataOn(true);
    platform::Status error;
    ASSERT_TRUE(tree->HentStruktur(&error)) << error.reason().toStdString();
    const QList<QTreeWidgetItem *> nodes = tree->nodes();
    ASSERT_EQ(nodes.size(), depth);
    EXPECT_EQ(TStruktur::pageName(nodes.last()), QStringLiteral("n%1").arg(depth - 1));
    EXPECT_EQ(nodes.last()->parent(), nodes[depth - 2]);
    delete tree;
}
