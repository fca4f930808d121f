// Tinfoform, the help browser.

#include "windows/info/information.h"

#include "platform/fs.h"
#include "platform/names.h"
#include "shared/intsettings.h"
#include "ui/actions.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/helpkey.h"
#include "ui/screenfit.h"
#include "windows/app/MAIN.h"
#include "windows/info/Struktur.h"
#include "windows/info/url.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

Tinfoform *infoform = nullptr;

const char *const Tinfoform::kSoegeadresse = "https://search.brave.com";

namespace {

// The browser view; a page's request for a new window goes to the window.
class InfoWebView : public QWebEngineView {
public:
    InfoWebView(Tinfoform *owner, QWidget *parent) : QWebEngineView(parent), m_owner(owner) {}

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override
    {
        if (m_owner->WebNewWindow2())
            return nullptr;
        return QWebEngineView::createWindow(type);
    }

private:
    Tinfoform *m_owner;
};

// A page loads no local file but those of the help structure: its pictures,
// stylesheet and frames included.
class OwnFilesOnly : public QWebEngineUrlRequestInterceptor {
public:
    OwnFilesOnly(TStruktur *struktur, QObject *parent) : QWebEngineUrlRequestInterceptor(parent), m_struktur(struktur) {}

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (url.isLocalFile() && !m_struktur->ownFile(url.toLocalFile()))
            info.block(true);
    }

private:
    TStruktur *m_struktur;
};

// A link the user clicks to a page of the help opens here; one to the net or
// to mail goes to the desktop's own program. A file outside the help never
// opens, from a link or otherwise: refused before it starts, so no failed
// load is left under way.
class InfoPage : public QWebEnginePage {
public:
    InfoPage(TStruktur *struktur, QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent), m_struktur(struktur)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool) override
    {
        if (url.isLocalFile())
            return m_struktur->ownFile(url.toLocalFile());
        if (type == NavigationTypeLinkClicked) {
            // not any program the desktop knows a scheme for: only the browser and the mail
            static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
            if (schemes.contains(url.scheme()))
                desktop::openWebAddress(url.toString(QUrl::FullyEncoded));
            return false;
        }
        return true;
    }

private:
    TStruktur *m_struktur;
};

QIcon themed(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

// An icon button on a tool bar, with its hint.
QToolButton *toolButton(QToolBar *bar, const char *objectName, const QIcon &icon, const QString &hint)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setIcon(icon);
    b->setStatusTip(hint);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
}

// The tree's pictures, by picture number.
QList<QIcon> strukturImage()
{
    QStyle *s = QApplication::style();
    return {
        s->standardIcon(QStyle::SP_FileIcon),              // 0 a page
        s->standardIcon(QStyle::SP_DirIcon),               // 1 a chapter
        s->standardIcon(QStyle::SP_MessageBoxInformation), // 2 about the program
        s->standardIcon(QStyle::SP_FileDialogDetailedView),// 3 lists and controls
        s->standardIcon(QStyle::SP_DriveHDIcon),           // 4 backup and copy
        s->standardIcon(QStyle::SP_TrashIcon),             // 5 deletion
        s->standardIcon(QStyle::SP_DialogHelpButton),      // 6 help
        s->standardIcon(QStyle::SP_DialogSaveButton),      // 7 files and settings
        s->standardIcon(QStyle::SP_ComputerIcon),          // 8 the computer
        s->standardIcon(QStyle::SP_DialogApplyButton),     // 9 done
    };
}

} // namespace

Tinfoform::Tinfoform(QWidget *parent) : QWidget(parent, Qt::Window)
{
    infoform = this;
    setObjectName(QStringLiteral("infoform"));
    setMinimumSize(720, 500);
    resize(960, 640);
    // closing the main window ends the program even while help is open
    setAttribute(Qt::WA_QuitOnClose, false);
    onHelpKey(this, [this] { goToInfo(QStringLiteral("Hjælpevinduet")); });

    leftPanel = new QWidget;
    leftPanel->setObjectName(QStringLiteral("leftPanel"));
    leftPanel->setMinimumWidth(160);
    htmlBar = new QToolBar(leftPanel);
    htmlBar->setObjectName(QStringLiteral("htmlBar"));
    expandKnap = toolButton(htmlBar, "expandKnap", themed("list-add", QStyle::SP_TitleBarUnshadeButton),
                          QStringLiteral("Udfold struktur"));
    connect(expandKnap, &QToolButton::clicked, this, &Tinfoform::expandKnapClick);
    collapseKnap = toolButton(htmlBar, "collapseKnap", themed("list-remove", QStyle::SP_TitleBarShadeButton),
                            QStringLiteral("Sammenfold struktur"));
    connect(collapseKnap, &QToolButton::clicked, this, &Tinfoform::collapseKnapClick);

    Struktur = new TStruktur(leftPanel);
    Struktur->setObjectName(QStringLiteral("Struktur"));
    Struktur->setDataOn(true);
    Struktur->setModified(false);
    Struktur->setImages(strukturImage());
    Struktur->viewport()->installEventFilter(this);
    Struktur->installEventFilter(this);
    auto *leftLayout = new QVBoxLayout(leftPanel);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(htmlBar);
    leftLayout->addWidget(Struktur, 1);

    rightPanel = new QWidget;
    rightPanel->setObjectName(QStringLiteral("rightPanel"));
    rightPanel->setMinimumWidth(400);
    NavigateBar = new QToolBar(rightPanel);
    NavigateBar->setObjectName(QStringLiteral("NavigateBar"));

    // the hints are the captions: the tool bar shows the icons
    auto navAction = [this](const char *name, const QString &hint, const QIcon &icon, std::function<bool()> rule,
                            std::function<void()> handler) {
        auto *a = new Action(this, QString::fromLatin1(name), hint, hint);
        a->setIcon(icon);
        a->setRule(std::move(rule));
        a->setHandler(std::move(handler));
        return a;
    };
    auto count = [] { return urlform ? urlform->urlListe->count() : 0; };
    Ago = navAction("Ago", QStringLiteral("Opdater/Gå"), themed("view-refresh", QStyle::SP_BrowserReload),
                    [this] { return !Edit->text().isEmpty(); }, [this] { AgoExecute(); });
    Afirst = navAction("Afirst", QStringLiteral("Gå til første"), themed("go-first", QStyle::SP_MediaSkipBackward),
                       [this, count] { return count() >= 2 && urlIndex > 0; }, [this] { AfirstExecute(); });
    Aback = navAction("Aback", QStringLiteral("Tilbage"), themed("go-previous", QStyle::SP_ArrowBack),
                      [this] { return urlIndex > 0; }, [this] { AbackExecute(); });
    Aforward = navAction("Aforward", QStringLiteral("Frem"), themed("go-next", QStyle::SP_ArrowForward),
                         [this, count] { return urlIndex < count() - 1; }, [this] { AforwardExecute(); });
    Alast = navAction("Alast", QStringLiteral("Gå til sidste"), themed("go-last", QStyle::SP_MediaSkipForward),
                      [this, count] { return count() >= 2 && urlIndex < count() - 1; }, [this] { AlastExecute(); });
    for (Action *a : {Ago, Afirst, Aback, Aforward, Alast})
        addAction(a);

    NavigateBar->addAction(Afirst);
    NavigateBar->addAction(Aback);
    NavigateBar->addAction(Aforward);
    NavigateBar->addAction(Alast);
    Edit = new QLineEdit(NavigateBar);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    NavigateBar->addWidget(Edit);
    connect(Edit, &QLineEdit::returnPressed, this, [this] { Ago->execute(); });
    NavigateBar->addAction(Ago);
    urlListeKnap = toolButton(NavigateBar, "urlListeKnap", themed("view-list-details", QStyle::SP_FileDialogListView),
                            QStringLiteral("Åben urllisten"));
    connect(urlListeKnap, &QToolButton::clicked, this, [] {
        if (urlform) {
            urlform->show();
            urlform->raise();
            urlform->activateWindow();
        }
    });

    m_rightLayout = new QVBoxLayout(rightPanel);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->setSpacing(0);
    m_rightLayout->addWidget(NavigateBar);
    m_rightLayout->addStretch(1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(leftPanel);
    Splitter1->addWidget(rightPanel);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { m_leftWidth = leftPanel->width(); });

    infobar = new QStatusBar(this);
    infobar->setObjectName(QStringLiteral("infobar"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(infobar);

    FormCreate();
    Action::updateAll();
}

Tinfoform::~Tinfoform()
{
    // the pages go before the profile they live in
    delete Web;
    Web = nullptr;
    delete m_profile;
    if (infoform == this)
        infoform = nullptr;
}

void Tinfoform::FormCreate()
{
    strukturnavn = QStringLiteral("Tvillo.txt");
    strukturdir = mainform ? mainform->strukturDir : QString();
    optFilnavn = (mainform ? mainform->optDir : QString()) + QStringLiteral("information.txt");
    // without settings the window opens over the main window
    if (mainform) {
        QRect r(QPoint(), size());
        r.moveCenter(mainform->geometry().center());
        move(r.topLeft());
    }
    // a damaged settings file is reported; the window still gets its help
    hentOpt();
    opstart = true;
    LoadStruktur();
}

void Tinfoform::hentOpt()
{
    QPoint p = pos();
    QSize z = size();
    const platform::Status s = readIntSettings(optFilnavn, 5, [&](int line, int value) {
        switch (line) {
        case 0: p.setY(value); break;
        case 1: p.setX(value); break;
        case 2: z.setWidth(value); break;
        case 3: z.setHeight(value); break;
        case 4: m_leftWidth = qMax(value, leftPanel->minimumWidth()); break;
        }
    });
    keepOnScreen(this, p, z);
    Splitter1->setSizes({m_leftWidth, qMax(width() - m_leftWidth, rightPanel->minimumWidth())});
    if (!s)
        dialogs::information(intSettingsMessage(s), this);
}

void Tinfoform::gemOpt()
{
    if (!opstart)
        m_leftWidth = leftPanel->width();
    const bool normal = !isMaximized() && !isMinimized() && !isFullScreen();
    const QRect g = normal ? geometry() : normalGeometry();
    const QPoint topLeft = normal ? pos() : g.topLeft();
    // settings are written whole or not at all: a failed write leaves the ones
    // before it for the next start, and there is no one to tell at closing time
    (void)writeIntSettings(optFilnavn, {topLeft.y(), topLeft.x(), g.width(), g.height(), m_leftWidth});
}

void Tinfoform::LoadStruktur()
{
    urlIndex = -1;
    if (urlform)
        urlform->urlListe->clear();
    const QString N = QFileInfo(strukturnavn).completeBaseName();
    const QString base = strukturdir + u'/' + N;
    Struktur->setBilledmappe(base + QStringLiteral("/Billeder/"));
    Struktur->setStrukturfile(base + QStringLiteral("/struktur.txt"));
    Struktur->setDatafile(base + QStringLiteral("/data.txt"));
    Struktur->setInfomappe(base + QStringLiteral("/tekstfiler/"));
    Struktur->setHtmlmappe(Struktur->Infomappe() + QStringLiteral("Design og funktioner/"));
    platform::Status error;
    Struktur->HentStruktur(&error);
    if (!error)
        dialogs::information(error.reason(), this);
    setWindowTitle(strukturnavn);
}

void Tinfoform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void Tinfoform::FormShow()
{
    if (!opstart)
        return;
    opstart = false;
    ensureWeb();
    Splitter1->setSizes({m_leftWidth, qMax(Splitter1->width() - m_leftWidth, rightPanel->minimumWidth())});
    goToInfo(QStringLiteral("Velkommen"));
}

void Tinfoform::closeEvent(QCloseEvent *event)
{
    gemOpt();
    QWidget::closeEvent(event);
}

void Tinfoform::ensureWeb()
{
    if (Web)
        return;
    // private browsing: the help leaves no cache or cookies behind
    m_profile = new QWebEngineProfile;
    // Anybody who can write the data folder can change the pages: they run no
    // script, reach not the net, and of the local files only those of the help.
    // Clicked links and the search are navigations and still open. (Closing
    // LocalContentCanAccessFileUrls would also cut the pages off from their
    // own pictures, stylesheet and links: their files are kept to their
    // folders instead.)
    QWebEngineSettings *settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_profile->setUrlRequestInterceptor(new OwnFilesOnly(Struktur, m_profile));
    Web = new InfoWebView(this, rightPanel);
    Web->setObjectName(QStringLiteral("Web"));
    Web->setPage(new InfoPage(Struktur, m_profile, Web));
    connect(Web->page(), &QWebEnginePage::loadingChanged, this, &Tinfoform::onLoadingChanged);
    connect(Web->page(), &QWebEnginePage::linkHovered, this, &Tinfoform::dokumentMusOver);
    // replaces the stretch that held the place
    delete m_rightLayout->takeAt(1);
    m_rightLayout->addWidget(Web, 1);
}

bool Tinfoform::goToInfo(const QString &openNodetekst)
{
    if (!isVisible())
        show();
    if (isMinimized())
        showNormal();
    const QList<QTreeWidgetItem *> all = Struktur->nodes();
    if (all.isEmpty())
        return false;
    const QString name = openNodetekst.isEmpty() ? all.first()->text(0) : openNodetekst;
    for (QTreeWidgetItem *node : all) {
        if (!platform::sameTextAZ(node->text(0), name))
            continue;
        Struktur->setCurrentItem(node);
        node->setExpanded(true);
        StrukturClick();
        return true;
    }
    return false;
}

void Tinfoform::StrukturClick()
{
    QTreeWidgetItem *node = Struktur->currentItem();
    if (!node || !node->isSelected() || !TStruktur::hasDataLine(node))
        return;
    const QString path = Struktur->pagePath(node);
    if (path.isEmpty())
        return;
    hjemmeside = path;
    navigate(hjemmeside);
}

bool Tinfoform::eventFilter(QObject *watched, QEvent *event)
{
    // Enter opens the selected node's page, as a click does
    if (watched == Struktur && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StrukturClick();
            return true;
        }
    }
    // a left click anywhere in the tree opens the selected node's page; the
    // second click of a double click does not open it again
    if (watched == Struktur->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_skipRelease = true;
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (m_skipRelease)
                m_skipRelease = false;
            else
                QTimer::singleShot(0, this, &Tinfoform::StrukturClick);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tinfoform::expandKnapClick()
{
    Struktur->expandAll();
}

void Tinfoform::collapseKnapClick()
{
    Struktur->collapseAll();
}

QUrl Tinfoform::soegeUrl(const QString &text)
{
    // encoded, so the typed text can only ever be the query
    return QUrl::fromEncoded(QByteArray(kSoegeadresse) + "/search?q=" + QUrl::toPercentEncoding(text),
                             QUrl::StrictMode);
}

void Tinfoform::AgoExecute()
{
    const QString text = Edit->text();
    if (text.isEmpty())
        return;
    const QString path = Struktur->pageFile(text);
    if (!path.isEmpty() && platform::fileExists(path))
        navigate(path);
    else
        navigate(soegeUrl(text));
}

void Tinfoform::AfirstExecute()
{
    visitedAt(0);
}

void Tinfoform::AbackExecute()
{
    visitedAt(qMax(urlIndex - 1, 0));
}

void Tinfoform::AforwardExecute()
{
    visitedAt(qMin(urlIndex + 1, urlform->urlListe->count() - 1));
}

void Tinfoform::AlastExecute()
{
    visitedAt(urlform->urlListe->count() - 1);
}

void Tinfoform::visitedAt(int index)
{
    urlIndex = index;
    naviKlikket = true;
    navigate(Struktur->Infomappe() + urlform->urlListe->item(urlIndex)->text());
}

void Tinfoform::navigate(const QString &path)
{
    navigate(QUrl::fromLocalFile(path));
}

void Tinfoform::navigate(const QUrl &url)
{
    ensureWeb();
    Web->load(url);
}

void Tinfoform::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        WebBeforeNavigate2();
    else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        WebDocumentComplete(info.url());
    // refused or stopped before it showed anything (a link that went to the
    // desktop): the page shown is the document still
    else if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && Web->url() == m_shown)
        htmlDoc = m_shown;
}

void Tinfoform::WebBeforeNavigate2()
{
    htmlDoc.clear();
}

QString Tinfoform::locationName(const QUrl &url) const
{
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    const QString &folder = Struktur->Infomappe();
    if (folder.isEmpty() || !path.startsWith(folder))
        return {};
    const QString name = path.mid(folder.size());
    return platform::fileExists(folder + name) ? name : QString();
}

void Tinfoform::WebDocumentComplete(const QUrl &url)
{
    htmlDoc = url;
    m_shown = url;
    const QString name = locationName(url);
    if (name.isEmpty())
        return;
    if (naviKlikket) {
        // a page of the history: shown where it stands
        naviKlikket = false;
        selectVisited();
    } else if (urlform) {
        QListWidget *list = urlform->urlListe;
        if (list->count() == 0 || urlIndex >= list->count() - 1) {
            list->addItem(name);
            urlIndex = list->count() - 1;
        } else {
            urlIndex = qMax(urlIndex + 1, 0);
            list->insertItem(urlIndex, name);
        }
        selectVisited();
    }
    Edit->setText(name);
}

void Tinfoform::selectVisited()
{
    if (urlform && urlIndex >= 0 && urlIndex < urlform->urlListe->count())
        urlform->urlListe->setCurrentRow(urlIndex);
}

bool Tinfoform::gyldigUrl(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && !u.isRelative() && !u.scheme().isEmpty();
}

void Tinfoform::dokumentMusOver(const QString &url)
{
    if (htmlDoc.isEmpty())
        return;
    infobar->clearMessage();
    globalUrl.clear();
    if (url.isEmpty() || !gyldigUrl(url))
        return;
    globalUrl = url;
    infobar->showMessage(QUrl(url).toDisplayString(QUrl::PreferLocalFile));
}

bool Tinfoform::WebNewWindow2()
{
    if (globalUrl.isEmpty())
        return false;
    // after the request has returned: the browser is in the middle of it now
    const QUrl target(globalUrl);
    QTimer::singleShot(0, this, [this, target] { navigate(target); });
    return true;
}
