#include "controller/network/WDevNetChannel.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "controller/network/WDevNetPage.h"
#include "ui/TDialogs.h"
#include "ui/TLevels.h"
#include "ui/TDialogParts.h"

namespace {
// The page area: every page takes this size when it is built, wide enough
// for the longest caption row at the program's font; the window grows to it
// when it is shown.
const int PageWidth = 540;
const int PageHeight = 320;
const int ConnectorBytes = 2;
} // namespace

WDevNetChannel::WDevNetChannel(QWidget *parent, quint8 *record, quint8 ch, int level, const Edition &edition)
    : WDevNetWindow(QStringLiteral("net_channel.png")), record(record), connectorOffset(edition.connectorOffset)
{
    Q_UNUSED(parent);
    copy.resize(edition.recordSize);
    std::memcpy(copy.data(), record, size_t(copy.size()));
    QVBoxLayout *v = bodyLayout();
    v->setContentsMargins(0, 0, 0, 0);
    tab = new QTabWidget;
    tab->setDocumentMode(true);
    tab->setTabShape(QTabWidget::Triangular);
    // The pages take the tab widget's size when they are built.
    tab->resize(PageWidth, PageHeight);
    v->addWidget(tab);
    finishFrame();

    for (WDevNetPage *&p : pages)
        p = nullptr;
    for (int i = 0; i < edition.pages.size() && i < MaxPages; ++i)
        pages[i] = edition.pages.at(i)(tab, ch);

    TDialogParts::addPages(tab, pages, MaxPages, level);

    if (level == 0) {
        for (int i = 0; i < MaxPages && pages[i]; ++i)
            pages[i]->setDefault();
        storePages();   // the defaults are acceptable values
        std::memcpy(record, copy.constData(), size_t(copy.size()));
    }
    if (closeIfLevelZero(level))
        return;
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
