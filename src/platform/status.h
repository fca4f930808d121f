#pragma once

#include <QString>

namespace platform {

// The reason for an errno: Danish for the errors a user meets with files,
// the system's own text for the rest.
QString errnoText(int err);

// Outcome of an operating-system call: empty reason means success.
class Status {
public:
    Status() = default;
    static Status failure(const QString &reason) { Status s; s.m_reason = reason.isEmpty() ? QStringLiteral("ukendt fejl") : reason; return s; }
    // reason from errno (errnoText), prefixed with the path it concerns
    static Status fromErrno(int err, const QString &path = QString());

    bool ok() const { return m_reason.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace platform
