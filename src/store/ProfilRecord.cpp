// TProfilRecord and its profile file.

#include "store/ProfilRecord.h"

#include "platform/fs.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QDate>
#include <QDateTime>

namespace profilfil {

using platform::Status;

// Only a text longer than 10 is cut. If its 10th character (index 9) is a high surrogate, the cut
// is at 9.
QString dateField(const QString &text)
{
    // never half a character: a cut surrogate pair could not be written back
    const qsizetype n = text.size() > 10 && text[9].isHighSurrogate() ? 9 : 10;
    return text.left(n);
}

QString todayField() { return dateField(platform::shortDate(QDate::currentDate())); }

// The file's birth time is converted from nanoseconds to milliseconds, then to a local date in the
// platform's short format.
QString creationDateField(const QString &file)
{
    platform::FileTimes t;
    if (!platform::fileTimes(file, t))
        return todayField();
    return dateField(platform::shortDate(QDateTime::fromMSecsSinceEpoch(platform::toMs(t.birthNs)).date()));
}

namespace {

// Trims first; out is 0 when the text is no integer.
bool toInt64(const QString &s, int64_t &out)
{
    bool ok = false;
    out = s.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

Status parse(const QStringList &lines, TProfilRecord &rec)
{
    // Indices 0–10 are the fixed fields; the MAPPER line and the folder list may be absent.
    if (lines.size() < 11)
        return Status::failure(QStringLiteral("filen har kun %1 linjer, mindst 11 skal der være").arg(lines.size()));
    // rec is cleared before filling, so after a later failure it holds only part of the file.
    rec = TProfilRecord{};
    rec.navn = lines[0];
    rec.filnavn = lines[1];
    rec.dato = dateField(lines[2]);
    rec.destignation = lines[3];
    // Indices 4, 6 and 9 hold the numeric sizes; the reason gives 1-based line numbers.
    for (const auto &[line, field] : {std::pair{4, &rec.size}, {6, &rec.newSize}, {9, &rec.backupSize}}) {
        if (!toInt64(lines[line], *field))
            return Status::failure(QStringLiteral("linje %1 er ikke et heltal").arg(line + 1));
    }
    rec.sizeS = lines[5];
    rec.newSizeS = lines[7];
    rec.backupDato = dateField(lines[8]);
    rec.backupSizeS = lines[10];
    // line 12 is the keyword MAPPER; its content is not checked
    for (qsizetype i = 12; i < lines.size(); i += 2) {
        if (lines[i].isEmpty())
            break;
        if (i + 1 >= lines.size())
            return Status::failure(QStringLiteral("mappen på linje %1 mangler sin linje med 1 eller 0").arg(i + 1));
        bool ok = false;
        const int flag = lines[i + 1].trimmed().toInt(&ok);
        // Any byte is accepted, even though included() counts only 1.
        if (!ok || flag < 0 || flag > 255)
            return Status::failure(QStringLiteral("linje %1 er ikke et tal fra 0 til 255").arg(i + 2));
        rec.backupMapper.append(lines[i]);
        rec.medtag.push_back(uint8_t(flag));
    }
    return {};
}

QStringList lines(const TProfilRecord &rec)
{
    QStringList out{
        rec.navn,
        rec.filnavn,
        rec.dato,
        rec.destignation,
        QString::number(rec.size),
        rec.sizeS,
        QString::number(rec.newSize),
        rec.newSizeS,
        rec.backupDato,
        QString::number(rec.backupSize),
        rec.backupSizeS,
        QStringLiteral("MAPPER"),
    };
    // A folder without a flag is written with 0, so parse can read the output back as complete
    // pairs.
    for (qsizetype i = 0; i < rec.backupMapper.size(); ++i) {
        out.append(rec.backupMapper[i]);
        // Numbers the flag, not a character, since uint8_t promotes to an integer here.
        out.append(QString::number(std::size_t(i) < rec.medtag.size() ? rec.medtag[std::size_t(i)] : 0));
    }
    return out;
}

// Reads, parses and checks the name in that order. storedPath is set only when all three pass.
Status read(const QString &path, TProfilRecord &rec)
{
    QStringList l;
    if (Status s = platform::readLines(path, l); !s)
        return s;
    if (Status s = parse(l, rec); !s)
        return s;
    // the name becomes a folder in the destination: one the editor would refuse is no profile
    if (const QString problem = nameProblem(rec.navn); !problem.isEmpty())
        return Status::failure(problem);
    rec.storedPath = path;
    return {};
}

// Checks in order: blank, "." or "..", forbidden or control characters, and UTF-8 length.
QString nameProblem(const QString &navn)
{
    if (navn.trimmed().isEmpty())
        return QStringLiteral("Profilen skal have et navn.");
    if (navn == QStringLiteral(".") || navn == QStringLiteral(".."))
        return QStringLiteral("Navnet \"%1\" kan ikke bruges som profilnavn.").arg(navn);
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : navn) {
        // Code points below 32 are the control characters.
        if (c.unicode() < 32 || forbidden.contains(c))
            return QStringLiteral("Et profilnavn må ikke indeholde tegnene \\ / : * ? \" < > | eller styretegn.");
    }
    // the file name, with its ".txt", and the backup folder named after it
    if ((navn + QStringLiteral(".txt")).toUtf8().size() > 255)
        return QStringLiteral("Profilnavnet er for langt.");
    return {};
}

} // namespace profilfil
