#include "platform/names.h"

namespace platform {

namespace {

char16_t lowerAZ(char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u; }

} // namespace

bool sameTextAZ(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAZ(a[i].unicode()) != lowerAZ(b[i].unicode()))
            return false;
    }
    return true;
}

QString foldAZ(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = QChar(lowerAZ(c.unicode()));
    return r;
}

void foldAZ(QByteArray &bytes)
{
    for (char &c : bytes) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
}

} // namespace platform
