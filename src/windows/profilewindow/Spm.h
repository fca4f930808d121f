#pragma once

// TspmForm, the yes/no question dialog.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The yes/no question dialog, created once and shared by every caller. A
// caller clears `info`, adds an empty line and the question's lines, and shows
// it modally: 1 is "Ja", anything else (the "Nej" button, the close box) no.
// dialogs::question goes through here while the dialog exists.
class TspmForm : public QDialog {
    Q_OBJECT
public:
    explicit TspmForm(QWidget *parent = nullptr);
    ~TspmForm() override;

    // the window the dialog is centred over when it shows
    QPointer<QWidget> mainWindow;

    QLabel *billede = nullptr;
    QPlainTextEdit *info = nullptr;
    QPushButton *nejKnap = nullptr;
    QPushButton *jaKnap = nullptr;

    // 1 for "Ja", 2 for "Nej" and for the close box.
    int ShowModal();
    // The callers' protocol in one step; "\r" breaks a line. True for "Ja".
    bool spoerg(const QString &question);

protected:
    void reject() override;
};

extern TspmForm *spmForm;
