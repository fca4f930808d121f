#pragma once

// Toptform, the "Egenskaber" dialog.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

// "Egenskaber": the program design and the profile list's column widths. Both
// take effect at once; the main window puts them back unless the dialog ends
// with "Ok" (result 1). "Annuller" and the close box give 2. The copy option
// is stored in "optform.txt" on "Ok" and put back otherwise.
class Toptform : public QDialog {
    Q_OBJECT
public:
    explicit Toptform(QWidget *parent = nullptr);
    ~Toptform() override;

    QLabel *billede = nullptr;
    QToolButton *hjemmesideKnap = nullptr;
    QLabel *designLabel = nullptr;
    QComboBox *designBox = nullptr;
    QLabel *skemaLabel = nullptr;
    QPushButton *skemaBreddeKnap = nullptr;
    QCheckBox *kunNyeBox = nullptr;
    QLabel *kunNyeHint = nullptr;
    QPushButton *cancelKnap = nullptr;
    QPushButton *okKnap = nullptr;

    // Refills the design list and selects `designName` in it, ignoring case;
    // nothing is selected when it is not there.
    void fyldDesignListe(const QStringList &navne, const QString &designName);
    void visDesign(const QString &designName);

    // What the last "Ok" kept: Backup, Gendan and Kopiering leave files whose
    // copy is already there.
    bool kunNyeOgAendrede = false;
    QString optFilnavn;

    void designBoxChange();
    void skemaBreddeKnapClick();

public Q_SLOTS:
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
};

extern Toptform *optform;
