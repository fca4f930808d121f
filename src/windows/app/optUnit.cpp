// Toptform, the "Egenskaber" dialog.

#include "windows/app/optUnit.h"

#include "platform/textfile.h"
#include "shared/designs.h"
#include "shared/icons.h"
#include "ui/actions.h"
#include "ui/dialogs.h"
#include "ui/helpkey.h"
#include "windows/app/MAIN.h"
#include "windows/app/mainsettings.h"
#include "windows/profiles/profilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The single dialog instance; the constructor sets it, and the destructor clears it only while it
// still points at that dialog.
Toptform *optform = nullptr;

namespace {

// A sunken horizontal rule, used between the dialog's sections and between the grid's rows.
QFrame *separatorLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Appends a new row with 8 pixels between its items to the given column and hands it back for
// filling.
QHBoxLayout *newRow(QVBoxLayout *into)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    into->addLayout(row);
    return row;
}

// Labels are given as UTF-8 literals, so Danish letters in them come out right.
QLabel *rowLabel(const char *text, QWidget *parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

// Builds the whole dialog, then reads the copy option from optform.txt in the main window's
// options folder. Without a main window the option starts unchecked and the file name has no
// folder.
Toptform::Toptform(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    optform = this;
    setObjectName(QStringLiteral("optform"));
    setWindowTitle(QStringLiteral("Egenskaber"));
    setWindowIcon(appIcon(QStringLiteral("egenskaber")));
    setFont(designs::tahoma(font(), 13));
    // The size is fixed to match the fixed-size dialog hint, so every row must fit within 299 by
    // 402 pixels.
    setFixedSize(299, 402);
    // the page the main window's "Egenskaber" button opens on a right-click
    onHelpKey(this, [] { mainform->Information(QStringLiteral("Egenskaber")); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    // the program's picture and its home page
    auto *top = newRow(layout);
    billede = new QLabel(this);
    billede->setObjectName(QStringLiteral("billede"));
    billede->setPixmap(appIcon(QStringLiteral("egenskaber")).pixmap(48, 48));
    billede->setFixedSize(56, 56);
    billede->setAlignment(Qt::AlignCenter);
    top->addWidget(billede);
    auto *navn = new QVBoxLayout;
    navn->setSpacing(2);
    auto *titel = new QLabel(QStringLiteral("Tvillo"), this);
    titel->setObjectName(QStringLiteral("titel"));
    QFont tf = titel->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    titel->setFont(tf);
    navn->addWidget(titel);
    auto *undertitel = new QLabel(QStringLiteral("Design og profilskema"), this);
    undertitel->setObjectName(QStringLiteral("undertitel"));
    navn->addWidget(undertitel);
    hjemmesideKnap = new QToolButton(this);
    hjemmesideKnap->setObjectName(QStringLiteral("hjemmesideKnap"));
    hjemmesideKnap->setAutoRaise(true);
    hjemmesideKnap->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    hjemmesideKnap->setCursor(Qt::PointingHandCursor);
    // The button shares the main window's aKordal action, so its text, icon and click come from
    // there. Without a main window the button stays empty.
    if (mainform)
        hjemmesideKnap->setDefaultAction(mainform->aKordal);
    navn->addWidget(hjemmesideKnap, 0, Qt::AlignLeft);
    top->addLayout(navn, 1);
    layout->addWidget(separatorLine(this));

    // the two rows share the labels' column: 96 pixels, or what the longer label needs
    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(8);
    rows->setColumnMinimumWidth(0, 96);
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);
    designLabel = rowLabel("Program design", this);
    designBox = new QComboBox(this);
    designBox->setObjectName(QStringLiteral("designBox"));
    designBox->setEditable(false);
    designBox->setMaxVisibleItems(9);
    designBox->setStatusTip(QStringLiteral("Vælg programdesign"));
    designBox->setToolTip(designBox->statusTip());
    designBox->setMinimumHeight(26);
    // activated fires only on a user's choice and not on setCurrentIndex, so fyldDesignListe and
    // visDesign never switch the style themselves.
    connect(designBox, &QComboBox::activated, this, [this] { designBoxChange(); });
    rows->addWidget(designLabel, 0, 0);
    rows->addWidget(designBox, 0, 1);
    rows->addWidget(separatorLine(this), 1, 0, 1, 2);

    skemaLabel = rowLabel("Profilskema", this);
    skemaBreddeKnap = new QPushButton(QStringLiteral("Standardværdier"), this);
    skemaBreddeKnap->setObjectName(QStringLiteral("skemaBreddeKnap"));
    skemaBreddeKnap->setIcon(appIcon(QStringLiteral("standard")));
    skemaBreddeKnap->setStatusTip(QStringLiteral("Sæt standardværdier for bredde på profilskemaets kolonner"));
    skemaBreddeKnap->setToolTip(skemaBreddeKnap->statusTip());
    // Not auto-default: a focused button would otherwise take over Enter, which should always mean
    // Ok.
    skemaBreddeKnap->setAutoDefault(false);
    skemaBreddeKnap->setMinimumHeight(26);
    connect(skemaBreddeKnap, &QPushButton::clicked, this, [this] { skemaBreddeKnapClick(); });
    rows->addWidget(skemaLabel, 2, 0);
    rows->addWidget(skemaBreddeKnap, 2, 1);
    rows->addWidget(separatorLine(this), 3, 0, 1, 2);

    kunNyeBox = new QCheckBox(QStringLiteral("Kopier kun nye og ændrede filer"), this);
    kunNyeBox->setObjectName(QStringLiteral("kunNyeBox"));
    kunNyeBox->setStatusTip(QStringLiteral("Spring filer over, der allerede er kopieret uændret"));
    kunNyeBox->setToolTip(kunNyeBox->statusTip());
    layout->addWidget(kunNyeBox);
    kunNyeHint = new QLabel(QStringLiteral("Backup, Gendan og Kopiering springer en fil over, når kopien findes med "
                                           "samme størrelse og ændringstid. Uden afkrydsning kopieres alle filer "
                                           "hver gang."),
                            this);
    kunNyeHint->setObjectName(QStringLiteral("kunNyeHint"));
    kunNyeHint->setWordWrap(true);
    kunNyeHint->setIndent(20);
    layout->addWidget(kunNyeHint);
    layout->addWidget(separatorLine(this));
    layout->addStretch(1);

    auto *knapper = newRow(layout);
    knapper->addStretch(1);
    cancelKnap = new QPushButton(QStringLiteral("Annuller"), this);
    cancelKnap->setObjectName(QStringLiteral("cancelKnap"));
    cancelKnap->setIcon(appIcon(QStringLiteral("annuller")));
    cancelKnap->setStatusTip(QStringLiteral("Annuller ændringer og vend tilbage til tidligere værdier"));
    cancelKnap->setToolTip(cancelKnap->statusTip());
    cancelKnap->setAutoDefault(false);
    okKnap = new QPushButton(QStringLiteral("Ok"), this);
    okKnap->setObjectName(QStringLiteral("okKnap"));
    okKnap->setIcon(appIcon(QStringLiteral("ok")));
    okKnap->setStatusTip(QStringLiteral("Gem ændringer og luk boksen"));
    okKnap->setToolTip(okKnap->statusTip());
    okKnap->setDefault(true);
    for (QPushButton *b : {cancelKnap, okKnap})
        b->setMinimumSize(87, 28);
    // Result codes 2 and 1 are the ones done() tests. Any result but 1 puts the check box back.
    connect(cancelKnap, &QPushButton::clicked, this, [this] { done(2); });
    connect(okKnap, &QPushButton::clicked, this, [this] { done(1); });
    knapper->addWidget(cancelKnap);
    knapper->addWidget(okKnap);

    optFilnavn = (mainform ? mainform->optDir : QString()) + QStringLiteral("optform.txt");
    // The && short-circuits, so readOptSettings is only called when a main window exists, and the
    // main window gets the same starting value.
    kunNyeOgAendrede = mainform && readOptSettings(mainform->optDir).kunNyeOgAendrede;
    kunNyeBox->setChecked(kunNyeOgAendrede);
    if (mainform)
        mainform->kunNyeOgAendrede = kunNyeOgAendrede;
}

Toptform::~Toptform()
{
    if (optform == this)
        optform = nullptr;
}

// Routed through done(2) so that closing by Esc or the close box takes the same restore path as
// Annuller.
void Toptform::reject()
{
    // the close box and Esc are "Annuller"
    done(2);
}

// With 1, the check box becomes the kept value, is handed to the main window and is written to
// optform.txt. With any other result, the box shows the last kept value again. The design and the
// column widths are not touched here.
void Toptform::done(int r)
{
    if (r == 1) {
        kunNyeOgAendrede = kunNyeBox->isChecked();
        if (mainform) {
            mainform->kunNyeOgAendrede = kunNyeOgAendrede;
            // the choice holds from now on; a file that cannot be written
            // leaves the one before for the next start
            (void)platform::writeLines(optFilnavn, optSettingsLines({kunNyeOgAendrede}));
        }
    } else {
        // Undoes any toggling since the last Ok, so the next opening shows the stored choice.
        kunNyeBox->setChecked(kunNyeOgAendrede);
    }
    QDialog::done(r);
}

void Toptform::showEvent(QShowEvent *event)
{
    // The dialog is centred on the main window's frame only while that window is visible.
    // Otherwise it keeps its own placement.
    if (mainform && mainform->isVisible()) {
        QRect r = rect();
        r.moveCenter(mainform->frameGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

void Toptform::fyldDesignListe(const QStringList &navne, const QString &designName)
{
    designBox->clear();
    designBox->addItems(navne);
    visDesign(designName);
}

void Toptform::visDesign(const QString &designName)
{
    // findText gives -1 for a missing name, and index -1 leaves the box with no selection.
    // MatchFixedString compares without regard to case, so "Fusion" finds "fusion".
    designBox->setCurrentIndex(designBox->findText(designName, Qt::MatchFixedString));
}

void Toptform::designBoxChange()
{
    // The name is stored on the main window before the style is tried, so it is kept even when the
    // switch reports an error.
    const QString navn = designBox->currentText();
    mainform->designName = navn;
    if (!designs::trySetStyle(navn, false))
        dialogs::information(QStringLiteral("Der opstod en fejl i designskift."), this);
}

void Toptform::skemaBreddeKnapClick()
{
    // Acts only while the profile list window exists, passing an empty width list for the standard
    // column widths the button offers.
    if (profilform)
        profilform->setWidths({});
}
