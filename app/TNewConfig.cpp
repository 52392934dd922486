#include "app/TNewConfig.h"

#include <QAction>
#include <QDockWidget>
#include <QPointer>
#include <cstring>

#include "app/CDevTree.h"
#include "ui/TDialogs.h"
#include "app/TDocuments.h"
#include "app/TEngineFeed.h"
#include "app/TK526.h"
#include "app/TWinRegistry.h"
#include "app/TWinTable.h"
#include "app/TWindowTable.h"
#include "app/WDevNew.h"

void TNewConfig::create()
{
    TDialogs *dialogs = TDialogs::instance();
    // Escape answers "Отмена": it must never replace the loaded configuration.
    const int answer = dialogs->ask(&w, w.windowTitle(), TK526::tr("Создать новую конфигурацию ?"),
                                    {TK526::tr("Контроллера"), TK526::tr("Терминала"), TK526::tr("Отмена")},
                                    CancelButton);
    if (answer == 0) {
        auto *dialog = new WDevNew(&w);
        QPointer<WDevNew> guard(dialog);
        // exec() of a delete-on-close dialog deletes it before returning: take the model on accept.
        quint16 model = 0;
        QObject::connect(dialog, &QDialog::accepted, dialog, [&model, dialog] { model = dialog->model; });
        const int result = dialogs->exec(dialog);
        if (guard) {
            model = guard->model;
            guard->deleteLater();
        }
        if (result == QDialog::Accepted)
            newDevConfig(model & 1);
    } else if (answer == 1) {
        newTermConfig();
    }
}

void TNewConfig::newDevConfig(bool nt)
{
    if (w.devLoaded())
        closeDevConfig();
    w.devFile.kind = TDevFile_KindController;
    w.hdr.setDefault(nt);
    int count = 0;
    const TDefaultsRow *rows = TWindowTable::defaults(&count);
    const int edition = TWinTable::editionBit(nt);
    TDefaultsArgs a{w, nt, 0, reinterpret_cast<quint8 *>(&w.devFile), w.thr, &w.hdr};
    // Each run of rows of one group repeats for n = 0 .. count - 1.
    for (int r = 0; r < count;) {
        int end = r + 1;
        while (rows[r].group != 0 && end < count && rows[end].group == rows[r].group)
            ++end;
        for (int n = 0; n < rows[r].count; ++n)
            for (int i = r; i < end; ++i)
                if (rows[i].editions & edition) {
                    a.n = quint8(n);
                    delete rows[i].make(a);
                }
        r = end;
    }
    emit w.mes(nt ? TK526::tr("Создана новая конфигурация контроллера K-516NT")
                  : TK526::tr("Создана новая конфигурация контроллера K-516LT"));
    w.buildDevTree(true);
}

void TNewConfig::newTermConfig()
{
    if (w.termLoaded())
        closeTermConfig();
    w.termFile.kind = TDevFile_KindTerminal;
    w.termFile.tag[0] = 0x30;
    w.termFile.tag[1] = 0x04;
    TWindowTable::terminalDefaults(w);
    emit w.mes(TK526::tr("Создана новая конфигурация терминала управления радиостанциями"));
    w.buildTermTree(true);
    w.sendTermConfig();
}

void TNewConfig::shut()
{
    // Escape answers "Отмена": it must never close a configuration.
    const int answer = TDialogs::instance()->ask(
        &w, w.windowTitle(), TK526::tr("Удалить конфигурацию ?"),
        {TK526::tr("Контроллера"), TK526::tr("Терминала"), TK526::tr("Отмена")}, CancelButton);
    if (answer == 0)
        closeDevConfig();
    else if (answer == 1)
        closeTermConfig();
}

void TNewConfig::saveActionsFollow()
{
    if (w.devLoaded() || w.termLoaded())
        return;
    w.actions[TK526::ActSave]->setEnabled(false);
    w.actions[TK526::ActSaveAs]->setEnabled(false);
}

void TNewConfig::closeDevConfig()
{
    if (w.devLoaded())
        devFileClear(w.devFile);
    w.docs->forget(true);
    w.registry->clearTree(w.devTreeW);
    w.resetDevTree(w.devDock->isVisible());
    saveActionsFollow();
}

void TNewConfig::closeTermConfig()
{
    if (w.termLoaded()) {
        std::memset(&w.termFile, 0, sizeof w.termFile);
        w.termFile.kind = TDevFile_KindNone;
    }
    w.docs->forget(false);
    w.feed->cancel(); // the engines keep what they have
    w.registry->clearTree(w.termTreeW);
    w.resetTermTree(w.radDock->isVisible());
    saveActionsFollow();
}
