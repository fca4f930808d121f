/*
 * Checks that sameTextAZ and foldAZ both fold case only for the ASCII letters A–Z and agree on
 * every case. It also checks that foldAZ on encoded bytes matches folding the QString and then
 * encoding it.
 */
#include "platform/names.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::foldAZ;
using platform::sameTextAZ;

TEST(NamesAZ, OnlyAToZFoldAndBothFormsAgree)
{
    struct Case {
        const char *a;
        const char *b;
        bool same;
    };
    const Case cases[] = {
        {"Min Profil", "min PROFIL", true},
        {"Backup-2024_Z", "backup-2024_z", true},
        {"Æble", "æble", false},
        {"Ørred Å", "ørred å", false},
        {"Éclair", "éclair", false},
        {"Straße", "STRASSE", false},
        {"abc", "abcd", false},
        {"", "", true},
        {"[@`{", "[@`{", true},
        {"@", "`", false}, // the neighbours of A-Z stay apart
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sameTextAZ(a, b), c.same);
        // Comparison must be symmetric.
        EXPECT_EQ(sameTextAZ(b, a), c.same);
        EXPECT_EQ(foldAZ(a) == foldAZ(b), c.same);
        QByteArray x = QFile::encodeName(a), y = QFile::encodeName(b);
        foldAZ(x);
        foldAZ(y);
        EXPECT_EQ(x == y, c.same);
        // Folding bytes in place must leave every non-ASCII byte as it was.
        EXPECT_EQ(x, QFile::encodeName(foldAZ(a)));
    }
}
