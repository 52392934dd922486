/*
 * Formats addresses, times and buffer levels for the connection pages and builds the rows they
 * share. A page passes its own labels in a Head: addHead() places them, and showHead() later fills
 * the endpoints and the state. The number of connections and the delay are left to the page.
 */
#include "controller/reports/WDevReportLinkPage.h"

#include <QGridLayout>

#include "link/TDevTick.h"
#include "terminal/engine/TNetIpv4.h"

QString WDevReportLinkPage::txtAddr(quint32 ip, quint16 port)
{
    return TNetIpv4::text(ip) + QStringLiteral(" [") + QString::number(port) + QStringLiteral("]");
}

// The high word is whole seconds, the low word 1/65536ths: 0x00018000 is 1.5 s.
QString WDevReportLinkPage::txtDelay(quint32 v)
{
    return txtFixed((v >> 16) + (v & 0xFFFF) / 65536.0, 4);
}

// At 31.25 ms a tick, 32 ticks make one second.
QString WDevReportLinkPage::txtTimer(quint32 ticks)
{
    return txtFixed(ticks * TDevTick::Ms / 1000.0, 4);
}

int WDevReportLinkPage::fillPercent(quint16 fill, quint16 size)
{
    // The product is taken in 32 bits, where even 65535 * 100 fits; the division rounds down, so 1
    // of 3 gives 33.
    return size ? int(quint32(fill) * 100u / size) : 0;
}

void WDevReportLinkPage::addCounters(QWidget *panel, const QString &caption, QLabel &first, QLabel *second)
{
    // The panel must carry a grid layout, as the cast does not check it.
    auto *g = static_cast<QGridLayout *>(panel->layout());
    first.setText(QStringLiteral("-"));
    if (second)
        second->setText(QStringLiteral("-"));
    // A lone counter spans both value columns.
    TDialogParts::addGridRow(g, new QLabel(caption, panel), {&first, second}, RowHeight, second ? 1 : 2);
}

namespace {
// The head of both blocks.
const int StateAt = 0;
// Byte offsets: ports take two bytes and addresses four, so the head ends at 14.
const int LocalPortAt = 2;
const int LocalIpAt = 4;
const int PeerPortAt = 8;
const int PeerIpAt = 10;
} // namespace

void WDevReportLinkPage::addHead(QWidget *panel, const Head &h)
{
    const QString ip = QStringLiteral("IP ");
    const QString end = QStringLiteral(":");
    addValue(panel, ip + tr("адрес[порт] контроллера") + end, h.local);
    addValue(panel, ip + tr("адрес[порт] получателя") + end, h.peer);
    addValue(panel, tr("Состояние соединения") + end, h.state);
    addValue(panel, tr("Количество установленных соединений") + end, h.connections);
    addValue(panel, secondsCaption(tr("Среднее время задержки в сети")), h.delay);
}

// The state codes' meaning comes from the caller through stateText.
void WDevReportLinkPage::showHead(const quint8 *data, const Head &h, QString (*stateText)(quint16))
{
    h.local.setText(txtAddr(dw(data, LocalIpAt), word(data, LocalPortAt)));
    h.peer.setText(txtAddr(dw(data, PeerIpAt), word(data, PeerPortAt)));
    h.state.setText(stateText(word(data, StateAt)));
}

QString WDevReportLinkPage::secondsCaption(const QString &what)
{
    return what + QStringLiteral(", ") + tr("сек.") + QStringLiteral(":");
}
