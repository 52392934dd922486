/*
 * Hosts the channel settings pages in tabs and moves one record through them. The constructor
 * hands copy to each page's setCfg(); Save() collects the controls with getCfg() and, once all
 * pages accept, writes copy to *cfg and emits reqClose. Default() changes just the controls. The
 * caller's record must outlive the window.
 */
#include "terminal/engine/WTermNetCfg.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "terminal/engine/WTermNetCfgApp.h"
#include "terminal/engine/WTermNetCfgOpt.h"
#include "ui/TDialogParts.h"
#include "ui/TDialogs.h"
#include "ui/TLevels.h"

namespace {
const int WindowWidth = 410;
const int WindowHeight = 385;
}

WTermNetCfg::WTermNetCfg(TK526 *main, TTermNetCfg *cfg, quint8 ch, quint8 level)
    : QMdiSubWindow(nullptr), ch(ch), cfg(cfg), level(level), main(main)
{
    setCursor(Qt::ArrowCursor);
    std::memcpy(&copy, cfg, sizeof copy);
    setWindowIcon(QIcon(QStringLiteral(":/images/net_channel.png")));
    setMinimumSize(WindowWidth, WindowHeight);
    resize(WindowWidth, WindowHeight);

    // Has no parent yet; setWidget() below takes it over.
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    tab = new QTabWidget(body);
    tab->setDocumentMode(true);
    tab->setTabShape(QTabWidget::Triangular);
    v->addWidget(tab);
    TDialogParts::addLine(v);
    defaultButton = TDialogParts::button(tr("Сброс"));
    saveButton = TDialogParts::button(tr("Сохранить"));
    quitButton = TDialogParts::button(tr("Закрыть"));
    TDialogParts::addButtons(v, {defaultButton, saveButton, quitButton});
    setWidget(body);
    connect(quitButton, &QPushButton::clicked, this, &WTermNetCfg::Quit);
    connect(saveButton, &QPushButton::clicked, this, &WTermNetCfg::Save);
    connect(defaultButton, &QPushButton::clicked, this, &WTermNetCfg::Default);

    // The loops over pages stop at the first null, so the unused tail must be null and the array
    // filled without gaps.
    for (WTermNetCfgPage *&p : pages)
        p = nullptr;
    pages[0] = new WTermNetCfgApp(tab, level, ch);
    pages[1] = new WTermNetCfgOpt(tab, level, ch);

    TDialogParts::addPages(tab, pages, MaxPages, level);

    if (level == 0) {
        // The defaults go into the controls first and then through getCfg() into copy, the same
        // way as values being saved.
        for (int i = 0; i < MaxPages && pages[i]; ++i)
            pages[i]->setDefault();
        for (int i = 0; i < MaxPages && pages[i]; ++i)
            pages[i]->getCfg(&copy);
        std::memcpy(cfg, &copy, sizeof copy);
        close();
        return;
    }
    // Only now: closed at level 0 the window stays for its caller to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < MaxPages && pages[i]; ++i)
        pages[i]->setCfg(&copy);
}

void WTermNetCfg::Quit()
{
    emit reqClose(windowTitle(), false);
}

void WTermNetCfg::Default()
{
    for (int i = 0; i < MaxPages && pages[i]; ++i)
        pages[i]->setDefault();
}

void WTermNetCfg::Save()
{
    for (int i = 0; i < MaxPages && pages[i]; ++i) {
        // A page that refuses ends the save with the window still open. Earlier pages have already
        // changed copy, but *cfg stays as it was, and the next attempt reads the pages again.
        if (!pages[i]->getCfg(&copy)) {
            TDialogs::instance()->warning(this, windowTitle(), tr("Недопустимое значение параметров"));
            return;
        }
    }
    std::memcpy(cfg, &copy, sizeof copy);
    emit reqClose(windowTitle(), true);
}
