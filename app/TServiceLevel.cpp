/*
 * Applies a service level to the actions, the link, the terminal panel and the trees. user() and
 * service() both lead to setLevel(), which does nothing when the level is unchanged.
 */
#include "app/TServiceLevel.h"

#include <QAction>
#include <QDockWidget>
#include <QPointer>

#include "ui/TDialogs.h"
#include "app/TK526.h"
#include "ui/TLevels.h"
#include "app/WService.h"
#include "link/TDevThread.h"
#include "terminal/panels/WTerm.h"

void TServiceLevel::setLevel(int level)
{
    if (level == w.mode)
        return;
    w.mode = level;
    w.actions[TK526::ActUser]->setChecked(level == TLevels::User);
    w.actions[TK526::ActService]->setChecked(level != TLevels::User);
    if (w.devLoaded())
        w.buildDevTree(true);
    w.thr->setMode(quint8(level));
    if (w.term)
        w.term->setMode(quint8(level));
    if (!w.devLoaded())
        w.resetDevTree(w.devDock->isVisible());
    else
        w.buildDevTree(w.devDock->isVisible());
    if (w.termLoaded())
        w.buildTermTree(w.radDock->isVisible());
    else
        w.resetTermTree(w.radDock->isVisible());
}

void TServiceLevel::user()
{
    // A click on a checkable action toggles it, so choosing the level already in force would leave
    // it unchecked; this puts the mark back.
    if (w.mode == TLevels::User)
        w.actions[TK526::ActUser]->setChecked(true);
    else
        setLevel(TLevels::User);
}

void TServiceLevel::service()
{
    auto *dialog = new WService(&w, [this](const QString &s) { emit w.mes(s); });
    QPointer<WService> guard(dialog);
    // exec() of a delete-on-close dialog deletes it before returning: take the level on accept.
    int chosen = 0;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&chosen, dialog] { chosen = dialog->level; });
    const int result = TDialogs::instance()->exec(dialog);
    // Set only if the dialog outlived exec(); otherwise the accepted handler has already stored
    // the level.
    if (guard) {
        chosen = guard->level;
        guard->deleteLater();
    }
    // A cancelled dialog or a level outside the valid ones leaves everything as it was.
    if (result == QDialog::Accepted && TLevels::valid(chosen))
        setLevel(chosen);
}
