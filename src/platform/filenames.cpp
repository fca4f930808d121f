/*
 * Turns file-name bytes into a QString and back without loss. Valid UTF-8 is decoded as usual.
 * Each byte that starts no valid sequence becomes one character from U+DC80 to U+DCFF that holds
 * the byte, and encodePath turns such a character back into that byte, so names in any encoding
 * survive the round trip. holdsRawBytes tells whether a name holds such a byte.
 */
#include "platform/filenames.h"

namespace platform {

namespace {

// Added to a byte from 0x80 to 0xFF, it gives the range that isEscape tests; ASCII bytes are never
// escaped.
constexpr char16_t kEscape = 0xDC00;

bool isEscape(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Length of the valid UTF-8 sequence at p (0 when there is none) and its code point.
int utf8At(const unsigned char *p, qsizetype left, char32_t &cp)
{
    // Example: 0xC3 0xA9 gives n 2 and code point (0x03 << 6) | 0x29 = 0xE9. Lead bytes 0xC0 and
    // 0xC1, and those above 0xF4, are refused at once, since they could only start overlong or
    // out-of-range forms.
    const unsigned char b = p[0];
    int n;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the name is invalid, and its first byte is escaped.
    if (left < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // overlong forms, encoded surrogates and what lies beyond Unicode are no UTF-8
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return n;
}

bool isAscii(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

QString decodePath(const QByteArray &bytes)
{
    // Pure ASCII takes a fast path, since Latin-1 and UTF-8 agree on it.
    if (isAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        if (p[i] < 0x80) {
            out.append(QChar(char16_t(p[i])));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int n = utf8At(p + i, size - i, cp);
        // Only the bad lead byte is escaped; decoding resumes at the next byte, which may start a
        // valid sequence.
        if (n == 0) {
            out.append(QChar(char16_t(kEscape + p[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += n;
    }
    return out;
}

QByteArray encodePath(const QString &path)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(path.utf16());
    const qsizetype size = path.size();
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = s[i] < 0x80;
    if (ascii)
        return path.toLatin1();
    QByteArray out;
    out.reserve(size * 3);
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = s[i];
        // A proper surrogate pair is joined into one code point and encoded as four bytes.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(s[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), s[i + 1]);
            ++i;
        } else if (isEscape(char16_t(c))) {
            out.append(char(c - kEscape));
            continue;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD; // a lone surrogate from elsewhere has no bytes of its own
        }
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool holdsRawBytes(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A low surrogate right after a high one is half of a pair, not a raw byte.
        if (isEscape(c) && !(i > 0 && QChar::isHighSurrogate(name[i - 1].unicode())))
            return true;
    }
    return false;
}

} // namespace platform
