#pragma once

// Turlform, the list of visited help pages.

#include <QWidget>

class Action;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

// "Urlboks": the information window's history, one page name (relative to its
// page folder) a line. The information window appends and inserts entries and
// keeps the current position; here the user opens, weeds and empties them.
class Turlform : public QWidget {
    Q_OBJECT
public:
    explicit Turlform(QWidget *parent = nullptr);
    ~Turlform() override;

    QLabel *overskriftLabel = nullptr;
    QListWidget *urlListe = nullptr;
    QPushButton *rensKnap = nullptr;
    QPushButton *sletKnap = nullptr;
    QPushButton *lukKnap = nullptr;
    QStatusBar *infoBar = nullptr;

    Action *ArensDobbelt = nullptr;
    Action *AsletAlle = nullptr;

    void hentOpt();
    void gemOpt();
    // Shows a control's hint: the text after a "|", or all of it.
    void visHint(const QString &hint);

    void ArensDobbeltExecute();
    void AsletAlleExecute();
    void urlListeDblClick();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();

    QString optfilnavn;
    bool m_hintsTaken = false;
};

extern Turlform *urlform;
