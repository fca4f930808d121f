#pragma once

// What the tests of the profile window's folder actions and findings share:
// a real profile over temporary source and destination trees.
#include "engine/progress.h"
#include "platform/fs.h"
#include "windows_fixture.h"
#include "windows_test.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace handlinger_fixture {

// Answers like the test responder, but throws once when `throwOn` is shown
// or asked, standing in for an error nobody expected.
class ThrowingResponder : public testing_support::Responder {
public:
    QString throwOn;
    void information(const QString &text) override
    {
        Responder::information(text);
        throwIfDue(text);
    }
    bool question(const QString &text) override
    {
        const bool answer = Responder::question(text);
        throwIfDue(text);
        return answer;
    }

private:
    void throwIfDue(const QString &text)
    {
        if (!throwOn.isEmpty() && text == throwOn) {
            throwOn.clear();
            throw std::runtime_error("uventet");
        }
    }
};

// Clicks "Stop" while a copy is part done, as long as the responder holds an
// answer for the question that follows.
class StopWhileCopying {
public:
    explicit StopWhileCopying(const testing_support::Responder &r)
    {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [&r] {
            if (!r.answers.empty() && progressform && progressform->bar() > 0 && progressform->bar() < 100)
                progressform->ButtonStop->click();
        });
        m_tick.start();
    }

private:
    QTimer m_tick;
};

inline QStringList texts(const QListWidget *l, bool checkedOnly = false)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i) {
        if (!checkedOnly || l->item(i)->checkState() == Qt::Checked)
            t.append(l->item(i)->text());
    }
    return t;
}

inline QString trash() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash"; }

inline QStringList trashFiles()
{
    QStringList l = QDir(trash() + "/files").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    l.sort();
    return l;
}

inline bool exists(const QString &path) { return QFileInfo::exists(path); }

// A FIFO: no copy can be made of it, whoever runs the test.
inline QString makeFifo(const QString &path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        throw std::runtime_error("mkfifo");
    return path;
}

// The profile "Fotos" over two source folders, Dokumenter (8 bytes in two
// files, one in a subfolder) and Billeder (7 bytes), backed up into dest.
struct Profil {
    testing_support::Tree tree;
    QString dokumenter = tree.createDir("kilde/Dokumenter");
    QString billeder = tree.createDir("kilde/Billeder");
    QString dest = tree.createDir("dest");
    QString backupmappe = dest + "/Fotos";

    Profil()
    {
        tree.createFile("kilde/Dokumenter/a.txt", "abc");
        tree.createFile("kilde/Dokumenter/sub/b.txt", "bbbbb");
        tree.createFile("kilde/Billeder/c.jpg", "ccccccc");
    }

    TProfilRecord record(std::vector<uint8_t> medtag = {1, 1}) const
    {
        return windows_fixture::profile("Fotos", dest, {dokumenter, billeder}, std::move(medtag));
    }
};

// The windows with a profile tree of their own and a responder that can
// throw, in an empty trash: made for each test function, and removed.
class HandlingerTest : public windows_fixture::WindowsTest {
protected:
    ThrowingResponder *thrower = nullptr;
    std::unique_ptr<Profil> p;

    [[nodiscard]] bool startHandlinger()
    {
        (void)platform::removePath(trash()); // there may be none yet
        auto responder = std::make_unique<ThrowingResponder>();
        thrower = responder.get();
        p = std::make_unique<Profil>();
        return startWindows(std::move(responder));
    }
    void stopHandlinger()
    {
        stopWindows();
        p.reset();
        (void)platform::removePath(trash()); // a test may have left none
    }
};

} // namespace handlinger_fixture
