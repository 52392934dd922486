#include "controller/network/WDevNetChannel.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "app/TDialogParts.h"
#include "app/TDialogs.h"
#include "controller/network/WDevNetPage.h"

namespace {
const int WindowWidth = 410;
const int WindowHeight = 385;
// The page area: every page takes this size when it is built, wide enough
// for the longest caption row at the program's font; the window grows to it
// when it is shown.
const int PageWidth = 540;
const int PageHeight = 320;
const int ConnectorBytes = 2;
} // namespace

WDevNetChannel::WDevNetChannel(QWidget *parent, quint8 *record, quint8 ch, int level, const Edition &edition)
    : QMdiSubWindow(nullptr), channel(ch), record(record), level(level),
      connectorOffset(edition.connectorOffset)
{
    setCursor(Qt::ArrowCursor);
    copy.resize(edition.recordSize);
    std::memcpy(copy.data(), record, size_t(copy.size()));
    setWindowIcon(QIcon(QStringLiteral(":/images/net_channel.png")));
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(WindowWidth, WindowHeight);
    resize(WindowWidth, WindowHeight);

    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    tab = new QTabWidget(body);
    tab->setDocumentMode(true);
    tab->setTabShape(QTabWidget::Triangular);
    // The pages take the tab widget's size when they are built.
    tab->resize(PageWidth, PageHeight);
    v->addWidget(tab);
    TDialogParts::addLine(v);
    buttons[ButtonDefault] = TDialogParts::button(tr("Сброс"));
    buttons[ButtonSave] = TDialogParts::button(tr("Сохранить"));
    buttons[ButtonQuit] = TDialogParts::button(tr("Закрыть"));
    TDialogParts::addButtons(v, {buttons[ButtonDefault], buttons[ButtonSave], buttons[ButtonQuit]});
    setWidget(body);
    connect(buttons[ButtonDefault], &QPushButton::clicked, this, &WDevNetChannel::Default);
    connect(buttons[ButtonQuit], &QPushButton::clicked, this, &WDevNetChannel::Quit);
    connect(buttons[ButtonSave], &QPushButton::clicked, this, &WDevNetChannel::Save);

    for (WDevNetPage *&p : pages)
        p = nullptr;
    for (int i = 0; i < edition.pages.size() && i < MaxPages; ++i)
        pages[i] = edition.pages.at(i)(tab, ch);

    const bool allPages = level == 4 || level == 10;
    for (int i = 0; i < MaxPages && pages[i]; ++i) {
        if (i == 0 || allPages)
            tab->addTab(pages[i], pages[i]->objectName());
        else
            pages[i]->hide();
    }

    if (level == 0) {
        for (int i = 0; i < MaxPages && pages[i]; ++i)
            pages[i]->setDefault();
        storePages();   // the defaults are acceptable values
        std::memcpy(record, copy.constData(), size_t(copy.size()));
        close();
        return;
    }
    // Only now: closed at level 0 the window stays for its caller to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < MaxPages && pages[i]; ++i)
        pages[i]->setCfg(record);
}

WDevNetChannel::~WDevNetChannel()
{
    tab->clear();
    for (WDevNetPage *&p : pages) {
        delete p;
        p = nullptr;
    }
}

bool WDevNetChannel::storePages()
{
    for (int i = 0; i < MaxPages && pages[i]; ++i)
        if (!pages[i]->getCfg(copy.data()))
            return false;
    return true;
}

void WDevNetChannel::Quit()
{
    emit reqClose(windowTitle(), false);
}

void WDevNetChannel::Default()
{
    for (int i = 0; i < MaxPages && pages[i]; ++i)
        pages[i]->setDefault();
}

void WDevNetChannel::Save()
{
    if (!storePages()) {
        TDialogs::instance()->warning(this, windowTitle(), tr("Недопустимое значение параметров"));
        return;
    }
    // The connector window may have saved this channel's connector meanwhile.
    std::memcpy(copy.data() + connectorOffset, record + connectorOffset, ConnectorBytes);
    std::memcpy(record, copy.constData(), size_t(copy.size()));
    emit reqClose(windowTitle(), true);
}
