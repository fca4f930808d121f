/*
 * Builds one message from a heading and the first `cap` failure reasons, each after a carriage
 * return, then counts the rest: 25 failures under cap 20 list 20 and count 5.
 */
#include "work/failures.h"

namespace work {

QString failureReport(const QString &heading, const Failures &failures, int cap)
{
    if (failures.empty())
        return {};
    QString text = heading;
    const int n = int(failures.size());
    for (int i = 0; i < n && i < cap; ++i)
        text += QStringLiteral("\r") + failures[std::size_t(i)].reason;
    if (n > cap)
        text += QStringLiteral("\r… og %1 mere.").arg(n - cap);
    return text;
}

} // namespace work
