#pragma once

// TProfilRecord and its profile file.

#include "platform/status.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One profile.
struct TProfilRecord {
    QString navn;
    // line 2 of the file; kept as the format has it, never used to pick a file
    QString filnavn;
    QString dato; // at most 10 characters
    QString destignation;
    int64_t size = 0;
    QString sizeS;
    int64_t newSize = 0;
    QString newSizeS;
    QStringList backupMapper;
    std::vector<uint8_t> medtag; // only 1 means included
    QString backupDato; // at most 10 characters
    int64_t backupSize = 0;
    QString backupSizeS;

    // The file this profile was read from or last written to; empty for a
    // profile not yet saved.
    QString storedPath;

    bool included(int i) const { return i >= 0 && std::size_t(i) < medtag.size() && medtag[std::size_t(i)] == 1; }
    bool operator==(const TProfilRecord &) const = default;
};

using TProfilArray = std::vector<TProfilRecord>;

namespace profilfil {

// Cuts a date text to the 10 characters its field holds.
QString dateField(const QString &text);
// Today, as a date field holds it.
QString todayField();
// The day `file` was made, as a date field holds it; today when that cannot be read.
QString creationDateField(const QString &file);

// Fills `rec` from the lines of a profile file. Fails with a Danish reason
// when the file is damaged: fewer than 11 lines, a size that is no integer, a
// folder without its flag line, or a flag that is no byte.
platform::Status parse(const QStringList &lines, TProfilRecord &rec);
QStringList lines(const TProfilRecord &rec);

platform::Status read(const QString &path, TProfilRecord &rec);

// A name that can become a file name in the profile folder, on Linux and on
// Windows alike. Empty when it can; otherwise the Danish reason why not.
QString nameProblem(const QString &navn);

} // namespace profilfil
