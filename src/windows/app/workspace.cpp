#include "windows/app/workspace.h"

#include "ui/actions.h"
#include "windows/app/MAIN.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPainter>

#include <algorithm>

QString Workspace::emptyText() const
{
    const QList<QMdiSubWindow *> windows = subWindowList();
    // a closed window is hidden at once but deleted later
    if (std::any_of(windows.begin(), windows.end(), [](const QMdiSubWindow *w) { return !w->isHidden(); }))
        return {};
    if (!mainform)
        return {};
    if (mainform->profilAntal > 0)
        return QStringLiteral("Klik på \"Vælg profil\" for at åbne en profil.");
    QString text = QStringLiteral("Der er ingen profiler endnu. Klik på \"Ny profil\" for at lave den første.");
    if (mainform->aProfilNew && !mainform->aProfilNew->shortcut().isEmpty())
        text += QStringLiteral("\nGenvej: ") + mainform->aProfilNew->shortcut().toString(QKeySequence::NativeText);
    return text;
}

void Workspace::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    const QString text = emptyText();
    if (text.isEmpty())
        return;
    QPainter p(viewport());
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.25);
    p.setFont(f);
    p.setPen(palette().color(QPalette::Light));
    const int margin = fontMetrics().height() * 2;
    p.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin), Qt::AlignCenter | Qt::TextWordWrap,
               text);
}

bool Workspace::viewportEvent(QEvent *event)
{
    // a window that comes or goes takes the text along, wherever it stood
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Show:
        viewport()->update();
        break;
    default:
        break;
    }
    return QMdiArea::viewportEvent(event);
}

void Workspace::changeEvent(QEvent *event)
{
    // the profiles are made and removed in windows of their own: the count
    // may have changed when the main window is active again
    if (event->type() == QEvent::ActivationChange)
        viewport()->update();
    QMdiArea::changeEvent(event);
}

bool Workspace::eventFilter(QObject *object, QEvent *event)
{
    // the area watches its windows; a window closed is hidden before it goes
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && qobject_cast<QMdiSubWindow *>(object))
        viewport()->update();
    return QMdiArea::eventFilter(object, event);
}
