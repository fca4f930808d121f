#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// File names on Linux are bytes, not text. These carry any name in a QString
// and back without loss: valid UTF-8 decodes as usual, and each byte that is
// not part of valid UTF-8 becomes the lone surrogate U+DC00 + byte (as
// Python's surrogateescape), which a window shows as a replacement character.
// Every path that goes to or comes from the system passes through them.
QString decodePath(const QByteArray &bytes);
QByteArray encodePath(const QString &path);

// The name holds bytes that are no text (carried as escapes above): fine for
// the file work, but not for a name the program shows or stores as text.
bool holdsRawBytes(const QString &name);

} // namespace platform
