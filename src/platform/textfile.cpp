#include "platform/textfile.h"

#include "platform/filenames.h"

#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

namespace {

// 0, or the errno of the write that failed.
int writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype off = 0; off < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + off, std::size_t(bytes.size() - off));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // nothing written and no error: nothing more fits
        if (n == 0)
            return ENOSPC;
        off += n;
    }
    return 0;
}

int closeChecked(int fd)
{
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

// A file system that cannot sync the folder still has the file: no failure.
void syncFolderOf(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Beside the target, so the rename stays on one file system; a random name
// made with O_EXCL, so no other file is ever opened.
int createTemporary(const QByteArray &target, QByteArray &tmp)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = target.left(slash + 1);
    QByteArray base = target.mid(slash + 1);
    if (base.size() > 200) {
        // cut between whole characters: FAT takes no broken UTF-8 in a name
        qsizetype n = 200;
        while (n > 0 && (uchar(base[n]) & 0xC0) == 0x80)
            --n;
        base.truncate(n);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = dir + '.' + base + ".tvillo-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        // 0666 less the umask, as a new file written in place would get
        const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

Status writeFile(const QString &path, const QByteArray &bytes, WriteMode mode, WriteFailure failure)
{
    QByteArray target = encodePath(path);
    if (mode == WriteMode::InPlace) {
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return failure(errno, path);
        const int w = writeAll(fd, bytes);
        const int c = closeChecked(fd);
        return w != 0 || c != 0 ? failure(w != 0 ? w : c, path) : Status();
    }
    // a link is written through, as a text editor does: the link stays a link
    struct stat st;
    bool existed = ::lstat(target.constData(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode)) {
        char *real = ::realpath(target.constData(), nullptr);
        if (real) {
            target = real;
            ::free(real);
        }
        existed = ::stat(target.constData(), &st) == 0;
    }
    QByteArray tmp;
    const int fd = createTemporary(target, tmp);
    if (fd < 0)
        return failure(errno, path);
    auto fail = [&](int err) {
        ::unlink(tmp.constData());
        return failure(err, path);
    };
    if (const int err = writeAll(fd, bytes); err != 0) {
        ::close(fd);
        return fail(err);
    }
    // the file keeps its permission bits; a file system without them (FAT) is no failure
    if (existed && S_ISREG(st.st_mode))
        (void)::fchmod(fd, st.st_mode & 07777);
    if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (const int err = closeChecked(fd); err != 0)
        return fail(err);
    if (::rename(tmp.constData(), target.constData()) != 0)
        return fail(errno);
    // the rename itself survives a power cut only once the folder is synced
    syncFolderOf(target);
    return {};
}

Status readLines(const QString &path, QStringList &lines)
{
    // Non-blocking open: a FIFO under a text file's name must not hang the program.
    const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    // at most the limit, even when the file grows meanwhile
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > kMaxTextFileSize)
                break;
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMaxTextFileSize + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return Status::fromErrno(err, path);
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    if (bytes.size() > kMaxTextFileSize)
        return Status::failure(path + QStringLiteral(": filen er for stor til at være en tekstfil"));
    lines = splitLines(decodeText(bytes));
    return {};
}

Status writeLines(const QString &path, const QStringList &lines, WriteMode mode)
{
    return writeFile(path, encodeLines(lines), mode);
}

} // namespace platform
