/*
 * Switches the whole application between Qt's plain Windows style, six built-in colour designs
 * drawn on Fusion, and the appearance it started with. Each design's colour strings feed two
 * things: a QPalette, and a style sheet made by filling @-variables into a resource template.
 * apply installs the palette, then the style, then the sheet, and afterwards copies explicit fonts
 * down to child widgets. shown() holds the name currently on screen and stays empty until a design
 * is chosen. standard() records the starting style and palette the first time apply runs, before
 * apply changes them.
 */
#include "shared/designs.h"

#include "ui/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

namespace designs {

namespace {

// Our six designs: a palette on Fusion, and the shared style sheet in the
// design's colours. Dark designs keep text light on dark for contrast.
struct Design {
    // Matched case-insensitively by find, and listed as spelt here by names() and current().
    const char *name;
    // Each colour is a "#rrggbb" text parsed by QColor; alternate and highlightedText are used
    // only in the palette.
    const char *window, *text, *base, *alternate, *button, *highlight, *highlightedText;
    // panelEnd, hover and workspace are used only in the style sheet; disabledText only in the
    // palette.
    const char *border, *panel, *panelEnd, *hover, *workspace, *disabledText;
};

// names() lists these after "Windows" in this order.
constexpr Design kDesigns[] = {
    {"Aqua Light Slate", "#e8eef2", "#1f2a33", "#ffffff", "#f1f5f8", "#dce5eb", "#1f7386", "#ffffff",
     "#9fb3c1", "#f4f8fa", "#d3dee6", "#e9f4f7", "#a9bcc8", "#8d99a3"},
    {"Iceberg Classico", "#eef4fa", "#14263a", "#ffffff", "#f3f8fc", "#dde9f4", "#2f6fb0", "#ffffff",
     "#a7bed6", "#fbfdff", "#dce8f4", "#eaf3fb", "#b9cde1", "#8796a8"},
    {"Lavender Classico", "#efebf5", "#2a2235", "#ffffff", "#f6f3fa", "#e0d8ec", "#7a5ba8", "#ffffff",
     "#b5a8cb", "#faf8fc", "#e2dbee", "#f1ebf8", "#c3b7d6", "#948aa3"},
    {"Sky", "#e6f3fc", "#0f2a40", "#ffffff", "#eef7fd", "#cfe7f8", "#1e78c8", "#ffffff",
     "#90c2e6", "#f5fbff", "#cde6f8", "#e1f1fc", "#9ccbee", "#7c95aa"},
    {"Slate Classico", "#3a424a", "#e6ebef", "#2b3137", "#333a41", "#4a535c", "#3f6f96", "#ffffff",
     "#5e6872", "#4b545d", "#3a424a", "#56606a", "#262b30", "#8b959e"},
    {"Smokey Quartz Kamri", "#3d3733", "#ede6df", "#2e2926", "#36302c", "#4e4540", "#7f5f40", "#ffffff",
     "#65594f", "#4f4641", "#3d3733", "#5b514a", "#28231f", "#968a80"},
};

// Several roles share one colour: text also serves WindowText, ButtonText and ToolTipText,
// highlight doubles as Link, and border fills both Mid and Dark.
QPalette paletteOf(const Design &d)
{
    // A default-constructed palette, so any role not set below keeps its default colour.
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const char *color) { p.setColor(role, QColor(QLatin1String(color))); };
    set(QPalette::Window, d.window);
    set(QPalette::WindowText, d.text);
    set(QPalette::Base, d.base);
    set(QPalette::AlternateBase, d.alternate);
    set(QPalette::Text, d.text);
    set(QPalette::Button, d.button);
    set(QPalette::ButtonText, d.text);
    set(QPalette::Highlight, d.highlight);
    set(QPalette::HighlightedText, d.highlightedText);
    set(QPalette::ToolTipBase, d.base);
    set(QPalette::ToolTipText, d.text);
    set(QPalette::PlaceholderText, d.disabledText);
    set(QPalette::Link, d.highlight);
    set(QPalette::BrightText, d.highlightedText);
    set(QPalette::Light, d.panel);
    set(QPalette::Midlight, d.button);
    set(QPalette::Mid, d.border);
    set(QPalette::Dark, d.border);
    // The calls above set every colour group; only these three text roles get a dimmed colour in
    // the Disabled group.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(QLatin1String(d.disabledText)));
    return p;
}

QString styleSheetOf(const Design &d)
{
    // Read from the Qt resources each time a design is applied.
    QFile f(QStringLiteral(":/designs/design.qss"));
    // With no template the design still applies with its palette alone, and trySetStyle reports
    // success.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString qss = QString::fromUtf8(f.readAll());
    // longest names first, so @panel does not eat into @panelEnd
    const std::pair<const char *, const char *> vars[] = {
        {"@panelEnd", d.panelEnd}, {"@workspace", d.workspace}, {"@highlight", d.highlight},
        {"@border", d.border}, {"@button", d.button}, {"@window", d.window}, {"@panel", d.panel},
        {"@hover", d.hover}, {"@text", d.text}, {"@base", d.base},
    };
    // Each replace is global. Example: were "@panel" replaced first, "@panelEnd" in Aqua Light
    // Slate would become "#f4f8faEnd".
    for (const auto &[name, color] : vars)
        qss.replace(QLatin1String(name), QLatin1String(color));
    return qss;
}

// Linear search: "sky" finds "Sky". Returns a pointer into the static table, or null for unknown
// names, including "Windows".
const Design *find(const QString &name)
{
    for (const Design &d : kDesigns) {
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

// The name current() reports; empty means the starting appearance is on screen.
QString &shown()
{
    static QString name;
    return name;
}

// The appearance the program started with, before any design was selected.
struct Standard {
    // Both values are taken when the single Standard is built, on the first call to standard().
    QString style = QApplication::style()->name();
    QPalette palette = QApplication::palette();
};
// Built once, on the first call, and kept for the rest of the run.
const Standard &standard()
{
    static const Standard s;
    return s;
}

// The palette before the style, which polishes every widget with the palette
// of the moment; the sheet last, so its colours go onto the new palette.
bool apply(const QString &styleName, const QPalette &palette, const QString &qss)
{
    // Forces that first call now, while the starting look is intact; called later, it would record
    // a design as the standard.
    standard();
    // If the style cannot be made, the function returns before anything is changed.
    // QApplication::setStyle takes ownership of the style.
    QStyle *style = QStyleFactory::create(styleName);
    if (!style)
        return false;
    QApplication::setPalette(palette);
    QApplication::setStyle(style);
    // Skips setting the sheet again when it is unchanged, for example an empty sheet over an empty
    // one.
    if (qApp->styleSheet() != qss)
        qApp->setStyleSheet(qss);
    // Under a sheet Qt hands a window's own font to its children only when it
    // first polishes them; polishing them again for another style or sheet
    // gives them the application's font (Qt 6.4). So they carry it themselves.
    for (QWidget *w : QApplication::allWidgets()) {
        // Windows and widgets with a font of their own keep it.
        if (w->isWindow() || w->testAttribute(Qt::WA_SetFont))
            continue;
        // Walks up the parents as far as the enclosing window, which is checked last, and copies
        // the nearest explicitly set font. setFont then marks the widget itself, so later calls
        // skip it.
        for (QWidget *p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
            if (p->testAttribute(Qt::WA_SetFont)) {
                w->setFont(p->font());
                break;
            }
        }
    }
    // True even when the sheet template could not be read.
    return true;
}

} // namespace

// Seven names: "Windows", then the six designs in table order.
QStringList names()
{
    QStringList out{QStringLiteral("Windows")};
    for (const Design &d : kDesigns)
        out.append(QLatin1String(d.name));
    return out;
}

// An unknown name applies nothing, and shown() keeps its value.
bool trySetStyle(const QString &name, bool showError)
{
    bool ok = false;
    if (name.compare(QStringLiteral("Windows"), Qt::CaseInsensitive) == 0) {
        // This style object is only asked for its standard palette and is freed on return; apply
        // creates the one it installs.
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Windows")));
        ok = plain && apply(QStringLiteral("Windows"), plain->standardPalette(), QString());
        if (ok)
            shown() = QStringLiteral("Windows");
    } else if (const Design *d = find(name)) {
        // A design whose Fusion style cannot be created fails here like an unknown name.
        ok = apply(QStringLiteral("Fusion"), paletteOf(*d), styleSheetOf(*d));
        // Stored as the table spells it, so trySetStyle("SKY") makes current() return "Sky".
        if (ok)
            shown() = QLatin1String(d->name);
    }
    // The dialog is shown only when the change failed and the caller asked for it.
    if (!ok && showError)
        dialogs::information(QStringLiteral("Style '%1' not found").arg(name));
    return ok;
}

QString current()
{
    return shown();
}

void setStandard()
{
    // Nothing to do while the starting appearance is still on screen.
    if (shown().isEmpty())
        return;
    // If the starting style cannot be recreated, Fusion with the starting palette is tried.
    // shown() is cleared only when one of the two succeeds.
    if (apply(standard().style, standard().palette, QString()) || apply(QStringLiteral("Fusion"), standard().palette, QString()))
        shown().clear();
}

// Copies base so its size aside, weight and other attributes carry over. The families are tried in
// order, with base's own family last.
QFont tahoma(const QFont &base, int pixels)
{
    QFont f = base;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("DejaVu Sans Condensed"), base.family()});
    // Pixel size, not point size, so text is the same size on screens of any DPI.
    f.setPixelSize(pixels);
    return f;
}

} // namespace designs
