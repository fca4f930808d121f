// Settings files with numbers at the ends of the integer range: every window
// still opens, shows and writes its settings back.
#include "fixtures.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "windows/app/MAIN.h"
#include "windows/app/program.h"
#include "windows/info/url.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <climits>

TEST(UnfriendlySettings, ExtremeNumbersOpenEveryWindow)
{
    const QString max = QString::number(INT_MAX), min = QString::number(INT_MIN);
    const QStringList rows[] = {{max, max, max, max, max}, {min, min, min, min, min}, {"0", "0", "0", "0", "0"},
                                {"-1", min, "-1", max, "-1"}};
    for (const QStringList &v : rows) {
        SCOPED_TRACE(v.join(u' ').toStdString());
        QDir(platform::dataFolder()).removeRecursively();
        { testing_support::Responder r; Tmainform first; }
        const QString opt = platform::dataFolder() + u'/' + platform::loginName() + QStringLiteral("/Egenskaber/");
        ASSERT_TRUE(platform::writeLines(opt + QStringLiteral("mainform.txt"),
                                         QStringList{QStringLiteral("Windows")} + v + QStringList{"1"}).ok());
        ASSERT_TRUE(platform::writeLines(opt + QStringLiteral("information.txt"), v).ok());
        ASSERT_TRUE(platform::writeLines(opt + QStringLiteral("urlboks.txt"), v.mid(3)).ok());

        testing_support::Responder r;
        Tmainform *m = createWindows();
        ASSERT_NE(m, nullptr);
        m->show();
        urlform->show();
        QApplication::processEvents();
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
        m->close();
        destroyWindows();

        QStringList back;
        ASSERT_TRUE(platform::readLines(opt + QStringLiteral("mainform.txt"), back).ok());
        EXPECT_EQ(back.size(), 7);
    }
}
