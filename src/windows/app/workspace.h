#pragma once

#include <QMdiArea>

// The main window's workspace. While no profile window is open it shows, in
// the design's colours, what to do first; the text is painted, so it takes
// neither focus nor clicks.
class Workspace : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;

    // The text shown now; empty while a profile window is open.
    QString emptyText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;
};
