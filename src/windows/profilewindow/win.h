#pragma once

// Twinform, the window of one open profile.

#include "store/ProfilRecord.h"

#include <QWidget>

class Action;
class ProfileFrame;
class ProfileStore;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class THandlinger;

// One open profile: its source folders on the right, the findings of the last
// control on the left, and the actions on both. A child of the main window's
// frame, captioned with the profile's name.
class Twinform : public QWidget {
    Q_OBJECT
public:
    // The window of the profile named `navn` in `store`, captioned with the
    // name, in the main window `frame`.
    Twinform(ProfileStore *store, const QString &navn, ProfileFrame *frame, QWidget *parent = nullptr);
    ~Twinform() override;

    // The main window that holds this one.
    ProfileFrame *const mainform;
    bool opstart = true;
    // Where the profile stood in the store's array when last looked up; the
    // caption is what names it (see profilRecord).
    int profilNo = -1;
    // The control that last filled the file list: -1 none, 0 backup, 1 restore, 2 date.
    int aktionsNo = -1;
    THandlinger *funk = nullptr;

    // Left: the findings
    QWidget *leftPanel = nullptr;
    QToolButton *infoKnap = nullptr;
    QToolButton *openDestButton = nullptr;
    QPushButton *gendanKontrolKnap = nullptr;
    QPushButton *backupKontrolKnap = nullptr;
    QPushButton *datoKontrolKnap = nullptr;
    QLabel *infoLabel = nullptr;
    // shown beside the info line while a control or a deletion runs
    QPushButton *stopKnap = nullptr;
    QListWidget *filliste = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button4 = nullptr;
    QSplitter *Splitter1 = nullptr;
    // Right: the profile's folders
    QWidget *rightPanel = nullptr;
    QPushButton *destignationsKnap = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *EditNavn = nullptr;
    QPushButton *mappeKnap = nullptr;
    QPushButton *kopierKnap = nullptr;
    QListWidget *mappeliste = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *readKnap = nullptr;
    QPushButton *gendanKnap = nullptr;
    QPushButton *backupKnap = nullptr;
    QMenu *PuLeft = nullptr;
    QMenu *PuRight = nullptr;
    Action *VismappeLeft = nullptr;
    Action *VismappeRight = nullptr;

    Action *aBackup = nullptr;
    Action *aGendan = nullptr;
    Action *aRefresh = nullptr;
    Action *aBackupKontrol = nullptr;
    Action *aGendanKontrol = nullptr;
    Action *aDatoKontrol = nullptr;
    Action *aSletFiler = nullptr;
    Action *aCheckAlle = nullptr;
    Action *aCheckIngen = nullptr;
    Action *aGendanFiler = nullptr;
    Action *aBackupFiler = nullptr;
    Action *aProfilAlle = nullptr;
    Action *aProfilIngen = nullptr;
    Action *aMappevalg = nullptr;
    Action *aKopierMapper = nullptr;
    Action *aProfilMappe = nullptr;

    // The window's profile record, looked up by the caption, since a re-read
    // of the profile array may move it; nullptr when the profile is gone.
    TProfilRecord *profilRecord();
    // The same, but tells the user when the profile is gone.
    TProfilRecord *profilOrReport();
    // Writes the window's profile record whole.
    [[nodiscard]] platform::Status saveProfile();
    // The destination shown, a separator and the profile name.
    QString backupmappe() const;

    void visProfil();
    // Fills the findings list with `fund`, every entry checked.
    void fillFindings(const QStringList &fund);
    static void afkrydsAlle(QListWidget *liste);
    static void afkrydsIngen(QListWidget *liste);

    // Raises the running-action counter and lets waiting messages run.
    void startHandling();
    // One long action for the life of the object: the window stays open
    // meanwhile, and with `counted` it holds the running-action counter
    // (startHandling), lowered again however the action ends.
    class Handling {
    public:
        explicit Handling(Twinform *win, bool counted = true);
        ~Handling();
        Handling(const Handling &) = delete;
        Handling &operator=(const Handling &) = delete;

    private:
        Twinform *m_win;
        bool m_counted;
    };
    // True while a long action of this window runs.
    bool travl() const { return m_travl > 0; }

    // The folder actions and the findings, in winHandlinger.cpp.
    void udfoerBackup();
    void udfoerGendan();
    void udfoerKopiering();
    void udfoerKontrol(int kontrolNr);
    void udfoerBackupFiler();
    void gendanFiler();
    void sletAfkrydsede();
    // Empties the trash, for the main window's "Tøm papirkurv".
    void emptyPapirkurven();

    // Event handlers
    void aBackupExecute();
    void aGendanExecute();
    void aKopierMapperExecute();
    void aBackupKontrolExecute();
    void aGendanKontrolExecute();
    void aDatoKontrolExecute();
    void aSletFilerExecute();
    void aGendanFilerExecute();
    void aBackupFilerExecute();
    void aMappevalgExecute();
    void aProfilMappeExecute();
    void mappelisteClickCheck(QListWidgetItem *item);
    // Refuses a left panel narrower than 380 or a right side under 330 (more
    // where the buttons need it).
    bool leftPanelCanResize(int NewWidth);
    void VismappeLeftClick();
    void VismappeRightClick();
    void openDestButtonClick();
    void infoKnapClick();
    void FormShow();
    void FormActivate();

Q_SIGNALS:
    // The window came to the front: its tab should be the current one.
    void shownInFront();
    // The window closes: its tab goes.
    void closing(const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void makeActions();
    void makeControls();
    void FormCreate();
    static void visMappe(QListWidget *liste);

    ProfileStore *m_store;
    int m_travl = 0;
    bool m_shown = false;
};
