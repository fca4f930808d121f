#pragma once

#include "ProfilRecord.h"

#include <QMainWindow>

#include <cstdint>

class QCheckBox;
class QMdiArea;

// The main window: a multiple-document frame holding the profile windows, and
// the hub that every other window reaches through `mainform`.
class Tmainform : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmainform(QWidget *parent = nullptr);
    ~Tmainform() override;

    // False when start-up could not lay out the data folders; the program then ends.
    bool startedOk() const { return m_startedOk; }

    // Profile store
    TProfilArray profil;
    int profilAntal = 0;
    int profilNummer = 0;
    void readProfilerFromFile();
    // Writes the profile at profilNummer to its own file in the profile folder.
    [[nodiscard]] platform::Status gemProfil();
    static int64_t GetDirSize(const QString &dir, bool subdir);

    // Data folders and settings
    QString Bruger;
    QString strukturDir;
    QString optDir;
    QString profilDir;
    QString designName;
    int LeftPanelWidth = 200;
    int BupAntal = 0;
    QString profilNew;

    QCheckBox *chSlet = nullptr;
    QMdiArea *mdi = nullptr;

    QString hentBrugernavn();
    void hentOpt();
    void gemOpt();

    // The page text of a help page; opens the information window there.
    void Information(const QString &S);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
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
