#pragma once

// The engine: one object per folder-using window, in that window's `funk`.
// A chain of ten levels; each level adds one group of operations.

#include "ui/waitcursor.h"
#include "work/failures.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
namespace platform { struct FileId; }
namespace work { class Survey; }

// The engine's folder-changed event: the chosen folder.
using TonDirectoryChange = std::function<void(const QString &valgtMappe)>;

// Level 1: the known-folder lookups.
class TMapper : public QObject {
    Q_OBJECT
public:
    explicit TMapper(QObject *AOwner);
    ~TMapper() override;

    // A known folder the system cannot name; text() is the message to show.
    class LookupError : public std::runtime_error {
    public:
        explicit LookupError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
        const QString &text() const { return m_text; }
    private:
        QString m_text;
    };
    // Each asks the system again; the first twelve throw LookupError when it fails.
    static QString GetMyDesktop();
    static QString GetMyDocuments();
    static QString GetMyMusic();
    static QString GetMyPictures();
    static QString GetMyVideo();
    static QString GetMyApp();
    static QString GetMyFavorit();
    static QString GetStartMenuPrograms();
    static QString GetCommonDocuments();
    static QString GetCommonMusic();
    static QString GetCommonPictures();
    static QString GetCommonVideo();
    // "/" when the folder is missing.
    static QString GetAllUsers();
    static QString GetMyDownLoad(const QString &TheUsername);
    // The pictures folder as it is now; empty when it cannot be had.
    static QString GetCameraPath();
};

// Level 2: the engine's state.
class TVarProp : public TMapper {
    Q_OBJECT
public:
    explicit TVarProp(QObject *AOwner);
    ~TVarProp() override;

    int32_t StartNo = 0;
    // subfolders of the node being expanded, four lines per folder
    QStringList *SL = nullptr;
    // result of the last control
    QStringList *SLfil = nullptr;
    int64_t totalSize = 0;
    int64_t posSize = 0;
    int32_t antalFiler = 0;
    int32_t antalMapper = 0;

    const QString &Mappe() const { return FMappe; }
    void setMappe(const QString &value) { FMappe = value; }
    QTreeWidget *Mappestruktur() const { return FMappestruktur; }
    void setMappestruktur(QTreeWidget *value) { FMappestruktur = value; }
    const TonDirectoryChange &onDirectoryChange() const { return FonDirectoryChange; }
    void setOnDirectoryChange(TonDirectoryChange value) { FonDirectoryChange = std::move(value); }

protected:
    QTreeWidget *FMappestruktur = nullptr; // not owned
    QString FMappe;
    TonDirectoryChange FonDirectoryChange;
};

// Level 3
class TGrundMetoder : public TVarProp {
    Q_OBJECT
public:
    using TVarProp::TVarProp;
    // Display text of a byte count in the user's number format.
    static QString getSizeString(int64_t aSize);

protected:
    // The unit by the count of decimal digits, the value by powers of 1024.
    static QString sizeText(int64_t aSize, bool withTB);
};

// Level 4: the folder trees.
class TMakeStrukturer : public TGrundMetoder {
    Q_OBJECT
public:
    using TGrundMetoder::TGrundMetoder;

    QString makeMappestruktur();
    QString udfoldMappe();
    QString getMappe();
    void deleteSelected(bool onlyChildren);
    // Fills `PUdrevene` (the main window's drive menu) with the drives; an
    // entry shows its drive alone in this engine's tree.
    void makeDrevMappeMenu(QMenu *PUdrevene);
    // Drops the missing folders from aList (and their texts) before it shows the rest.
    void makePunktStruktur(QStringList &aList, const QStringList &aTekstList, int aStrukturNo);
    void makeHistoryStruktur(QStringList &aList);

protected:
    int getDrevType(const QString &root) const;
    QString getDrevNavn(const QString &root) const;
    bool tjekDiskDrev(const QString &root) const;
    QString drevAfSti(const QString &path) const;
    void hentUndermapper(const QString &M);
    QTreeWidgetItem *findDrevNode(const QString &X);
    void addDrevNode(const QString &X);
    void addAlleDrev();
    void genindlaesStruktur();
    bool opfriskNode(QTreeWidgetItem *N);
    void drevMenuKlik(QAction *entry);
    void addDrevNodeAs(const QString &root, int kind, const QString &label);
    void addSubmapper(QTreeWidgetItem *parent);
    QTreeWidgetItem *selectedNode() const;
};

class TSearchHandlinger : public TMakeStrukturer {
    Q_OBJECT
public:
    using TMakeStrukturer::TMakeStrukturer;
};

class TSpm : public TSearchHandlinger {
    Q_OBJECT
public:
    using TSearchHandlinger::TSearchHandlinger;
};

class TInformation : public TSpm {
    Q_OBJECT
public:
    using TSpm::TSpm;
};

// Level 8: path mapping and the progress window.
class TPrehandlinger : public TInformation {
    Q_OBJECT
public:
    using TInformation::TInformation;
    // Last name part of a folder path; the root comes back unchanged.
    static QString getSlutDir(const QString &aDir);
    // The path up to and including its last separator; the root comes back unchanged.
    static QString getPreDir(const QString &aDir);

    // The progress window: prepare it, show it for n folders, reset it, close it.
    void forberedProgress();
    void visProgress(int n);
    void nulstilProgress();
    void lukProgress();

    // Per-chunk step of a file copy: the per-file bar.
    void filProgress(int64_t done, int64_t total);
    // The info line: `tekst`, or when empty what is to be copied.
    void visKopieringsInfo(const QString &tekst);
    // Step after each file: counts it and returns the overall percentage.
    int opdaterProcent(int64_t size);
    // The overall bar, and with `launcher` the launcher icon, follow the overall percentage.
    void visTotal(int percent, bool launcher);
    // The folder counts beside "Indlæste mapper" and on the activity bar.
    void visMapper(int64_t mapper, int aktiv);
    static void letQueueRun();

private:
    // the hourglass from visProgress to lukProgress
    WaitCursor m_wait{WaitCursor::Hidden};
};

class TFilMappeInfo : public TPrehandlinger {
    Q_OBJECT
public:
    using TPrehandlinger::TPrehandlinger;
};

// Level 10: the operations on files and folders.
class THandlinger : public TFilMappeInfo {
    Q_OBJECT
public:
    using TFilMappeInfo::TFilMappeInfo;

    int32_t antalKopierede = 0;
    // The last copy was stopped by the user ("Stop" in the progress window).
    bool stoppedByUser = false;
    // Files the last copy set out to copy, as its counting found them.
    int32_t filesToCopy = 0;
    // gendanElementer: how many of its entries, from the first, it went through.
    int entriesHandled = 0;
    // Files the last restore put in the trash before it replaced them.
    int32_t trashedCount = 0;
    // What the last copy, restore or deletion could not do, each with its reason.
    work::Failures failures;
    // "Kopier kun nye og ændrede filer": Backup and gendanElementer leave a
    // file whose copy is already there.
    bool skipUnchanged = false;

    // Size of a file in bytes; -1 when it cannot be read.
    static int64_t getFilSize(const QString &path);

    // Opens the tree along aDirectory, re-reading each level when opfrisk.
    QString udfoldMappestruktur(const QString &aDirectory, bool opfrisk);
    // Copies every file of each folder into destDir under the folder's last
    // name part. 0 when it ran to its end (what failed is in `failures`);
    // -1 when destDir could not be made, when it overlaps a folder, or after
    // an error it has reported. `antalKopierede` is the number of files copied.
    // `restore`: destDir is the user's own tree, where a link is never replaced
    // and a file it replaces that differs from its copy goes to the trash first.
    int Backup(const QStringList &aList, const QString &destDir, bool restore = false);
    // Copies the listed files that are missing from the backup (aktionsNummer 0)
    // or newer than their copy (any other value). aSize: bytes of the listed
    // files that exist. Result: the number of files copied.
    int BackupFiler(const QStringList &aList, const QStringList &aFilList, const QString &destDir,
                    int aktionsNummer, int64_t &aSize);
    // One file; true when it was copied.
    bool kopierFil(const QString &sourceName, const QString &destName);
    // Copies entries of the backup folder back into the source folders, as a
    // restore with Backup does; true when every entry was restored.
    bool gendanElementer(const QStringList &aBibliste, const QStringList &aFilliste, const QString &aDirectory);

    // Told, while a control runs, how many entries it has looked at; returning
    // false stops it, and `stoppedByUser` says so afterwards.
    std::function<bool(int64_t)> kontrolProgress;
    // The controls; each returns SLfil, refilled.
    QStringList *BackupKontrol(const QStringList &aList, const QString &destDir);
    QStringList *DatoKontrol(const QStringList &aList, const QString &destDir);
    QStringList *Filkontrol(const QStringList &aList, const QStringList &kontrolList, const QString &destDir);

    // Deletes a file (a link itself) into the trash or for good; true when done.
    bool sletFil(const QString &aFilename, bool toPapirkurv);
    // Deletes a folder with everything in it; with Confirm the user is asked first.
    bool sletMappe(QWidget *WindowHandle, const QString &aMappe, bool Confirm, bool toPapirkurv);
    // Empties the trash; aDrive is kept for callers, the home trash is the one.
    // 0 when done (or nothing to do), 1 when the user said no, -1 on failure.
    int EmptyRecycleBin(bool Confirm, const QString &aDrive);

    // The counting pass over one folder.
    void taelMappe(const QString &mappe);
    // One copy with the per-file bar; a failure is added to `failures`.
    bool kopierMedProgress(const QString &source, const QString &dest);

private:
    // What a backup's count carries from folder to folder.
    struct CountContext {
        // what it learns for the copy; none: the count alone
        work::Survey *survey = nullptr;
        // where the copies go; empty: no copies looked at
        QString destDir;
        // a folder left out: the destination, where it lies inside a source
        const platform::FileId *skip = nullptr;
    };
    void countFolder(const QString &mappe, const CountContext &context);
};
