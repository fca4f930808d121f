#pragma once

#include "engine/functions.h"
#include "engine/progress.h"
#include "fixtures.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QTimer>

#include <memory>

// Modification times far apart: one side of a copy older, the other newer.
inline const QDateTime kOld = QDateTime::fromSecsSinceEpoch(1600000000);
inline const QDateTime kNew = QDateTime::fromSecsSinceEpoch(1700000000);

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
