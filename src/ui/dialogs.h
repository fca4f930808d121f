#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace dialogs {

// Every message, question and text input of the program goes through here, so
// tests can answer them and read what was shown. A "\r" in a text breaks the line.

class Responder {
public:
    virtual ~Responder() = default;
    virtual void information(const QString &text) = 0;
    virtual bool question(const QString &text) = 0;
    // nullopt is "Annuller"
    virtual std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value) = 0;
};

// Installs a responder in place of the real dialogs; nullptr restores them.
void setResponder(Responder *responder);

// The program's own question dialog, which `question` shows when it is set
// (and no responder is); without one a plain message box asks.
using QuestionDialog = std::function<bool(const QString &text, QWidget *parent)>;
void setQuestionDialog(QuestionDialog dialog);

// Message box with the single button OK.
void information(const QString &text, QWidget *parent = nullptr);
// Yes/no question; true for "Ja".
bool question(const QString &text, QWidget *parent = nullptr);
// Modal text input; nullopt when cancelled.
std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value,
                             QWidget *parent = nullptr);

} // namespace dialogs
