// The engine's operations on files and folders: copies, restores, controls
// and deletions. The file work itself is in work/; here it meets the
// progress window and the dialogs.
#include "engine/functions.h"

#include "engine/progress.h"
#include "platform/fs.h"
#include "platform/space.h"
#include "ui/dialogs.h"
#include "work/controls.h"
#include "work/copying.h"
#include "work/room.h"

#include <QApplication>
#include <QFileInfo>

#include <functional>

namespace {

// Connects the file work to the progress window.
class ProgressObserver : public work::Observer {
public:
    // Chooses what fileDone does. Nothing is for counting and single-file copies. Percent advances
    // the overall bar and the launcher icon, as in Backup and BackupFiler. NameAndPercent also
    // shows the file's name but leaves the launcher icon alone, as in gendanElementer.
    enum class PerFile { Nothing, Percent, NameAndPercent };
    ProgressObserver(THandlinger &h, PerFile per) : m_h(h), m_per(per) {}

    void folderCounted() override
    {
        // m_counted belongs to this observer, and countFolder makes a new one for each source
        // folder, so the shown folder count starts again at 1 for each folder that is counted.
        m_h.visMapper(++m_counted, m_h.antalMapper);
        THandlinger::letQueueRun();
    }
    bool fileProgress(std::int64_t done, std::int64_t total) override
    {
        m_h.filProgress(done, total);
        // Returning false stops the current file's copy once the progress window's Cancel flag is
        // set. With no progress window, a copy is never stopped from here.
        return !(progressform && progressform->FCancel);
    }
    void fileDone(const QString &target, std::int64_t size) override
    {
        switch (m_per) {
        case PerFile::Nothing:
            break;
        case PerFile::Percent:
            m_h.visTotal(m_h.opdaterProcent(size), true);
            break;
        case PerFile::NameAndPercent:
            // An empty target only leaves the name line as it was; the file still counts toward
            // the overall percentage.
            if (!target.isEmpty())
                m_h.visKopieringsInfo(QFileInfo(target).fileName());
            m_h.visTotal(m_h.opdaterProcent(size), false);
            break;
        }
    }
    void letQueueRun() override { THandlinger::letQueueRun(); }
    bool stopRequested() override { return progressform && progressform->FCancel; }

private:
    THandlinger &m_h;
    PerFile m_per;
    std::int64_t m_counted = 0;
};

// Passes a control's count to whoever shows it, lets the queue run, and
// stops the control when asked.
class ControlObserver : public work::Observer {
public:
    // Keeps a reference to the function, not a copy. The callers pass the member kontrolProgress,
    // which lives longer than this local observer.
    explicit ControlObserver(const std::function<bool(std::int64_t)> &shown) : m_shown(shown) {}
    void examined(std::int64_t count) override
    {
        // An empty function never stops the control. After one false, m_stop stays true for the
        // rest of the run.
        if (m_shown && !m_shown(count))
            m_stop = true;
        THandlinger::letQueueRun();
    }
    bool stopRequested() override { return m_stop; }

private:
    const std::function<bool(std::int64_t)> &m_shown;
    bool m_stop = false;
};

// However an operation ends, its last state is shown, then the window is
// reset and closed and the cursor restored.
class ProgressFrame {
public:
    explicit ProgressFrame(THandlinger &h) : m_h(h) {}
    // The order matters: flush shows the last state, and letting the queue run lets it paint
    // before the window is reset and closed. The destructor also runs when an exception leaves the
    // scope.
    ~ProgressFrame()
    {
        if (progressform) {
            progressform->flush();
            THandlinger::letQueueRun();
        }
        m_h.nulstilProgress();
        m_h.lukProgress();
    }
    ProgressFrame(const ProgressFrame &) = delete;
    ProgressFrame &operator=(const ProgressFrame &) = delete;

private:
    THandlinger &m_h;
};

// Before anything is written: a copy that will not fit goes on only when the
// user says so. Where the free space cannot be told, nothing is asked.
bool roomOrGoOn(std::int64_t needed, const QString &destDir)
{
    std::int64_t free = 0;
    if (work::roomFor(destDir, needed, free))
        return true;
    // The question starts with the shortage text built from the needed and free byte counts.
    // Answering no makes the caller treat the run as stopped.
    return dialogs::question(work::roomShortage(needed, free) + QStringLiteral("\rSkal kopieringen fortsætte alligevel?"));
}

} // namespace

// An empty context means no shared survey, no destination to compare with, and no folder left out.
void THandlinger::taelMappe(const QString &mappe) { countFolder(mappe, {}); }

void THandlinger::countFolder(const QString &mappe, const CountContext &context)
{
    ProgressObserver counting(*this, ProgressObserver::PerFile::Nothing);
    work::Survey alone(false);
    // A shared survey keeps its totals from earlier folders, so only the growth is added. For
    // example, if the survey holds 100 files before this folder and 140 after it, antalFiler grows
    // by 40.
    work::Survey &s = context.survey ? *context.survey : alone;
    const std::int64_t bytes = s.bytes;
    const std::int32_t files = s.files;
    // The folder's own place inside the backup, so each of its files can be compared with its copy
    // there.
    const QString target = context.destDir.isEmpty() ? QString() : work::backupFolderOf(context.destDir, mappe);
    work::survey(mappe, target, s, &counting, context.skip);
    totalSize += s.bytes - bytes;
    antalFiler += s.files - files;
}

bool THandlinger::kopierMedProgress(const QString &source, const QString &dest)
{
    ProgressObserver o(*this, ProgressObserver::PerFile::Nothing);
    work::Job job;
    job.observer = &o;
    const bool ok = job.copyFile(source, dest);
    // Appends rather than replaces, so earlier failures in `failures` remain; kopierFil clears the
    // list itself first.
    failures.insert(failures.end(), job.failures.begin(), job.failures.end());
    return ok;
}

int THandlinger::Backup(const QStringList &aList, const QString &destDir, bool restore)
{
    // Every result of the last run is reset first, so even a -1 return leaves only this run's
    // values.
    failures.clear();
    stoppedByUser = false;
    filesToCopy = 0;
    antalKopierede = 0;
    trashedCount = 0;
    ProgressObserver o(*this, ProgressObserver::PerFile::Percent);
    work::Job job;
    job.observer = &o;
    // A restore both sends changed files to the trash and treats destDir as the user's own tree.
    job.trashChanged = restore;
    job.usersTree = restore;
    job.skipUnchanged = skipUnchanged;
    work::Survey survey;
    job.survey = &survey;
    bool ok = false;
    try {
        // The frame is inside try, so the window is closed and reset before the catch block shows
        // its dialog.
        ProgressFrame frame(*this);
        forberedProgress();
        visProgress(int(aList.size()));
        letQueueRun();
        // the destination inside a source folder is not counted, as it is not copied
        platform::FileId dest;
        // When destDir cannot be identified, nothing is skipped while counting.
        const CountContext counting{&survey, destDir, platform::fileId(destDir, dest) ? &dest : nullptr};
        for (const QString &f : aList)
            countFolder(f, counting);
        antalMapper = int32_t(aList.size());
        visMapper(antalMapper, 100);
        letQueueRun();
        filesToCopy = antalFiler;
        visKopieringsInfo(QString());
        // stopped while counting, or no room and the user stops: nothing is begun
        const bool goOn = !o.stopRequested() && roomOrGoOn(survey.bytesToWrite, destDir);
        // When the run does not go on, ok stays true. For example, if the user answers no to the
        // room question, goOn is false, the result is 0 and stoppedByUser is true, with nothing
        // copied.
        ok = !goOn || work::backup(aList, destDir, job);
        // Also true when Cancel was pressed during the copy itself.
        stoppedByUser = !goOn || o.stopRequested();
    } catch (...) {
        qWarning("Uventet fejl under kopieringen: %s", qUtf8Printable(platform::currentExceptionReason()));
        // Even after an exception, the counts and failures the job gathered so far are kept for
        // the caller.
        antalKopierede = job.copied;
        trashedCount = job.trashed;
        failures = std::move(job.failures);
        dialogs::information(QStringLiteral("Der opstod en fejl."));
        return -1;
    }
    antalKopierede = job.copied;
    trashedCount = job.trashed;
    failures = std::move(job.failures);
    return ok ? 0 : -1;
}

int THandlinger::BackupFiler(const QStringList &aList, const QStringList &aFilList, const QString &destDir,
                             int aktionsNummer, int64_t &aSize)
{
    antalKopierede = 0;
    failures.clear();
    stoppedByUser = false;
    ProgressObserver o(*this, ProgressObserver::PerFile::Percent);
    work::Job job;
    job.observer = &o;
    {
        ProgressFrame frame(*this);
        forberedProgress();
        visProgress(int(aList.size()));
        letQueueRun();
        // The listed files are counted into totalSize and antalFiler, and aSize hands that byte
        // total back to the caller.
        work::countListed(aFilList, totalSize, antalFiler);
        aSize = totalSize;
        filesToCopy = antalFiler;
        antalMapper = int32_t(aList.size());
        visMapper(antalMapper, 100);
        letQueueRun();
        visKopieringsInfo(QString());
        // aktionsNummer 0 copies only files that are missing from the backup; any other value
        // copies files newer than their copy.
        work::backupListed(aList, aFilList, destDir,
                           aktionsNummer == 0 ? work::Listed::Missing : work::Listed::Newer, job);
        stoppedByUser = o.stopRequested();
    }
    // files actually copied; a failed attempt is in `failures`
    antalKopierede = job.copied;
    failures = std::move(job.failures);
    return antalKopierede;
}

bool THandlinger::kopierFil(const QString &sourceName, const QString &destName)
{
    // Cleared here because kopierMedProgress only appends.
    failures.clear();
    ProgressFrame frame(*this);
    forberedProgress();
    visProgress(1);
    letQueueRun();
    visMapper(antalMapper, 100);
    letQueueRun();
    // A folder as source only has its destination folder made, if missing. The result is false
    // because no file was copied.
    if (platform::directoryExists(sourceName)) {
        if (!platform::pathExists(destName)) {
            if (platform::Status s = platform::forceDirectories(destName); !s)
                failures.push_back({destName, s.reason()});
        }
        return false;
    }
    const platform::EntryKind kind = platform::entryKind(sourceName);
    // A missing entry, or one that is neither a file nor a link, is recorded as a "no such file"
    // failure.
    if (kind != platform::EntryKind::File && kind != platform::EntryKind::Symlink) {
        failures.push_back({sourceName, platform::Status::fromErrno(ENOENT, sourceName).reason()});
        return false;
    }
    // The totals describe this one file, so the overall bar reaches its end with it.
    totalSize = getFilSize(sourceName);
    antalFiler = 1;
    antalMapper = 1;
    visKopieringsInfo(QString());
    return kopierMedProgress(sourceName, destName);
}

bool THandlinger::gendanElementer(const QStringList &aBibliste, const QStringList &aFilliste,
                                  const QString &aDirectory)
{
    failures.clear();
    trashedCount = 0;
    stoppedByUser = false;
    ProgressObserver o(*this, ProgressObserver::PerFile::NameAndPercent);
    work::Job job;
    job.observer = &o;
    job.trashChanged = true;
    job.skipUnchanged = skipUnchanged;
    {
        ProgressFrame frame(*this);
        forberedProgress();
        visProgress(int(aBibliste.size()));
        antalMapper = int32_t(aBibliste.size());
        visMapper(antalMapper, 100);
        visTotal(0, false);
        letQueueRun();
        letQueueRun();
        // Counted before restoring, so the overall percentage has its total from the start.
        work::countListed(aFilliste, totalSize, antalFiler);
        filesToCopy = antalFiler;
        work::restoreEntries(aBibliste, aFilliste, aDirectory, job);
        stoppedByUser = o.stopRequested();
    }
    antalKopierede = job.copied;
    entriesHandled = job.entriesHandled;
    trashedCount = job.trashed;
    failures = std::move(job.failures);
    // A stop with no failures still returns true; stoppedByUser tells the two apart.
    return failures.empty();
}

QStringList *THandlinger::BackupKontrol(const QStringList &aList, const QString &destDir)
{
    SLfil->clear();
    ControlObserver o(kontrolProgress);
    // The control returns false when it was stopped. The returned pointer is the member SLfil,
    // which the next control clears.
    stoppedByUser = !work::backupControl(aList, destDir, *SLfil, &o);
    return SLfil;
}

QStringList *THandlinger::DatoKontrol(const QStringList &aList, const QString &destDir)
{
    SLfil->clear();
    ControlObserver o(kontrolProgress);
    stoppedByUser = !work::dateControl(aList, destDir, *SLfil, &o);
    return SLfil;
}

QStringList *THandlinger::Filkontrol(const QStringList &aList, const QStringList &kontrolList, const QString &destDir)
{
    SLfil->clear();
    ControlObserver o(kontrolProgress);
    stoppedByUser = !work::restoreControl(aList, kontrolList, destDir, *SLfil, &o);
    return SLfil;
}

namespace {

platform::Status deletePath(const QString &path, bool toPapirkurv)
{
    return toPapirkurv ? platform::moveToTrash(path) : platform::removePath(path);
}

} // namespace

bool THandlinger::sletFil(const QString &aFilename, bool toPapirkurv)
{
    failures.clear();
    const platform::EntryKind kind = platform::entryKind(aFilename);
    // A folder or a missing entry returns false without adding a failure; sletMappe handles
    // folders.
    if (kind == platform::EntryKind::None || kind == platform::EntryKind::Dir)
        return false;
    // a relative name means the file in the current folder
    const QString path = QFileInfo(aFilename).absoluteFilePath();
    if (platform::Status s = deletePath(path, toPapirkurv); !s) {
        failures.push_back({path, s.reason()});
        return false;
    }
    return true;
}

bool THandlinger::sletMappe(QWidget *WindowHandle, const QString &aMappe, bool Confirm, bool toPapirkurv)
{
    failures.clear();
    if (Confirm) {
        const QString q = toPapirkurv
            ? QStringLiteral("Skal mappen %1 med alt indhold slettes til papirkurven?").arg(aMappe)
            : QStringLiteral("Skal mappen %1 med alt indhold slettes permanent?").arg(aMappe);
        if (!dialogs::question(q, WindowHandle))
            return false;
    }
    // Nothing checks that the folder exists; whatever the delete reports goes into `failures`.
    if (platform::Status s = deletePath(aMappe, toPapirkurv); !s) {
        failures.push_back({aMappe, s.reason()});
        return false;
    }
    return true;
}

int THandlinger::EmptyRecycleBin(bool Confirm, const QString &aDrive)
{
    Q_UNUSED(aDrive)
    failures.clear();
    // Counting first lets an empty trash return at once, without the question or the wait cursor.
    const int n = platform::trashCount();
    if (n == 0) {
        // the button would otherwise seem to do nothing at all
        if (Confirm)
            dialogs::information(QStringLiteral("Papirkurven er tom."));
        return 0;
    }
    if (Confirm) {
        // One item gets the singular wording; more items get their number in the text.
        const QString q = n == 1 ? QStringLiteral("Skal elementet i papirkurven slettes permanent?")
                                 : QStringLiteral("Skal de %1 elementer i papirkurven slettes permanent?").arg(n);
        if (!dialogs::question(q))
            return 1;
    }
    // The wait cursor lives only inside the lambda, so it is restored before any failure is
    // recorded.
    const platform::Status s = [] {
        WaitCursor wait;
        return platform::emptyTrash();
    }();
    if (!s) {
        // The failure is recorded against the home trash, whatever aDrive was.
        failures.push_back({platform::homeTrash(), s.reason()});
        return -1;
    }
    return 0;
}
