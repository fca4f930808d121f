/*
 * Picks the unit from the number of decimal digits in the count and divides by the matching power
 * of 1024. For example, 1500000 has seven digits, so MB: 1500000 / 1048576 ≈ 1.43. 999 has three
 * digits and stays in bytes.
 */
#include "work/sizetext.h"

#include "platform/system.h"

namespace work {

QString sizeText(std::int64_t aSize, bool withTB)
{
    const auto d = QString::number(aSize).size();
    long double v = static_cast<long double>(aSize);
    if (withTB && d >= 13)
        return platform::formatNumber(double(v / (1024.0L * 1024 * 1024 * 1024)), 2) + QStringLiteral(" TB");
    if (d >= 10)
        return platform::formatNumber(double(v / (1024.0L * 1024 * 1024)), 2) + QStringLiteral(" GB");
    if (d >= 7)
        return platform::formatNumber(double(v / (1024.0L * 1024)), 2) + QStringLiteral(" MB");
    if (d >= 4)
        return platform::formatNumber(double(v / 1024.0L), 2) + QStringLiteral(" KB");
    return platform::formatInteger(aSize) + QStringLiteral(" bytes");
}

} // namespace work
