#pragma once

#include <QList>
#include <functional>
#include <QStringList>

#include "ui/TDialogs.h"

// Test implementation of the modal seam: records every box and answers from
// queues (a question with no scripted answer takes its Escape button;
// a file dialog with none is cancelled; exec with none rejects). Installs
// itself for its lifetime.
class TScriptedDialogs : public TDialogs
{
public:
    struct Box
    {
        QString kind;      // "warning", "question", "open", "save", "exec"
        QString title;
        QString text;      // box text or file dialog caption
        QStringList buttons; // question buttons, or {dir, filter} of a file dialog
        int escape = -1;     // question: the button Escape answers
        int defaultButton = 0; // question: the button Enter answers
        QString suffix = QString(); // save dialog: the suffix it adds to a bare name
    };

    TScriptedDialogs() { TDialogs::install(this); }
    ~TScriptedDialogs() override { TDialogs::install(nullptr); }

    QList<int> answers;        // question answers, in order
    QStringList fileNames;     // file dialog answers, in order
    QList<int> execResults;    // exec answers, in order
    // Optional actions run on the dialog by exec, in order, before execResults
    // are consulted; each returns the exec result (e.g. after filling the form).
    QList<std::function<int(QDialog *)>> execActions;
    // Optional actions run by a file dialog, in order, before it returns its
    // answer: what the event loop delivers while the dialog is open.
    QList<std::function<void()>> fileActions;
    QList<Box> boxes;          // everything shown, in order

    void warning(QWidget *, const QString &title, const QString &text) override
    {
        boxes.append({QStringLiteral("warning"), title, text, {}});
    }
    int question(QWidget *parent, const QString &title, const QString &text,
                 const QStringList &buttons) override
    {
        return ask(parent, title, text, buttons, 1, 0);
    }
    int ask(QWidget *, const QString &title, const QString &text, const QStringList &buttons,
            int escape, int defaultButton) override
    {
        boxes.append({QStringLiteral("question"), title, text, buttons, escape, defaultButton});
        return answers.isEmpty() ? escape : answers.takeFirst();
    }
    QString openFileName(QWidget *, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        boxes.append({QStringLiteral("open"), caption, caption, {dir, filter}});
        whileOpen();
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        boxes.append({QStringLiteral("save"), caption, caption, {dir, filter}});
        whileOpen();
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    // Answers with the scripted name as it stands (as a dialog that left
    // the suffix to its caller would).
    QString saveFileNameWithSuffix(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter, const QString &suffix) override
    {
        const QString name = saveFileName(parent, caption, dir, filter);
        boxes.last().suffix = suffix;
        return name;
    }
    int exec(QDialog *dialog) override
    {
        boxes.append({QStringLiteral("exec"), {}, {}, {}});
        if (!execActions.isEmpty())
            return execActions.takeFirst()(dialog);
        return execResults.isEmpty() ? 0 : execResults.takeFirst();
    }

    void whileOpen()
    {
        if (!fileActions.isEmpty())
            fileActions.takeFirst()();
    }

    QStringList warnings() const
    {
        QStringList out;
        for (const Box &b : boxes)
            if (b.kind == QLatin1String("warning"))
                out.append(b.text);
        return out;
    }
};
