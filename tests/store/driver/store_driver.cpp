// Saves one profile through the store, for the script that fills its disk:
//   store_driver FOLDER NAME FOLDERS
// reads FOLDER, gives the profile NAME (new or stored) FOLDERS long folder
// lines and saves it; prints "gemt" or "fejl: REASON" and exits 0 or 1.
#include "store/profilestore.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    ProfileStore store(args[1].endsWith(u'/') ? args[1] : args[1] + u'/');
    store.read();
    int i = store.indexOf(args[2]);
    if (i < 0) {
        store.profil.emplace_back();
        store.profil.back().navn = args[2];
        store.profil.back().destignation = QStringLiteral("/backup");
        i = int(store.profil.size()) - 1;
    }
    TProfilRecord &r = store.profil[std::size_t(i)];
    r.backupMapper.clear();
    r.medtag.clear();
    for (int k = 0; k < args[3].toInt(); ++k) {
        r.backupMapper.append(QStringLiteral("/home/bruger/mappe-%1-").arg(k) + QString(200, u'x'));
        r.medtag.push_back(1);
    }
    QTextStream out(stdout);
    if (platform::Status s = store.save(i); !s) {
        out << "fejl: " << s.reason() << Qt::endl;
        return 1;
    }
    out << "gemt" << Qt::endl;
    return 0;
}
