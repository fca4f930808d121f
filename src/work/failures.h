#pragma once

#include <QString>

#include <vector>

namespace work {

// A file or folder the engine could not handle, with the reason.
struct Failure {
    QString path;
    QString reason;
};
using Failures = std::vector<Failure>;

// One Danish message naming the failures: the first `cap` with their reasons,
// then how many more there are. Empty when there are none.
QString failureReport(const QString &heading, const Failures &failures, int cap = 20);

} // namespace work
