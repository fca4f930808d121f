#pragma once

// Tprofilform, the list of all profiles.

#include <QThreadPool>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class Action;
class ProfileStore;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;
class THandlinger;

// "Profiler": every profile of the main window's array in one row, in the
// array's order, with its sizes and dates. Stays on top and is not modal;
// created once at start and shown by the main window's "Vælg profil".
class Tprofilform : public QWidget {
    Q_OBJECT
public:
    // `optDir` is the folder of the settings files, ending in a separator.
    Tprofilform(ProfileStore *store, const QString &optDir, QWidget *parent = nullptr);
    ~Tprofilform() override;

    // The list's columns, as the list is built and as "Standardværdier" sets them.
    static constexpr int kKolonner = 7;
    static constexpr std::array<int, kKolonner> kStandardKolonner{70, 80, 80, 120, 120, 80, 80};
    static constexpr int kStandardBredde = 653;

    // The window's width and its columns' widths, which the options dialog
    // changes and may put back.
    struct Widths {
        int window = kStandardBredde;
        std::array<int, kKolonner> columns = kStandardKolonner;
        bool operator==(const Widths &) const = default;
    };
    Widths widths() const;
    void setWidths(const Widths &w);

    THandlinger *funk = nullptr;
    QTableWidget *profilliste = nullptr;
    QPushButton *readKnap = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QToolButton *infoKnap = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *aktiverKnap = nullptr;

    Action *aProfilAktiver = nullptr;
    Action *aProfilRediger = nullptr;
    Action *aProfilSlet = nullptr;
    Action *aOpdaterProfilliste = nullptr;

    // Fills the list from the profile array and starts measuring every
    // profile's folders again; the number of profiles. The rows are there at
    // once; "Ny størrelse" shows "…" until the walk, on a thread of its own,
    // has measured the row. A new fill stops the walk in flight. With none at
    // start the caption stays "Profiler"; once profiles were listed it says
    // "0 profiler".
    int readProfiler();

    // Measures one folder for "Ny størrelse" on the walk's thread, ending
    // early once `stop` is set; the folder size walk unless replaced.
    using FolderMeasure = std::function<int64_t(const QString &folder, const std::atomic_bool &stop)>;
    FolderMeasure folderMeasure;

    // What the list asks of the main window: open profile i's window, fill
    // the editor from profile i, close the window of a profile (false when
    // it stays open).
    std::function<void(int i, const QString &navn)> aabnVindue;
    std::function<void(int i, const QString &navn)> redigerProfil;
    std::function<bool(const QString &navn)> lukProfilvindue;
    void gemOpt();

    // The selected row, -1 when none.
    int valgtRaekke() const;

    // Event handlers
    void profillisteClick();
    void profillisteDblClick();
    // Enter and Space activate the selected profile; true when the key was theirs.
    bool profillisteKeyPress(int key, Qt::KeyboardModifiers modifiers);
    void infoKnapClick();
    void aProfilAktiverExecute();
    bool aProfilAktiverUpdate() const;
    void aProfilRedigerExecute();
    bool aProfilRedigerUpdate() const;
    void aProfilSletExecute();
    bool aProfilSletUpdate() const;
    void aOpdaterProfillisteExecute();

Q_SIGNALS:
    // Every row of the latest fill has its "Ny størrelse".
    void sizesMeasured();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeActions();
    void makeControls();
    void FormCreate();
    void hentOpt();
    void addProfilRow(int i);
    void startWalk(int antal);
    void stopWalk();
    void sizeMeasured(int walk, int i, const QString &navn, const QStringList &mapper, int64_t sum);
    void aktiverProfil();
    // Closes the profile's window; false when it stays open (busy).
    bool lukVindue(const QString &navn);

    QString optFilnavn;
    ProfileStore *m_store;
    bool m_listet = false;

    // one walk at a time: a disk answers one walk faster than two
    QThreadPool m_walker;
    std::shared_ptr<std::atomic_bool> m_stop;
    // the walk whose sizes the rows take; older ones' are dropped
    int m_walk = 0;
    int m_unmeasured = 0;
    // the walk of the first fill waits until the start is over
    bool m_started = false;
    std::function<void()> m_deferredWalk;
};

extern Tprofilform *profilform;
