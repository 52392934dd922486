#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Every modal interaction of the program goes through here: warning and
// question boxes, file dialogs and exec of modal dialogs. The program uses
// the real boxes; tests install a scripted implementation.
class TDialogs
{
public:
    virtual ~TDialogs();

    // Warning box: the window's title, the text, one Ok button.
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;

    // Question with text buttons (two or three); default button 0, Escape
    // answers with button 1. Returns the index of the button chosen.
    virtual int question(QWidget *parent, const QString &title, const QString &text,
                         const QStringList &buttons) = 0;
    // The same with Escape (and the title-bar close) answering button
    // escape, and Enter button defaultButton; implementations that do not
    // tell them apart ask question().
    virtual int ask(QWidget *parent, const QString &title, const QString &text,
                    const QStringList &buttons, int escape, int defaultButton = 0);

    // File dialogs; an empty string when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption,
                                 const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption,
                                 const QString &dir, const QString &filter) = 0;
    // The save dialog adding suffix (no dot) to a name typed without one,
    // so that its overwrite question is about the file written; an empty
    // suffix adds none. Implementations without it ask saveFileName().
    virtual QString saveFileNameWithSuffix(QWidget *parent, const QString &caption, const QString &dir,
                                           const QString &filter, const QString &suffix);

    // Runs a modal dialog; QDialog::Accepted or QDialog::Rejected.
    virtual int exec(QDialog *dialog) = 0;

    // The installed implementation (the real one unless a test installed its own).
    static TDialogs *instance();
    // Installs d (not owned); nullptr restores the real boxes.
    static void install(TDialogs *d);
};
