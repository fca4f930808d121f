/*
 * Turns a program icon name into an icon. It tries the freedesktop names listed for that name, in
 * order, and takes the first one the current theme has; otherwise it loads the bundled SVG named
 * after the program's own name. A name with no entry in the table goes straight to the SVG.
 */
#include "shared/icons.h"

#include <QHash>
#include <QStringList>

namespace {

// Our names, and the freedesktop names that mean the same, best first.
const QHash<QString, QStringList> &themeNames()
{
    // Built once, on first use. Each key maps to one or two theme names; a second name is a
    // fallback for themes that lack the first.
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("information"), {QStringLiteral("help-about"), QStringLiteral("dialog-information")}},
        {QStringLiteral("ny-profil"), {QStringLiteral("document-new")}},
        {QStringLiteral("vaelg-profil"), {QStringLiteral("document-open")}},
        {QStringLiteral("papirkurv"), {QStringLiteral("user-trash-full"), QStringLiteral("user-trash")}},
        {QStringLiteral("egenskaber"), {QStringLiteral("preferences-system"), QStringLiteral("preferences-other")}},
        {QStringLiteral("arranger-stribe"), {QStringLiteral("window-cascade")}},
        {QStringLiteral("arranger-horisontalt"), {QStringLiteral("view-split-top-bottom")}},
        {QStringLiteral("arranger-vertikalt"), {QStringLiteral("view-split-left-right")}},
        {QStringLiteral("luk"), {QStringLiteral("window-close")}},
        {QStringLiteral("hjemmeside"), {QStringLiteral("internet-web-browser"), QStringLiteral("applications-internet")}},
        {QStringLiteral("backup"), {QStringLiteral("document-save")}},
        {QStringLiteral("gendan"), {QStringLiteral("document-revert"), QStringLiteral("edit-undo")}},
        {QStringLiteral("opdater"), {QStringLiteral("view-refresh")}},
        {QStringLiteral("backupkontrol"), {QStringLiteral("edit-find")}},
        {QStringLiteral("gendankontrol"), {QStringLiteral("system-search")}},
        {QStringLiteral("datokontrol"), {QStringLiteral("x-office-calendar"), QStringLiteral("office-calendar")}},
        {QStringLiteral("slet"), {QStringLiteral("edit-delete")}},
        {QStringLiteral("alle"), {QStringLiteral("edit-select-all")}},
        {QStringLiteral("ingen"), {QStringLiteral("edit-select-none"), QStringLiteral("edit-clear")}},
        {QStringLiteral("destination"), {QStringLiteral("go-home")}},
        {QStringLiteral("mappevalg"), {QStringLiteral("document-open-folder"), QStringLiteral("folder")}},
        {QStringLiteral("vis-mappe"), {QStringLiteral("folder-open")}},
        {QStringLiteral("kopier"), {QStringLiteral("edit-copy")}},
        {QStringLiteral("spoergsmaal"), {QStringLiteral("dialog-question")}},
        {QStringLiteral("op"), {QStringLiteral("go-up")}},
        {QStringLiteral("ned"), {QStringLiteral("go-down")}},
        {QStringLiteral("sorter"), {QStringLiteral("view-sort-ascending")}},
    };
    return names;
}

} // namespace

QIcon appIcon(const QString &name)
{
    // value() gives an empty list for a name not in the table, so the loop is skipped.
    for (const QString &theme : themeNames().value(name)) {
        // Checked first because fromTheme with a name the theme lacks gives a null icon.
        if (QIcon::hasThemeIcon(theme))
            return QIcon::fromTheme(theme);
    }
    // For example, "slet" on a theme without "edit-delete" loads ":/icons/slet.svg". Whether that
    // resource exists is not checked here.
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}
