// The profile file reader: any bytes either fail with a reason or give a
// record that is whole and that survives being written and read again.

#include "fuzz.h"

#include "platform/textfile.h"
#include "store/ProfilRecord.h"

#include <QCoreApplication>

namespace {

bool validText(const TProfilRecord &r)
{
    for (const QString *s : {&r.navn, &r.filnavn, &r.dato, &r.destignation, &r.sizeS, &r.newSizeS, &r.backupDato,
                             &r.backupSizeS})
        if (!s->isValidUtf16())
            return false;
    for (const QString &m : r.backupMapper)
        if (!m.isValidUtf16())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = platform::decodeText(bytes);
    const QStringList lines = platform::splitLines(text);
    TProfilRecord rec;
    const platform::Status s = profilfil::parse(lines, rec);
    if (!s) {
        FUZZ_CHECK(!s.reason().isEmpty());
        return 0;
    }
    FUZZ_CHECK(lines.size() >= 11);
    FUZZ_CHECK(rec.medtag.size() == std::size_t(rec.backupMapper.size()));
    FUZZ_CHECK(rec.dato.size() <= 10 && rec.backupDato.size() <= 10);
    for (const QString &m : rec.backupMapper)
        FUZZ_CHECK(!m.isEmpty());

    // Reading never breaks a character; a text that came broken from a
    // UTF-16 file cannot be written as it is, so only whole ones go round.
    if (text.isValidUtf16())
        FUZZ_CHECK(validText(rec));
    if (!validText(rec))
        return 0;
    // Written back and read again, nothing changes.
    const QStringList written = profilfil::lines(rec);
    TProfilRecord again;
    FUZZ_CHECK(profilfil::parse(platform::splitLines(platform::decodeText(platform::encodeLines(written))), again).ok());
    FUZZ_CHECK(again == rec);
    return 0;
}
