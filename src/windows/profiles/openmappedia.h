#pragma once

// Topenmappeform, the "Vælg mappe" dialog.

#include <QDialog>
#include <QString>

#include <functional>

class Action;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class THandlinger;

// The modal dialog "Vælg mappe": the user picks one folder, shown in one of
// four arrangements (all drives, one drive, the known folders with or without
// their paths, one known folder). Created once; the tree, the current folder
// and the drive menu stay as the user left them between showings.
class Topenmappeform : public QDialog {
    Q_OBJECT
public:
    // What the chooser takes from the main window: the window it is centred
    // over and kept above, the drive menu, the settings folder (ending in a
    // separator) and the user's login name.
    struct Host {
        QWidget *mainWindow = nullptr;
        QMenu *drevene = nullptr;
        QString optDir;
        QString bruger;
    };
    explicit Topenmappeform(const Host &host, QWidget *parent = nullptr);
    ~Topenmappeform() override;

    // Results of ShowModal: "Vælg", and "Luk" or the close box.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    QString optFilnavn;
    // The dialog's own engine; its Mappe is the current folder and the result.
    THandlinger *funk = nullptr;

    QToolBar *mappebar = nullptr;
    QToolButton *tb01 = nullptr;
    QToolButton *tb03 = nullptr;
    QToolButton *tb04 = nullptr;
    QToolButton *tb05 = nullptr;
    QToolButton *tb06 = nullptr;
    QToolButton *tb07 = nullptr;
    QToolButton *tb08 = nullptr;
    QToolButton *tb09 = nullptr;
    QToolButton *tb10 = nullptr;
    QWidget *Panel2 = nullptr;
    QLineEdit *editpath = nullptr;
    QWidget *Panel1 = nullptr;
    QToolButton *Button20 = nullptr;
    QPushButton *kmStiKnap = nullptr;
    QPushButton *kmUdenStiKnap = nullptr;
    QPushButton *opdaterKnap = nullptr;
    QPushButton *infoKnap = nullptr;
    QTreeWidget *mappebox = nullptr;
    QWidget *PanelSti = nullptr;
    QLineEdit *editmappe = nullptr;
    QPushButton *openKnap = nullptr;
    QPushButton *lukKnap = nullptr;

    Action *aSkrivebord = nullptr;
    Action *aDokumenter = nullptr;
    Action *aBilleder = nullptr;
    Action *aMusik = nullptr;
    Action *aVideo = nullptr;
    Action *aDelteDokumenter = nullptr;
    Action *aDelteBilleder = nullptr;
    Action *aDeltMusik = nullptr;
    Action *aDelteVideoer = nullptr;
    Action *aMedSti = nullptr;
    Action *aUdenSti = nullptr;
    Action *aOpdater = nullptr;
    Action *aInformation = nullptr;
    Action *aVaelg = nullptr;
    Action *aLuk = nullptr;

    // Shows the dialog modally: mrOk or mrCancel.
    int ShowModal();

    void hentOpt();
    void gemOpt();
    // The engine's folder-changed event: the full path field follows.
    void mappeSkift(const QString &valgtMappe);
    // The tree holds aMappe alone, under aTekst; unchanged when it is missing.
    void visKendtMappe(const QString &aMappe, const QString &aTekst);
    // Both path fields show funk's current folder.
    void visStier();

    // Event handlers
    void mappeboxClick();
    void mappeboxDblClick();
    void mappeboxKeyPress(QChar key);
    void kmStiKnapClick();
    void kmUdenStiKnapClick();
    void opdaterKnapClick();
    void infoKnapClick();
    // A known-folder button: its folder's lookup and the label it is shown under.
    void kendtMappeClick(QString (*lookup)(), const QString &tekst);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void done(int r) override;
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void makeActions();
    void makeControls();
    // The fourteen known folders, and beside them their labels; throws
    // TMapper::LookupError before anything is changed.
    void kendteMapper(QStringList &mapper, QStringList *tekster) const;
    // Runs a step that asks for known folders; a failed lookup is shown and the step dropped.
    void medOpslag(const std::function<void()> &step);
    // Fills the main window's drive menu from this dialog's engine.
    void byggDrevMenu();
    void keepSelectionVisible();

    // the placement falls back to the middle of the main window at the next showing
    bool m_centrer = true;
    Host m_host;
};

extern Topenmappeform *openmappeform;
