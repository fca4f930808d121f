#pragma once

// Tmainform, the main window.

#include "shared/profileframe.h"
#include "store/profilestore.h"
#include "store/ProfilRecord.h"

#include <QList>
#include <QMainWindow>

#include <cstdint>

class Action;
class QCheckBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabBar;
class QToolBar;
class QToolButton;
class Twinform;

// The project's home page, behind aKordal and the options dialog.
inline constexpr const char *kHjemmeside = "https://tvillo.dk";
inline constexpr const char *kHjemmesideTekst = "www.tvillo.dk";

// The main window: a multiple-document frame holding the profile windows, and
// the hub that every other window reaches through `mainform`.
class Tmainform : public QMainWindow, public ProfileFrame {
    Q_OBJECT
public:
    explicit Tmainform(QWidget *parent = nullptr);
    ~Tmainform() override;

    // False when start-up could not lay out the data folders; the program then ends.
    bool startedOk() const { return m_startedOk; }

    // The profile store; the names after it are its old names on the main window.
    ProfileStore *const store;
    TProfilArray &profil;
    int &profilAntal;
    int profilNummer = 0;
    // Reads the profile folder again and names the damaged files to the user.
    void readProfilerFromFile();
    // Writes the profile at profilNummer whole, to its own file in the profile folder.
    [[nodiscard]] platform::Status gemProfil();
    // Fills the profile editor from the profile at profilNummer and shows it;
    // the name is not used.
    void loadProfil(const QString &aProfilname);

    // Data folders and settings
    QString strukturDir;
    QString optDir;
    QString profilDir;
    QString designName;
    QString profilNew;

    QString hentBrugernavn();
    void hentOpt();
    void gemOpt();

    // Controls the other windows share
    QWidget *topPanel = nullptr;
    QToolBar *mainbar = nullptr;
    QToolButton *infoKnap = nullptr;
    QToolButton *delPapirkurvButton = nullptr;
    QToolButton *profilOptKnap = nullptr;
    QPushButton *profilNewKnap = nullptr;
    QPushButton *profilOpenKnap = nullptr;
    // chSlet and ProgressBar are the frame's
    QTabBar *tc = nullptr;
    QMdiArea *mdi = nullptr;
    QStatusBar *infobar = nullptr;
    QToolButton *kordalKnap = nullptr;
    // the drive menu, filled by the engine and shown by the folder chooser
    QMenu *PUdrevene = nullptr;

    Action *aProfilNew = nullptr;
    Action *aProfilOpen = nullptr;
    Action *Action1 = nullptr;
    Action *WindowCascade1 = nullptr;
    Action *WindowTileHorizontal1 = nullptr;
    Action *WindowTileVertical1 = nullptr;
    Action *WindowClose1 = nullptr;
    Action *aKordal = nullptr;

    // Profile windows and their tabs, matched by caption alone.
    void newWin(const QString &Name);
    void InsertTab();
    void SetTCindex();
    void CloseTab(const QString &aCaption);
    void CloseWin(const QString &aCaption);
    // Closes the window of the profile with exactly this name; false when it stays open (busy).
    bool closeProfileWindow(const QString &navn);
    // The profile windows in the frame's order, the front one first.
    QList<Twinform *> profileWindows() const;
    Twinform *activeProfileWindow() const;
    // The caption of tab i as the window it belongs to spells it.
    QString tabCaption(int i) const;

    // The page text of a help page; opens the information window there.
    void Information(const QString &S);
    // Lets waiting window messages run before a long action.
    void beforeHandling();

    // Event handlers
    void tcChange();
    void infoKnapClick();
    void Action1Execute();
    bool Action1Update() const;
    void aProfilNewExecute();
    void aProfilOpenExecute();
    bool aProfilOpenUpdate() const;
    void profilNewKnapMouseUp();
    void profilOpenKnapMouseUp();
    void profilOptKnapMouseUp();
    void profilOptKnapClick();
    void aKordalExecute();
    void cascade();
    void tileHorizontal();
    void tileVertical();

Q_SIGNALS:
    void informationRequested(const QString &S);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void makeControls();
    void makeActions();
    void tile(Qt::Orientation orientation);
    void bringToFront(Twinform *win);
    void FormCreate();
    void FormShow();
    void FormClose();

    QString programDir;
    QString optFilnavn;
    bool opstart = false;
    bool m_startedOk = true;
    bool m_closed = false;
};

extern Tmainform *mainform;
