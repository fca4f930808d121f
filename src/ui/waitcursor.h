#pragma once

#include <QApplication>

// The hourglass over the program while long work runs on the GUI thread: from
// construction (or show()) until restore() or the end of its life, so that no
// return or exception leaves it behind.
class WaitCursor {
public:
    enum Start { Shown, Hidden };
    explicit WaitCursor(Start start = Shown)
    {
        if (start == Shown)
            show();
    }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    void show()
    {
        if (!m_shown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_shown = true;
    }
    // before a message the user must answer, or when the work is done
    void restore()
    {
        if (m_shown)
            QApplication::restoreOverrideCursor();
        m_shown = false;
    }

private:
    bool m_shown = false;
};
