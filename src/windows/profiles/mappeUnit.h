#pragma once

// Tmappeform, the profile editor.

#include <QStringList>
#include <QWidget>

class Action;
class ProfileStore;
struct TProfilRecord;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class THandlinger;

// The profile editor: the drives and folders on the left, the profile's name,
// folders and destination on the right. One for the whole program, created at
// start; closing only hides it, keeping what it holds.
class Tmappeform : public QWidget {
    Q_OBJECT
public:
    // `optDir` is the folder of the settings files, ending in a separator.
    Tmappeform(ProfileStore *store, const QString &optDir, QWidget *parent = nullptr);
    ~Tmappeform() override;

    // The current folder's path in parts: the drive (its mount point), then
    // each folder below it.
    QStringList stiArray;
    bool profilModificeret = false;
    // The name as the last save attempt took it from EditNavn.
    QString profilnavn;
    QString optFilnavn;
    THandlinger *funk = nullptr;

    QToolBar *ToolBarProfiler = nullptr;
    QTabBar *stibox = nullptr;
    QToolBar *ToolBarStruktur = nullptr;
    QToolButton *tbFaneinfo = nullptr;
    QToolButton *tbUpdate = nullptr;
    QMenu *dropdownmenu = nullptr;
    QAction *mSammenfold = nullptr;
    QAction *mUdfold = nullptr;
    QTreeWidget *mappebox = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *EditNavn = nullptr;
    QListWidget *mappeliste = nullptr;
    QToolBar *ToolBarListe = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *EditPlacering = nullptr;
    QToolButton *placeringsKnap = nullptr;
    QLabel *LabelTekst = nullptr;
    QLineEdit *EditSti = nullptr;

    Action *InsertInList = nullptr;
    Action *aEleDelete = nullptr;
    Action *aEleOp = nullptr;
    Action *aEleNed = nullptr;
    Action *aEleSorter = nullptr;
    Action *aEleAlle = nullptr;
    Action *aEleIngen = nullptr;
    Action *aProfilNy = nullptr;
    Action *aProfilGem = nullptr;
    Action *aDestignation = nullptr;
    Action *aNyMappe = nullptr;

    void hentOpt();
    void gemOpt();

    // Shows the editor in front, not modally.
    void vis();
    // Adds a folder at the end of the list without marking the profile changed.
    void tilfoejMappe(const QString &mappe, bool medtag);

    void visSti();
    QString stiTilFane(int k) const;
    void stiboxChange(int index);
    void mappeSkift(const QString &valgtMappe);

    // A folder already in the list, or one with the same last name part:
    // the backup keeps each folder under that name.
    bool findesIListen(const QString &mappe) const;
    void indsaetMappe();

    void sletElement();
    void flytElement(int retning);
    void sorterElementer();
    void afkrydsAlle(bool afkrydset);
    void saetDestignation();
    void nyMappe();

    // Checks the name and the destination, then writes the profile. False
    // when nothing was saved.
    bool gemProfildata();
    // Asked before the program closes. A profile with unsaved changes is
    // shown with the same question as the editor's own close; false when the
    // user wanted it saved and the save was refused, so the program stays.
    bool kanLukkes();
    void udfyldProfil(int nummer);
    // Fills the editor from a stored profile and shows it; unsaved changes
    // are asked about first, as closing the editor does.
    void udfyldFra(const TProfilRecord &rec);
    void aProfilNyExecute();
    void nyProfil();

Q_SIGNALS:
    // The profile at `nummer` of the store was saved from the editor.
    void profilGemt(int nummer);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void makeActions();
    void makeControls();
    void FormCreate();
    // True when the user wants the unsaved profile kept: it was then saved (or
    // the save was refused) and the caller stops.
    bool gemUgemt();
    // The selected row of the list, -1 when none.
    int valgt() const;
    // The editor's own action for a key, when its rule holds.
    Action *egenGenvej(const QKeyEvent *key) const;

    ProfileStore *m_store;
    // The file of the stored profile the editor was filled from or last
    // saved; empty for a new profile.
    QString m_kilde;
};

extern Tmappeform *mappeform;
