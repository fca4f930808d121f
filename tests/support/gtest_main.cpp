// Engine and platform tests run under a QApplication on the offscreen
// platform, in the Danish locale.
#include "fixtures.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testing_support::useDanishLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
