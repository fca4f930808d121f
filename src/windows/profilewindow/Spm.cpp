// TspmForm, the yes/no question dialog.

#include "windows/profilewindow/Spm.h"

#include "shared/icons.h"
#include "ui/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// Points at the live dialog. The constructor sets it, and the destructor clears it only if it
// still points at that same instance.
TspmForm *spmForm = nullptr;

namespace {

// Returns a copy of base at a pixel size, with Tahoma first and base's own family as the fallback
// when Tahoma is not installed.
QFont tahoma(const QFont &base, int pixels)
{
    QFont f = base;
    f.setFamilies({QStringLiteral("Tahoma"), base.family()});
    f.setPixelSize(pixels);
    return f;
}

} // namespace

TspmForm::TspmForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    spmForm = this;
    setObjectName(QStringLiteral("spmForm"));
    setWindowTitle(QStringLiteral("Spørgsmål"));
    setModal(true);
    setFont(tahoma(font(), 11));
    setMinimumSize(384, 188);
    resize(384, 188);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    billede = new QLabel(this);
    billede->setObjectName(QStringLiteral("billede"));
    billede->setFixedWidth(52);
    billede->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    billede->setContentsMargins(0, 12, 0, 0);
    billede->setPixmap(appIcon(QStringLiteral("spoergsmaal")).pixmap(32, 32));
    middle->addWidget(billede);
    info = new QPlainTextEdit(this);
    info->setObjectName(QStringLiteral("info"));
    info->setReadOnly(true);
    info->setFocusPolicy(Qt::NoFocus);
    info->setFrameShape(QFrame::NoFrame);
    info->setFont(tahoma(font(), 13));
    middle->addWidget(info, 1);
    outer->addLayout(middle, 1);

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(8, 6, 8, 8);
    strip->addStretch(1);
    nejKnap = new QPushButton(QStringLiteral("Nej"), this);
    nejKnap->setObjectName(QStringLiteral("nejKnap"));
    jaKnap = new QPushButton(QStringLiteral("Ja"), this);
    jaKnap->setObjectName(QStringLiteral("jaKnap"));
    strip->addWidget(nejKnap);
    strip->addWidget(jaKnap);
    outer->addLayout(strip);
    // Result codes: 2 for "Nej" and 1 for "Ja"; spoerg counts only 1 as yes.
    connect(nejKnap, &QPushButton::clicked, this, [this] { done(2); });
    connect(jaKnap, &QPushButton::clicked, this, [this] { done(1); });
    // a question that deletes must not be answered "Ja" by a stray Enter
    nejKnap->setDefault(true);

    // The handler captures this, so the destructor unregisters it with an empty function before
    // the dialog goes away.
    dialogs::setQuestionDialog([this](const QString &text, QWidget *owner) {
        // asked from a window kept on top (the progress window), it must not open behind it
        const bool onTop = owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // The flag is written only when it differs, because changing window flags makes Qt apply
        // the window's flags again.
        if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
            setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        return spoerg(text);
    });
}

TspmForm::~TspmForm()
{
    dialogs::setQuestionDialog({});
    if (spmForm == this)
        spmForm = nullptr;
}

int TspmForm::ShowModal()
{
    // Centres on mainWindow only when it is set and visible; the QPointer turns null if that
    // window is destroyed, and the dialog then opens where it last was.
    if (mainWindow && mainWindow->isVisible()) {
        QRect r = frameGeometry();
        r.moveCenter(mainWindow->frameGeometry().center());
        move(r.topLeft());
    }
    // Focus returns to "Nej" on every show, so a keypress answers no.
    nejKnap->setFocus();
    return exec();
}

bool TspmForm::spoerg(const QString &question)
{
    info->clear();
    // The leading empty string gives a blank first line, and CRLF, CR and LF all become LF; e.g.
    // "A\r\nB" is shown as "\nA\nB".
    QStringList lines{QString()};
    lines += question.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    info->setPlainText(lines.join(u'\n'));
    return ShowModal() == 1;
}

// Esc and the close box land here and give 2, the same as "Nej", instead of QDialog's usual 0.
void TspmForm::reject()
{
    done(2);
}
