#pragma once

#include "store/ProfilRecord.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The profiles of one user: the profile array and the files in the profile
// folder behind it. Widget-free; the windows listen to listChanged.
class ProfileStore : public QObject {
    Q_OBJECT
public:
    // `folder` ends in a separator.
    explicit ProfileStore(const QString &folder, QObject *parent = nullptr);

    const QString &folder() const { return m_folder; }

    TProfilArray profil;
    // As many as `profil` holds, unless a caller filled the array itself.
    int profilAntal = 0;

    // Reads every profile file below the folder, sorted by name. Damaged
    // files are skipped; the result names each with its reason.
    QStringList read();

    // The index of the profile with exactly this name, -1 when there is none.
    int indexOf(const QString &navn) const;

    // Writes profile i whole: a new file beside the old one, renamed over it,
    // so a failed save leaves the old file as it was. The creation date on
    // line 3 is kept; an empty one is taken from the old file. Fails with a
    // Danish reason.
    [[nodiscard]] platform::Status save(int i);

    // Forgets profile i; its file is the caller's to delete (to the trash or not).
    void forget(int i);

Q_SIGNALS:
    void listChanged();

private:
    QString m_folder;
};

namespace profilfil {

// What the user is told about the files `read` skipped.
QString damagedMessage(const QStringList &skipped);

// A value that would break the one-value-a-line format: empty when it can be
// written, otherwise the Danish reason.
QString lineProblem(const QString &what, const QString &value);

} // namespace profilfil
