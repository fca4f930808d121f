#pragma once

#include "tree.h"
#include "ui/dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace testing_support {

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

} // namespace testing_support
