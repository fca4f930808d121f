/*
 * Applies a named widget style to the whole application. "Windows" is the only known name: it
 * clears any style sheet, then installs that style with its standard palette. Any other name
 * returns false, and shows a message when asked to.
 */
#include "designs.h"

#include "dialogs.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace designs {

QStringList names()
{
    return {QStringLiteral("Windows")};
}

bool trySetStyle(const QString &name, bool showError)
{
    if (name == QStringLiteral("Windows")) {
        if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows"))) {
            qApp->setStyleSheet(QString());
            QApplication::setPalette(style->standardPalette());
            QApplication::setStyle(style);
            return true;
        }
    }
    if (showError)
        dialogs::information(QStringLiteral("Style '%1' not found").arg(name));
    return false;
}

} // namespace designs
