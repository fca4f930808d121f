#include "textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves unassigned,
// which Windows maps to the same C1 control code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char16_t cp1252ToUnicode(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
        return kHigh[b - 0x80];
    return b;
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

bool toWindows1252(const QString &s, QByteArray &out)
{
    out.resize(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0)) {
            out[i] = static_cast<char>(c);
            continue;
        }
        int found = -1;
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] == c) { found = k; break; }
        }
        if (found < 0)
            return false;
        out[i] = static_cast<char>(0x80 + found);
    }
    return true;
}

QString decodeText(const QByteArray &bytes)
{
    // Only the first mark is the file's: a second one is a character of the
    // text (U+FEFF) and must survive being written and read again.
    constexpr auto keep = QStringConverter::Flag::ConvertInitialBom;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringConverter::Utf8, keep)(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE, keep)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE, keep)(bytes.mid(2));
    return fromWindows1252(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArray encodeLines(const QStringList &lines)
{
    QString text;
    for (const QString &l : lines) {
        text += l;
        text += QStringLiteral("\r\n");
    }
    QByteArray out;
    if (toWindows1252(text, out))
        return out;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

Status readLines(const QString &path, QStringList &lines)
{
    // Non-blocking open: a FIFO under a text file's name must not hang the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Status::fromErrno(errno, path);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Status::fromErrno(err, path);
    }
    // Devices and FIFOs never end, and no text file of the program is near this size.
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxTextFileSize) {
        ::close(fd);
        return Status::failure(path + (S_ISREG(st.st_mode) ? QStringLiteral(": filen er for stor til at være en tekstfil")
                                                          : QStringLiteral(": ikke en almindelig fil")));
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::failure(path + QStringLiteral(": ") + f.errorString());
    }
    // at most the limit, even when the file grows meanwhile
    QByteArray bytes = f.read(qint64(st.st_size) + 1);
    if (bytes.size() > st.st_size && f.error() == QFileDevice::NoError)
        bytes += f.read(kMaxTextFileSize + 1 - bytes.size());
    if (f.error() != QFileDevice::NoError)
        return Status::failure(path + QStringLiteral(": ") + f.errorString());
    if (bytes.size() > kMaxTextFileSize)
        return Status::failure(path + QStringLiteral(": filen er for stor til at være en tekstfil"));
    lines = splitLines(decodeText(bytes));
    return {};
}

Status writeLines(const QString &path, const QStringList &lines, WriteMode mode)
{
    const QByteArray bytes = encodeLines(lines);
    if (mode == WriteMode::InPlace) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Status::failure(path + QStringLiteral(": ") + f.errorString());
        if (f.write(bytes) != bytes.size() || !f.flush())
            return Status::failure(path + QStringLiteral(": ") + f.errorString());
        return {};
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return Status::failure(path + QStringLiteral(": ") + f.errorString());
    if (f.write(bytes) != bytes.size() || !f.commit())
        return Status::failure(path + QStringLiteral(": ") + f.errorString());
    return {};
}

} // namespace platform
