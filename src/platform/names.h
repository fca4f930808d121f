#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Names and captions compare with the letters A to Z folded and every other
// character exact, so æ, ø and å (and any other letter) must match as written.
bool sameTextAZ(const QString &a, const QString &b);

// The form sameTextAZ compares: A to Z made lower case.
QString foldAZ(const QString &s);
// The same in place on file-name bytes; UTF-8 never uses those bytes inside a
// longer character.
void foldAZ(QByteArray &bytes);

} // namespace platform
