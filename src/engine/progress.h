#pragma once

// Tprogressform, the progress window of a copy.

#include <QDialog>
#include <QElapsedTimer>

#include "work/pace.h"

#include <cstdint>
#include <vector>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

// The one progress window every engine copies under. It has no behaviour of
// its own: the engine's progress routines drive it.
//
// The engine's counters change after every file, far more often than a screen
// can show. The window keeps the exact latest values and hands them to its
// controls at most about 30 times a second; flush() hands them over at once,
// so the start and the end of every operation are always shown as they are.
class Tprogressform : public QDialog {
    Q_OBJECT
public:
    explicit Tprogressform(QWidget *parent = nullptr);
    ~Tprogressform() override;

    QWidget *PanelInfo = nullptr;
    QLabel *LabelInfo = nullptr;
    QProgressBar *pBar = nullptr;
    QWidget *PanelMappeInfo = nullptr;
    QLabel *LabelProcent = nullptr;
    QLabel *LabelTekst = nullptr;
    QLabel *LabelResterende = nullptr;
    QProgressBar *pBarAll = nullptr;
    QWidget *Panel1 = nullptr;
    QProgressBar *pBarAktiv = nullptr;
    QStatusBar *infoBar = nullptr;
    QLabel *infoBarPanel0 = nullptr;
    QLabel *infoBarPanel1 = nullptr;
    QLabel *LabelSletInfo = nullptr;
    QLabel *LabelFart = nullptr;
    QPushButton *ButtonStop = nullptr;

    // Set when the user has said "Ja" to stopping; every copy checks it.
    bool FCancel = false;
    // A new operation begins: not stopped, no pace yet.
    void begin();
    // Asks whether to stop; "Ja" sets FCancel. The button, Esc and the close box.
    void askStop();
    // Bytes copied so far of `total`: the pace line follows, at most twice a second.
    void setCopied(std::int64_t bytes, std::int64_t total);
    // The clock the pace is measured with, in milliseconds; tests set their own.
    std::function<std::int64_t()> clock;

    // What the controls are to show. Each takes effect at the next due update.
    void setInfo(const QString &text);
    void setProcent(std::int64_t percent);
    void setResterende(std::int64_t count); // shown in the locale's number format
    void clearResterende();
    void setBar(int position);
    int bar() const { return m_want.bar; }
    void setBarAll(std::int64_t position); // held at the bar's maximum
    int barAll() const { return m_want.barAll; }
    void setAktiv(int position, int maximum = -1);
    void setFolders(std::int64_t count); // the panel beside "Indlæste mapper", plain digits
    void setSletInfo(const QString &text);

    // Hands the latest values to the controls now.
    void flush();
    // How often values were handed to the controls.
    int updates() const { return m_updates; }
    // Shows the window modeless, over the middle of the active window.
    void showCentered();

protected:
    // Esc and the close box never just hide the window: they ask to stop.
    void reject() override { askStop(); }
    void closeEvent(QCloseEvent *event) override;

private:
    void changed();

    struct Shown {
        QString info;
        std::int64_t procent = 0;
        std::int64_t resterende = 0;
        bool resterendeShown = false;
        int bar = 0;
        int barAll = 0;
        int aktiv = 0;
        int aktivMax = 1;
        std::int64_t folders = -1;
        QString sletInfo;
        QString fart;
    };
    Shown m_want;
    Shown m_shown;
    QElapsedTimer m_clock;
    int m_updates = 0;
    Pace m_pace;
    std::int64_t m_paceShownMs = -1;
    bool m_asking = false;
};

extern Tprogressform *progressform;
