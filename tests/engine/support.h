#pragma once

#include "fixtures.h"
#include "functions.h"
#include "progress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QTimer>

#include <memory>

// An engine with the progress window, and what the window showed while an
// operation ran: every text the watched labels held each time the queue ran.
struct EngineFixture {
    Tprogressform form;
    QObject owner;
    THandlinger *funk = new THandlinger(&owner);
    testing_support::Tree t;

    QStringList infoTexts, procentTexts;
    QSet<QString> seen;

    // Records the labels every time the engine lets the queue run.
    template <typename F>
    auto watching(F &&operation)
    {
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            record(form.LabelInfo->text(), infoTexts);
            record(form.LabelProcent->text(), procentTexts);
        });
        tick.start();
        return operation();
    }

    QStringList entries(const QString &rel) const
    {
        QStringList l = QDir(t.path(rel)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        l.sort();
        return l;
    }

private:
    static void record(const QString &text, QStringList &into)
    {
        if (into.isEmpty() || into.last() != text)
            into.append(text);
    }
};
