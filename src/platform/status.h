#pragma once

#include <QString>

namespace platform {

// The reason for an errno: Danish for the errors a user meets with files,
// the system's own text for the rest.
QString errnoText(int err);

// Inside a catch block: what the exception being handled says of itself, the
// what() of a std::exception; "ukendt fejl" when it says nothing.
QString currentExceptionReason();

// Outcome of an operating-system call: empty reason means success. A caller
// that lets one go says why with a (void) cast.
class [[nodiscard]] Status {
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
