// The main window's profile names, forwarded to its profile store.

#include "windows/app/MAIN.h"

#include "ui/dialogs.h"
#include "windows/profiles/mappeUnit.h"

#include "ui/waitcursor.h"

// Shows a wait cursor while the store reads the profile folder, then lists any files it skipped as
// damaged in one message.
void Tmainform::readProfilerFromFile()
{
    WaitCursor wait;
    const QStringList skipped = store->read();
    // The cursor is restored before the message, so the dialog does not appear under a busy
    // cursor.
    wait.restore();
    if (!skipped.isEmpty())
        dialogs::information(profilfil::damagedMessage(skipped));
}

platform::Status Tmainform::gemProfil()
{
    return store->save(profilNummer);
}

void Tmainform::loadProfil(const QString &aProfilname)
{
    Q_UNUSED(aProfilname); // the index decides
    // Without an editor, or with profilNummer outside 0 to size minus 1 (for example -1), the
    // editor keeps what it showed.
    if (!mappeform || profilNummer < 0 || profilNummer >= int(profil.size()))
        return;
    mappeform->udfyldFra(profil[std::size_t(profilNummer)]);
}
