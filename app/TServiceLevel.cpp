#include "app/TServiceLevel.h"

#include <QAction>
#include <QDockWidget>
#include <QPointer>

#include "app/TDevTrees.h"
#include "app/TDocuments.h"
#include "app/TK526.h"
#include "app/WService.h"
#include "link/TDevThread.h"
#include "terminal/panels/WTerm.h"
#include "ui/TDialogs.h"
#include "ui/TLevels.h"

void TServiceLevel::setLevel(int level)
{
    if (level == mode)
        return;
    mode = level;
    w.action(TK526::ActUser)->setChecked(level == TLevels::User);
    w.action(TK526::ActService)->setChecked(level != TLevels::User);
    if (docs.devLoaded())
        trees.buildDevTree(true);
    w.link()->setMode(quint8(level));
    if (WTerm *panel = w.termPanel())
        panel->setMode(quint8(level));
    if (!docs.devLoaded())
        trees.resetDevTree(w.dock(TK526::DockDev)->isVisible());
    else
        trees.buildDevTree(w.dock(TK526::DockDev)->isVisible());
    if (docs.termLoaded())
        trees.buildTermTree(w.dock(TK526::DockRad)->isVisible());
    else
        trees.resetTermTree(w.dock(TK526::DockRad)->isVisible());
}

void TServiceLevel::user()
{
    if (mode == TLevels::User)
        w.action(TK526::ActUser)->setChecked(true);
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
    if (guard) {
        chosen = guard->level;
        guard->deleteLater();
    }
    if (result == QDialog::Accepted && TLevels::valid(chosen))
        setLevel(chosen);
}
