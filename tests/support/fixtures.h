#pragma once

#include "ui/dialogs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <optional>

#include <ostream>

// readable QStrings in test failures
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace testing_support {

// A temporary folder tree for tests; removed with the fixture.
class Tree {
public:
    Tree();
    QString root() const { return m_dir.path(); }
    // Path under the root; relative parts use "/".
    QString path(const QString &rel) const { return rel.isEmpty() ? root() : root() + u'/' + rel; }
    // Creates a file with its parent folders; an invalid mtime leaves it as written.
    QString createFile(const QString &rel, const QByteArray &bytes = {}, const QDateTime &mtime = {});
    QString createDir(const QString &rel);
    // Gives the folder and every folder below it a time long past, as in a
    // tree no one has changed for a while.
    void ageFolders(const QString &rel);
    QByteArray read(const QString &rel) const;

private:
    QTemporaryDir m_dir;
};

// Answers the program's dialogs in tests and keeps what they showed.
class Responder : public dialogs::Responder {
public:
    Responder() { dialogs::setResponder(this); }
    ~Responder() override { dialogs::setResponder(nullptr); }

    QStringList messages;   // information texts, in order
    QStringList questions;  // question texts, in order
    std::deque<bool> answers;  // next answers to questions; "Nej" when empty
    std::deque<std::optional<QString>> inputs; // next inputs; cancelled when empty

    void information(const QString &text) override { messages.append(text); }
    bool question(const QString &text) override
    {
        questions.append(text);
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> input(const QString &, const QString &prompt, const QString &) override
    {
        questions.append(prompt);
        if (inputs.empty())
            return std::nullopt;
        std::optional<QString> v;
        v.swap(inputs.front());
        inputs.pop_front();
        return v;
    }
};

// The locale every test runs in: Danish, as the program's users have it.
void useDanishLocale();

} // namespace testing_support
