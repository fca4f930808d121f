#pragma once

#include <QString>

namespace platform {

// Outcome of an operating-system call: empty reason means success.
class Status {
public:
    Status() = default;
    static Status failure(const QString &reason) { Status s; s.m_reason = reason.isEmpty() ? QStringLiteral("ukendt fejl") : reason; return s; }
    // reason from errno, prefixed with the path it concerns
    static Status fromErrno(int err, const QString &path = QString());

    bool ok() const { return m_reason.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace platform
