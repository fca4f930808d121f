// The folder actions of the profile window (backup, restore, plain copy) and
// the controls with their findings.
#include "win.h"

void Twinform::udfoerBackup() {}

void Twinform::udfoerGendan() {}

void Twinform::udfoerKopiering() {}

void Twinform::udfoerKontrol(int kontrolNr)
{
    Q_UNUSED(kontrolNr);
}

void Twinform::udfoerBackupFiler() {}

void Twinform::gendanFiler() {}

void Twinform::sletAfkrydsede() {}

void Twinform::emptyPapirkurven() {}
