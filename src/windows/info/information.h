#pragma once

// Tinfoform, the help browser.

#include <QUrl>
#include <QWidget>

class Action;
class QLineEdit;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class TStruktur;

// The help browser: the help structure as a tree on the left, its pages in an
// embedded browser on the right, and a history of the pages shown, kept in the
// visited-pages window's list with the current position here.
class Tinfoform : public QWidget {
    Q_OBJECT
public:
    explicit Tinfoform(QWidget *parent = nullptr);
    ~Tinfoform() override;

    // Where a text typed into Edit is searched for when it names no page.
    static const char *const kSoegeadresse;

    QWidget *leftPanel = nullptr;
    QToolBar *htmlBar = nullptr;
    QToolButton *expandKnap = nullptr;
    QToolButton *collapseKnap = nullptr;
    TStruktur *Struktur = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *rightPanel = nullptr;
    QToolBar *NavigateBar = nullptr;
    QLineEdit *Edit = nullptr;
    QToolButton *urlListeKnap = nullptr;
    // created when the window is first shown, so start-up stays fast
    QWebEngineView *Web = nullptr;
    QStatusBar *infobar = nullptr;

    Action *Ago = nullptr;
    Action *Afirst = nullptr;
    Action *Aback = nullptr;
    Action *Aforward = nullptr;
    Action *Alast = nullptr;

    // The completed page of ours, until the next navigation begins; empty in
    // between. A navigation that stops before it shows anything leaves it as it was.
    QUrl htmlDoc;
    // the address of the link under the mouse; empty when none
    QString globalUrl;
    bool opstart = false;
    QString optFilnavn;
    QString hjemmeside;
    QString strukturnavn;
    QString strukturdir;
    // position in the visited list, from 0; -1 when there is none
    int urlIndex = -1;
    // the navigation under way came from the history, so its page is not recorded again
    bool naviKlikket = false;

    // Shows the window when hidden and opens the first node whose text equals
    // openNodetekst, the letters A to Z compared without case; an empty text
    // opens the first node. False when no node matches.
    bool goToInfo(const QString &openNodetekst);
    void LoadStruktur();
    void hentOpt();
    void gemOpt();

    // Opens the selected node's page.
    void StrukturClick();
    void expandKnapClick();
    void collapseKnapClick();
    void AgoExecute();
    void AfirstExecute();
    void AbackExecute();
    void AforwardExecute();
    void AlastExecute();

    // The browser's events.
    void WebBeforeNavigate2();
    void WebDocumentComplete(const QUrl &url);
    void dokumentMusOver(const QString &url);
    // A page asks for a new window: the link under the mouse opens here.
    // Returns whether the request was taken.
    bool WebNewWindow2();

    // Shows the visited list's entry at `index` and makes it the current
    // position, without recording it again.
    void visitedAt(int index);
    // Shows a file of the structure, or any address, in the browser.
    void navigate(const QString &path);
    void navigate(const QUrl &url);
    // The search address for a typed text.
    static QUrl soegeUrl(const QString &text);
    static bool gyldigUrl(const QString &url);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void ensureWeb();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void selectVisited();
    // The page's name relative to the page folder, or empty when it is none of ours.
    QString locationName(const QUrl &url) const;

    QVBoxLayout *m_rightLayout = nullptr;
    QWebEngineProfile *m_profile = nullptr;
    // the last completed document, shown until another one completes
    QUrl m_shown;
    int m_leftWidth = 220;
    bool m_skipRelease = false;
};

extern Tinfoform *infoform;
