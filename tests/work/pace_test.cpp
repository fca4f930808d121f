#include "work/pace.h"

#include <gtest/gtest.h>

namespace {
constexpr qint64 kMB = 1024 * 1024;
}

// Speed and time left from the last seconds only, blank for the first two.
TEST(Pace, SmoothedOverTheLastSecondsBlankAtFirst)
{
    Pace p;
    p.add(0, 0);
    p.add(1000, 1 * kMB);
    p.add(1500, 1 * kMB + kMB / 2);
    EXPECT_EQ(p.text(10 * kMB), QString());
    p.add(2000, 2 * kMB);
    EXPECT_EQ(p.text(10 * kMB), QStringLiteral("1,00 MB/s – ca. 8 sek. tilbage"));

    // an early burst into the cache is forgotten after five seconds
    Pace q;
    q.add(0, 0);
    q.add(1000, 100 * kMB);
    for (int s = 2; s <= 7; ++s)
        q.add(s * 1000, (99 + s) * kMB);
    EXPECT_EQ(q.text(200 * kMB), QStringLiteral("1,00 MB/s – ca. 2 min. tilbage"));
    EXPECT_EQ(q.text(106 * kMB + 3600LL * kMB), QStringLiteral("1,00 MB/s – ca. 1 t. 0 min. tilbage"));

    // nothing moved over the window: no guess
    Pace still;
    still.add(0, 5);
    still.add(3000, 5);
    EXPECT_EQ(still.text(100), QString());
}
