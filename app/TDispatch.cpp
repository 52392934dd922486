#include "app/TDispatch.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidget>

#include "app/CDevTree.h"
#include "ui/TDialogs.h"
#include "app/TK526.h"
#include "app/TWinNum.h"
#include "app/TWinRegistry.h"
#include "app/TWindowTable.h"
#include "link/TDevThread.h"
#include "link/WDevTaskBoot.h"
#include "link/WDevTaskDsp.h"
#include "link/WDevTaskMcu.h"

#include <QDockWidget>

void TDispatch::openItem(QTreeWidgetItem *item, int column)
{
    if (column != 0 || !item)
        return;
    QStringList parts;
    for (QTreeWidgetItem *i = item; i; i = i->parent())
        parts.prepend(QStringLiteral(" - ") + i->text(0));
    QTreeWidget *tree = item->treeWidget();
    if (tree == w.devTreeW)
        parts.prepend(w.devDock->windowTitle());
    else if (tree == w.termTreeW)
        parts.prepend(w.radDock->windowTitle());
    const QString title = parts.join(QString());
    if (w.registry->contains(title))
        winOpen(w.registry->number(title));
}

void TDispatch::winOpen(int num)
{
    const QString title = w.registry->titleOf(num);
    if (QMdiSubWindow *open = w.registry->find(title)) {
        w.mdi->setActiveSubWindow(open);
        return;
    }
    const TWinNum n = TWinNum::decode(num);
    const int edition = w.hdr.edition();
    if (n.kind == TWinNum::Controller && edition != 0 && edition != 1)
        return;
    QWidget *win = TWindowTable::open(w, n, edition == 1);
    if (!win)
        return;
    QObject::connect(win, SIGNAL(reqClose(QString,bool)), &w, SLOT(winClose(QString,bool)));
    win->setWindowTitle(title);
    // Configured through the sub-window addSubWindow returns: the active one
    // is null whenever the application is not active.
    QMdiSubWindow *sub = w.mdi->addSubWindow(win);
    TWinRegistry::markWrapped(sub, sub != win);
    sub->setWindowTitle(title);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    sub->adjustSize();
    w.thr->reqConn();
}

void TDispatch::winClose(const QString &name, bool sts)
{
    QPointer<QMdiSubWindow> sub = w.registry->find(name);
    if (!sub || !w.registry->contains(name))
        return;
    const TWinNum n = TWinNum::decode(w.registry->number(name));
    QWidget *win = TWinRegistry::windowOf(sub);
    sub->disconnect(&w);
    win->disconnect(&w);
    const int edition = w.hdr.edition();
    if (n.kind == TWinNum::Controller && edition != 0 && edition != 1)
        return;
    TWindowTable::close(w, win, n, edition == 1, sts);
    // The handler may have closed it already (a tree rebuild): once only.
    if (sub && !TWinRegistry::closing(sub))
        TWinRegistry::startClose(sub);
}

void TDispatch::closeController(QWidget *window, quint16 id, bool sts)
{
    const int edition = w.hdr.edition();
    TWinNum n;
    n.kind = TWinNum::Controller;
    n.id = id;
    TWindowTable::close(w, window, n, edition == 1, sts);
}

void TDispatch::closeWinTskRd(bool sts)
{
    if (!sts)
        return;
    w.showStatus(TK526::tr("Прочитана конфигурация"));
    if (w.devLoaded()) {
        const int answer = TDialogs::instance()->question(
            &w, w.windowTitle(), TK526::tr("Заменить текущую конфигурацию контроллера"),
            {TK526::tr("&Да"), TK526::tr("&Нет")});
        if (answer != 0)
            return;
        w.closeDevConfig();
    }
    w.adoptDevImage(reinterpret_cast<const quint8 *>(&w.readFile));
}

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
    if (limit > 0 && size > limit) {
        dialogs->warning(&w, w.windowTitle(),
                         TK526::tr("Файл ") + name + TK526::tr(" больше допустимого размера ")
                             + QString::number(limit) + TK526::tr(" байт (0x")
                             + QString::number(limit, 16) + TK526::tr(") и не загружен."));
        return false;
    }
    *image = file.readAll();
    file.close();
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
    if (w.connected)
        return new WDevTaskDsp(&w, w.thr, image.constData(), image.size());
    return new WDevTaskBoot(&w, w.thr, image.constData(), image.size());
}

QWidget *TDispatch::openWinTskMcu()
{
    QByteArray image;
    if (!readFirmware(TK526::tr("ПО MCU контроллера (*.bin);;Все файлы (*.*)"), &image, 0))
        return nullptr;
    if (!w.connected)
        return nullptr;
    return new WDevTaskMcu(&w, w.thr, image.constData(), image.size());
}
