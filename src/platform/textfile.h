#pragma once

#include "platform/status.h"

#include <QByteArray>
#include <QStringList>

namespace platform {

// The program's text files: a list of lines, read by position. Written in
// Windows-1252 so they move between Windows and Linux, or as UTF-8 with a
// byte-order mark when Windows-1252 cannot hold every character. Every line,
// the last one too, ends in CR LF.

// Decodes by byte-order mark (UTF-8, UTF-16 LE/BE); without one, Windows-1252.
QString decodeText(const QByteArray &bytes);
// Splits at CR LF, LF or a lone CR; a final line break ends the last line
// rather than starting an empty one.
QStringList splitLines(const QString &text);
QByteArray encodeLines(const QStringList &lines);

// Windows-1252 text of s, or nullopt-like false when a character does not fit.
bool toWindows1252(const QString &s, QByteArray &out);
QString fromWindows1252(const QByteArray &bytes);

// Larger files are refused rather than read: none of the program's text files comes near.
inline constexpr qint64 kMaxTextFileSize = 16 << 20;
// Only a regular file is read; a FIFO or device fails at once instead of hanging.
Status readLines(const QString &path, QStringList &lines);
enum class WriteMode {
    // temporary file and rename: a crash never leaves half a file
    Replace,
    // overwrite the existing file itself, so it keeps its creation (birth) time
    InPlace,
};
Status writeLines(const QString &path, const QStringList &lines, WriteMode mode = WriteMode::Replace);
// Why a write failed, from its errno and the path it was given.
using WriteFailure = Status (*)(int err, const QString &path);
// The same for bytes as they are. Replace syncs the file, and after the
// rename its folder, so the new file is the one found after a power cut.
// `failure` words the reason, for a caller that says more than the errno.
Status writeFile(const QString &path, const QByteArray &bytes, WriteMode mode = WriteMode::Replace,
                 WriteFailure failure = &Status::fromErrno);

} // namespace platform
