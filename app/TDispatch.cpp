/*
 * Maps tree items and window numbers to MDI sub-windows. openItem() turns an item into its title,
 * the registry turns the title into a number, and winOpen() activates the open window or creates
 * it. The window later asks through reqClose to be closed, and winClose() looks it up by the name
 * it sends, which has to be the registered title. The firmware methods load a file into memory and
 * return the task window for it.
 */
#include "app/TDispatch.h"

#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidget>

#include "app/CDevTree.h"
#include "app/TDocuments.h"
#include "app/TK526.h"
#include "app/TWinNum.h"
#include "app/TWinRegistry.h"
#include "app/TWindowTable.h"
#include "link/TDevThread.h"
#include "link/WDevTaskBoot.h"
#include "link/WDevTaskDsp.h"
#include "link/WDevTaskMcu.h"
#include "ui/TDialogs.h"
#include "ui/TMdiPlacement.h"

void TDispatch::openItem(QTreeWidgetItem *item, int column)
{
    if (column != 0 || !item)
        return;
    QStringList parts;
    // Prepending while climbing gives root-first order: the dock title, then each caption with its
    // dash, as addRows() built the path.
    for (QTreeWidgetItem *i = item; i; i = i->parent())
        parts.prepend(QStringLiteral(" - ") + i->text(0));
    QTreeWidget *tree = item->treeWidget();
    if (tree == w.devTree())
        parts.prepend(w.dock(TK526::DockDev)->windowTitle());
    else if (tree == w.termTree())
        parts.prepend(w.dock(TK526::DockRad)->windowTitle());
    const QString title = parts.join(QString());
    if (registry.contains(title))
        winOpen(registry.number(title));
}

void TDispatch::winOpen(int num)
{
    const QString title = registry.titleOf(num);
    if (QMdiSubWindow *open = registry.find(title)) {
        w.mdiArea()->setActiveSubWindow(open);
        return;
    }
    const TWinNum n = TWinNum::decode(num);
    const int edition = docs.header().edition();
    if (n.kind == TWinNum::Controller && edition != 0 && edition != 1)
        return;
    QWidget *win = TWindowTable::open(w, n, edition == 1);
    if (!win)
        return;
    QObject::connect(win, SIGNAL(reqClose(QString,bool)), &w, SLOT(winClose(QString,bool)));
    win->setWindowTitle(title);
    // Configured through the sub-window addSubWindow returns: the active one
    // is null whenever the application is not active.
    QMdiSubWindow *sub = w.mdiArea()->addSubWindow(win);
    // addSubWindow() returns the widget itself when it already is a sub-window, otherwise a new
    // wrapper around it.
    TWinRegistry::markWrapped(sub, sub != win);
    sub->setWindowTitle(title);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    sub->adjustSize();
    TMdiPlacement::keepInView(w.mdiArea(), sub);
    w.link()->reqConn();
}

void TDispatch::winClose(const QString &name, bool sts)
{
    // A guarded pointer, because the close handler below may delete the sub-window.
    QPointer<QMdiSubWindow> sub = registry.find(name);
    if (!sub || !registry.contains(name))
        return;
    const TWinNum n = TWinNum::decode(registry.number(name));
    QWidget *win = TWinRegistry::windowOf(sub);
    // Cut off before the handler runs, so signals it causes in the window do not enter winClose()
    // again.
    sub->disconnect(&w);
    win->disconnect(&w);
    const int edition = docs.header().edition();
    if (n.kind == TWinNum::Controller && edition != 0 && edition != 1)
        return;
    TWindowTable::close(w, win, n, edition == 1, sts);
    // The handler may have closed it already (a tree rebuild): once only.
    if (sub && !TWinRegistry::closing(sub))
        TWinRegistry::startClose(sub);
}

void TDispatch::closeWinTskRd(bool sts)
{
    if (!sts)
        return;
    w.showStatus(TK526::tr("Прочитана конфигурация"));
    if (docs.devLoaded()) {
        const int answer = TDialogs::instance()->question(
            &w, w.windowTitle(), TK526::tr("Заменить текущую конфигурацию контроллера"),
            {TK526::tr("&Да"), TK526::tr("&Нет")});
        if (answer != 0)
            return;
        // Closing also drops the file name, so the next save of the new configuration asks for one
        // instead of overwriting the old file.
        docs.closeDevConfig();
    }
    docs.adoptDevImage(reinterpret_cast<const quint8 *>(&docs.readImage()));
}

// Returns true with the whole file in image, false after a cancelled choice or a warning. A limit
// of 0 means no limit.
bool TDispatch::readFirmware(const QString &filter, QByteArray *image, int limit)
{
    TDialogs *dialogs = TDialogs::instance();
    const QString name = dialogs->openFileName(&w, QStringLiteral("Открыть файл"), QString(), filter);
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs->warning(&w, w.windowTitle(), TK526::tr("Файл ") + name + TK526::tr(" не удалось открыть."));
        return false;
    }
    const qint64 size = file.size();
    // A file of exactly the limit passes: 0x60000 is 393216 bytes, so 393217 is the first size
    // refused.
    if (limit > 0 && size > limit) {
        dialogs->warning(&w, w.windowTitle(),
                         TK526::tr("Файл ") + name + TK526::tr(" больше допустимого размера ")
                             + QString::number(limit) + TK526::tr(" байт (0x")
                             + QString::number(limit, 16) + TK526::tr(") и не загружен."));
        return false;
    }
    *image = file.readAll();
    file.close();
    // A short read would give a truncated image, so a size mismatch empties it.
    if (image->size() != size) {
        dialogs->warning(&w, w.windowTitle(), TK526::tr("Файл ") + name + TK526::tr(" не удалось прочитать."));
        image->clear();
        return false;
    }
    return true;
}

QWidget *TDispatch::openWinTskDsp()
{
    QByteArray image;
    if (!readFirmware(TK526::tr("ПО DSP контроллера (*.rom);;Все файлы (*.*)"), &image, DspImageMax))
        return nullptr;
    // The link copies the request data: the buffer goes with this function.
    if (w.linkUp())
        return new WDevTaskDsp(&w, w.link(), image.constData(), image.size());
    // Without a link the same image goes to the boot task instead.
    return new WDevTaskBoot(&w, w.link(), image.constData(), image.size());
}

QWidget *TDispatch::openWinTskMcu()
{
    QByteArray image;
    if (!readFirmware(TK526::tr("ПО MCU контроллера (*.bin);;Все файлы (*.*)"), &image, 0))
        return nullptr;
    // Checked after the file dialog, as the link may drop while it is open; there is no boot
    // variant here.
    if (!w.linkUp())
        return nullptr;
    return new WDevTaskMcu(&w, w.link(), image.constData(), image.size());
}
