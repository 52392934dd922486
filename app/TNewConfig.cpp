/*
 * Creates a default controller or terminal configuration, or closes one, after asking the user
 * which is meant. Both creating paths close a loaded configuration first, then mark the image's
 * kind, fill in the defaults, report through mes and rebuild the tree. The controller's defaults
 * come from a table of rows whose make functions work on the image.
 */
#include "app/TNewConfig.h"

#include <QPointer>

#include "app/TDevTrees.h"
#include "app/TDocuments.h"
#include "app/TEngineFeed.h"
#include "app/TK526.h"
#include "app/TWindowTable.h"
#include "app/WDevNew.h"
#include "ui/TDialogs.h"

void TNewConfig::create()
{
    TDialogs *dialogs = TDialogs::instance();
    // Escape answers "Отмена": it must never replace the loaded configuration.
    const int answer = dialogs->ask(&w, w.windowTitle(), TK526::tr("Создать новую конфигурацию ?"),
                                    {TK526::tr("Контроллера"), TK526::tr("Терминала"), TK526::tr("Отмена")},
                                    CancelButton);
    // Answers are positions in the button list above: 0 controller, 1 terminal, 2 cancel, which
    // matches neither branch.
    if (answer == 0) {
        auto *dialog = new WDevNew(&w);
        QPointer<WDevNew> guard(dialog);
        // exec() of a delete-on-close dialog deletes it before returning: take the model on accept.
        quint16 model = 0;
        // The dialog is also the connection's context, so the lambda and its reference to the
        // local model go away with it.
        QObject::connect(dialog, &QDialog::accepted, dialog, [&model, dialog] { model = dialog->model; });
        const int result = dialogs->exec(dialog);
        // Still set only if the dialog outlived exec(); it is then read directly and deleted here.
        if (guard) {
            model = guard->model;
            guard->deleteLater();
        }
        // Only the lowest bit counts: an odd model selects nt.
        if (result == QDialog::Accepted)
            newDevConfig(model & 1);
    } else if (answer == 1) {
        newTermConfig();
    }
}

void TNewConfig::newDevConfig(bool nt)
{
    if (docs.devLoaded())
        docs.closeDevConfig();
    TDevFile &image = docs.devImage();
    image.kind = TDevFile_KindController;
    docs.header().setDefault(nt);
    int count = 0;
    const TDefaultsRow *rows = TWindowTable::defaults(&count);
    const int edition = TWindowTable::editionBit(nt);
    TDefaultsArgs a{w, nt, 0, reinterpret_cast<quint8 *>(&image), w.link(), &docs.header()};
    // Each run of rows of one group repeats for n = 0 .. count - 1.
    for (int r = 0; r < count;) {
        // Group 0 never joins rows: each such row is a run of its own. For two neighbouring rows A
        // and B of group 5 with count 3 the order is A0 B0 A1 B1 A2 B2; the count is taken from
        // the run's first row.
        int end = r + 1;
        while (rows[r].group != 0 && end < count && rows[end].group == rows[r].group)
            ++end;
        for (int n = 0; n < rows[r].count; ++n)
            for (int i = r; i < end; ++i)
                if (rows[i].editions & edition) {
                    a.n = quint8(n);
                    // The object made is dropped at once; what is kept is what building it left in
                    // the image through the pointer in a.
                    delete rows[i].make(a);
                }
        r = end;
    }
    emit w.mes(nt ? TK526::tr("Создана новая конфигурация контроллера K-516NT")
                  : TK526::tr("Создана новая конфигурация контроллера K-516LT"));
    trees.buildDevTree(true);
}

void TNewConfig::newTermConfig()
{
    if (docs.termLoaded())
        docs.closeTermConfig();
    TTermFile &image = docs.termImage();
    image.kind = TDevFile_KindTerminal;
    image.tag[0] = 0x30;
    image.tag[1] = 0x04;
    TWindowTable::terminalDefaults(w);
    emit w.mes(TK526::tr("Создана новая конфигурация терминала управления радиостанциями"));
    trees.buildTermTree(true);
    // Comes last, when the image already holds the defaults.
    feed.send();
}

void TNewConfig::shut()
{
    // Escape answers "Отмена": it must never close a configuration.
    const int answer = TDialogs::instance()->ask(
        &w, w.windowTitle(), TK526::tr("Удалить конфигурацию ?"),
        {TK526::tr("Контроллера"), TK526::tr("Терминала"), TK526::tr("Отмена")}, CancelButton);
    if (answer == 0)
        docs.closeDevConfig();
    else if (answer == 1)
        docs.closeTermConfig();
}
