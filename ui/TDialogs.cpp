/*
 * Routes modal boxes through one replaceable object: callers take it from TDialogs::instance(),
 * which gives the installed implementation or, with none installed, the static one built on the
 * toolkit's dialogs. The calls block until the user has answered. The base class also supplies
 * fallbacks for ask() and saveFileNameWithSuffix(), which drop the extra arguments and use the
 * simpler call, so an implementation may leave those two out.
 */
#include "ui/TDialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

class TRealDialogs : public TDialogs
{
public:
    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    }

    int question(QWidget *parent, const QString &title, const QString &text,
                 const QStringList &buttons) override
    {
        return ask(parent, title, text, buttons, 1, 0);
    }

    // The answer is found by position in made, which follows the order of buttons, because exec()
    // returns no usable index for buttons added by text. An escape or defaultButton outside the
    // list is not set on the box. With three buttons and escape 2, pressing Escape returns 2.
    int ask(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons,
            int escape, int defaultButton) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
        QList<QAbstractButton *> made;
        for (const QString &b : buttons)
            made.append(box.addButton(b, QMessageBox::ActionRole));
        if (defaultButton >= 0 && defaultButton < made.size())
            box.setDefaultButton(qobject_cast<QPushButton *>(made.at(defaultButton)));
        if (escape >= 0 && escape < made.size())
            box.setEscapeButton(made.at(escape));
        box.exec();
        const int i = made.indexOf(box.clickedButton());
        // When no listed button was clicked, escape is returned as given, even if it is no valid
        // index.
        return i < 0 ? escape : i;
    }

    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }

    QString saveFileNameWithSuffix(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter, const QString &suffix) override
    {
        QFileDialog dialog(parent, caption, dir, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(suffix);
        // The toolkit's own dialog: a native one asks about the name typed
        // and has the suffix added only after it has closed.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // value(0) gives an empty string for an empty list, the same answer as a cancelled dialog.
        return dialog.selectedFiles().value(0);
    }

    int exec(QDialog *dialog) override { return dialog->exec(); }
};

TRealDialogs realDialogs;
TDialogs *installed = nullptr;

} // namespace

TDialogs::~TDialogs() = default;

// Escape and default then follow question(), whatever the caller passed. An implementation whose
// question() calls ask() must override ask() as well, or the two would call each other without
// end.
int TDialogs::ask(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons,
                  int escape, int defaultButton)
{
    Q_UNUSED(escape)
    Q_UNUSED(defaultButton)
    return question(parent, title, text, buttons);
}

QString TDialogs::saveFileNameWithSuffix(QWidget *parent, const QString &caption, const QString &dir,
                                         const QString &filter, const QString &suffix)
{
    Q_UNUSED(suffix)
    return saveFileName(parent, caption, dir, filter);
}

TDialogs *TDialogs::instance()
{
    // Looked up on each call, so a pointer kept by a caller does not follow a later install().
    return installed ? installed : &realDialogs;
}

// The object must outlive its installation: install another or nullptr before destroying it, or
// instance() hands out a dangling pointer.
void TDialogs::install(TDialogs *d)
{
    installed = d;
}
