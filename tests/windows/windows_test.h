#pragma once

// The base of the tests of the real windows.
#include "windows_fixture.h"

#include <memory>

namespace windows_fixture {

// The Danish locale for the whole run, and for each test function a dialog
// responder and the program's windows, shown and active, gone again after it.
// A test that needs more around the windows calls startWindows() and
// stopWindows() from an init() and cleanup() of its own.
class WindowsTest : public QObject {
    Q_OBJECT

protected:
    Tmainform *m = nullptr;
    std::unique_ptr<testing_support::Responder> r;

    // The windows, answering their dialogs through `responder`.
    [[nodiscard]] bool startWindows(std::unique_ptr<testing_support::Responder> responder =
                                        std::make_unique<testing_support::Responder>())
    {
        r = std::move(responder);
        m = start();
        return m != nullptr;
    }
    void stopWindows()
    {
        destroyWindows();
        m = nullptr;
        r.reset();
    }

protected Q_SLOTS:
    void initTestCase() { testing_support::useDanishLocale(); }
    void init() { QVERIFY(startWindows()); }
    void cleanup() { stopWindows(); }
};

} // namespace windows_fixture
