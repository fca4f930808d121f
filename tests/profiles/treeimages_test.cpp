// The tree images are resources of the program, so they are checked where the
// windows (and their resources) are linked.
#include "engine/strukturer.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(TreeImages, DrivesFolderAndCdHaveDrawnImages)
{
    const QList<QIcon> &images = treeImages();
    ASSERT_EQ(images.size(), 13);
    for (int n : {1, 2, 3, 12}) {
        const QImage img = images.at(n).pixmap(16, 16).toImage();
        ASSERT_FALSE(img.isNull()) << n;
        int painted = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                painted += qAlpha(img.pixel(x, y)) > 0;
        EXPECT_GT(painted, 64) << n;
    }
    EXPECT_TRUE(images.at(0).isNull());
}
