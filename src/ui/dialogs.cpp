/*
 * Routes every message, question and text input either to an installed Responder or to a modal Qt
 * dialog. Each real dialog swaps a busy override cursor for the arrow while it is open, turns "\r"
 * line breaks into "\n", and uses the active window as parent when none is given. question prefers
 * a dialog set with setQuestionDialog over the built-in Ja/Nej box.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace dialogs {

namespace {

Responder *g_responder = nullptr;

QuestionDialog &questionDialog()
{
    static QuestionDialog d;
    return d;
}

// A dialog shown during long work must not wear the hourglass.
struct NormalCursor {
    // Read when the object is built, before the arrow is pushed, so the destructor pops exactly
    // what the constructor pushed.
    const bool busy = QApplication::overrideCursor() != nullptr;
    NormalCursor()
    {
        if (busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (busy)
            QApplication::restoreOverrideCursor();
    }
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;
};

QString lines(QString text)
{
    // "\r\n" is replaced first; otherwise the next replace would turn each such line end into two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QWidget *ownerOf(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

void setResponder(Responder *responder) { g_responder = responder; }

void setQuestionDialog(QuestionDialog dialog) { questionDialog() = std::move(dialog); }

void information(const QString &text, QWidget *parent)
{
    if (g_responder) {
        g_responder->information(text);
        return;
    }
    NormalCursor normal;
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), lines(text),
                    QMessageBox::Ok, ownerOf(parent));
    box.exec();
}

bool question(const QString &text, QWidget *parent)
{
    if (g_responder)
        return g_responder->question(text);
    NormalCursor normal;
    if (questionDialog())
        return questionDialog()(text, ownerOf(parent));
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), lines(text),
                    QMessageBox::NoButton, ownerOf(parent));
    QPushButton *yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Nej"), QMessageBox::NoRole);
    // Nej is the default, so Enter does not answer yes. Any way out other than clicking Ja,
    // including closing the box, returns false.
    box.setDefaultButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value, QWidget *parent)
{
    if (g_responder)
        return g_responder->input(caption, prompt, value);
    NormalCursor normal;
    QInputDialog dlg(ownerOf(parent));
    dlg.setWindowTitle(caption);
    dlg.setLabelText(lines(prompt));
    dlg.setTextValue(value);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Annuller"));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

} // namespace dialogs
