/*
 * Edits the mode, protocol, addresses and ports of an NT channel and spreads them over the record.
 * The record holds the values as entered, which setCfg reads back, and further address, port and
 * flag words derived from them by mode and protocol, which getCfg recomputes at each store. The
 * mode decides whether the remote fields are enabled, the protocol whether the RTP ports are.
 * getCfg rewrites some flag words whole, so it has to run before pages that add bits to them.
 */
#include "controller/network/WDevNetNtAddr.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "controller/network/TDevNetDefaults.h"
#include "terminal/engine/TNetDefaultPort.h"
#include "terminal/engine/TNetIpv4.h"
#include "ui/TDialogParts.h"

namespace {
const int DefaultPort = TNetDefaultPort::Value;
const int Columns = 5;
const quint16 ModeServer = 1;
const quint16 ModeClient = 0;
const quint16 ProtocolLcp = 0;
const quint16 ProtocolTcpRtp = 1;
} // namespace

WDevNetNtAddr::WDevNetNtAddr(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    mode = new QComboBox(box);
    // Each item carries its stored code as data, because index and code differ: the server is item
    // 0 but code 1.
    mode->addItem(QStringLiteral("Сервер"), ModeServer);
    mode->addItem(QStringLiteral("Клиент"), ModeClient);
    protocol = new QComboBox(box);
    protocol->addItem(QStringLiteral("K516:LCP"), ProtocolLcp);
    protocol->addItem(QStringLiteral("TCP, RTP"), ProtocolTcpRtp);
    localAddr = new QLineEdit(box);
    remoteAddr = new QLineEdit(box);
    netMask = new QLineEdit(box);
    gateway = new QLineEdit(box);
    for (QLineEdit *e : {localAddr, remoteAddr, netMask, gateway})
        setAddrForm(e);
    xcmpPort = new QSpinBox(box);
    remoteXcmpPort = new QSpinBox(box);
    setPortForm(xcmpPort);
    setPortForm(remoteXcmpPort);
    for (QSpinBox *&b : rtpPorts) {
        b = new QSpinBox(box);
        setPortForm(b);
    }

    int row = 0;
    // caption leaves the row as it is so that a field can follow on the same line; single and
    // heading move on to the next row.
    auto caption = [&](const QString &text) {
        grid->addWidget(new QLabel(text, box), row, 0, 1, Columns - 1, Qt::AlignLeft);
    };
    auto single = [&](const QString &text, QWidget *w) {
        caption(text);
        grid->addWidget(w, row++, Columns - 1, Qt::AlignRight);
    };
    auto heading = [&](const QString &text) {
        grid->addWidget(new QLabel(TDialogParts::bold(text), box), row++, 0, 1, Columns, Qt::AlignCenter);
    };
    const QString xcmp = tr("Порт") + QStringLiteral(" XCMP ") + tr("протокола") + QStringLiteral(", 1025..65535");

    caption(tr("Режим / протокол соединения"));
    grid->addWidget(mode, row, Columns - 2, Qt::AlignRight);
    grid->addWidget(protocol, row++, Columns - 1, Qt::AlignRight);
    heading(tr("Параметры контроллера"));
    single(QStringLiteral("IP ") + tr("адрес"), localAddr);
    single(tr("Маска подсети"), netMask);
    single(tr("Основной шлюз"), gateway);
    single(xcmp, xcmpPort);
    grid->addWidget(new QLabel(tr("Порты") + QStringLiteral(" RTP ") + tr("потоков") + QStringLiteral(", 1025..65535"), box),
                    row++, 0, 1, Columns, Qt::AlignCenter);
    const QString services[RtpServices] = {tr("Аудио"), QStringLiteral("ARS"), QStringLiteral("TMS"),
                                           QStringLiteral("Location"), QStringLiteral("Telemetry")};
    for (int s = 0; s < RtpServices; ++s) {
        grid->addWidget(new QLabel(services[s], box), row, s, Qt::AlignCenter);
        grid->addWidget(rtpPorts[s], row + 1, s, Qt::AlignCenter);
    }
    // The loop filled two rows, names above ports, without moving row.
    row += 2;
    heading(tr("Параметры удаленного контроллера"));
    single(QStringLiteral("IP ") + tr("адрес"), remoteAddr);
    single(xcmp, remoteXcmpPort);

    connect(mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WDevNetNtAddr::chgMode);
    connect(protocol, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WDevNetNtAddr::chgProtocol);
    setObjectName(tr("Общие"));
    setDefault();
    addWidget(box);
}

quint16 WDevNetNtAddr::data(const QComboBox *box)
{
    return quint16(box->currentData().toUInt());
}

void WDevNetNtAddr::selectByData(QComboBox *box, quint16 value)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toUInt() == value) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // An unknown code falls back to the first item, which is the server mode or the LCP protocol.
    box->setCurrentIndex(0);
}

void WDevNetNtAddr::chgProtocol(int)
{
    const bool rtp = data(protocol) != ProtocolLcp;
    // Disabling only blocks editing: getCfg still stores these ports as entered, so they are not
    // lost while LCP is selected.
    for (QSpinBox *b : rtpPorts)
        b->setEnabled(rtp);
}

void WDevNetNtAddr::chgMode(int)
{
    const bool client = data(mode) == ModeClient;
    remoteAddr->setEnabled(client);
    remoteXcmpPort->setEnabled(client);
}

void WDevNetNtAddr::setCfg(const quint8 *record)
{
    localAddr->setText(TNetIpv4::text(getAddr(record, LocalAddrOffset)));
    xcmpPort->setValue(getWord(record, XcmpPortOffset));
    for (int s = 0; s < RtpServices; ++s)
        rtpPorts[s]->setValue(getWord(record, RtpPortsOffset + 2 * s));
    remoteAddr->setText(TNetIpv4::text(getAddr(record, RemoteAddrOffset)));
    remoteXcmpPort->setValue(getWord(record, RemoteXcmpPortOffset));
    netMask->setText(TNetIpv4::text(getAddr(record, IpNetMaskOffset)));
    gateway->setText(TNetIpv4::text(getAddr(record, IpGatewayOffset)));
    selectByData(protocol, getWord(record, ProtocolOffset));
    // currentIndexChanged stays silent when the index does not change, so the enabled states are
    // set by direct calls; the argument is ignored.
    chgProtocol(0);
    selectByData(mode, getWord(record, ModeOffset));
    chgMode(0);
}

bool WDevNetNtAddr::getCfg(quint8 *record)
{
    const quint16 proto = data(protocol);
    const quint16 md = data(mode);
    // These words and the RTP ports go in before all addresses are checked, so a refusal can leave
    // the buffer partly written. Save in the channel window passes a private copy and updates the
    // real record only when every page accepts.
    putWord(record, ProtocolOffset, proto);
    putWord(record, ModeOffset, md);
    // Decimal groups: the mask invites "010", which is 10, not octal 8.
    quint32 own = 0, peer = 0, gw = 0, mask = 0;
    if (!TNetIpv4::parse(localAddr->text(), &own))
        return false;
    const quint16 port = quint16(xcmpPort->value());
    for (int s = 0; s < RtpServices; ++s)
        putWord(record, RtpPortsOffset + 2 * s, quint16(rtpPorts[s]->value()));
    // The remote address has to parse in server mode too, although its field is disabled then.
    if (!TNetIpv4::parse(remoteAddr->text(), &peer))
        return false;
    const quint16 peerPort = quint16(remoteXcmpPort->value());
    if (!TNetIpv4::parse(gateway->text(), &gw) || !TNetIpv4::parse(netMask->text(), &mask))
        return false;

    const bool server = md != ModeClient;
    const bool rtp = proto != ProtocolLcp;
    putAddr(record, IpLocalAddrOffset, own);
    putAddr(record, IpGatewayOffset, gw);
    putAddr(record, IpNetMaskOffset, mask);
    putAddr(record, UdpLocalAddrOffset, own);
    putAddr(record, UdpRemoteAddrOffset, 0);
    // With TCP, RTP each service gets its own port. With LCP only the first slot is used and holds
    // the XCMP port; the other four are 0.
    for (int s = 0; s < RtpServices; ++s) {
        quint16 local = 0;
        if (rtp)
            local = quint16(rtpPorts[s]->value());
        else if (s == 0)
            local = port;
        putWord(record, UdpLocalPortsOffset + 2 * s, local);
        putWord(record, UdpRemotePortsOffset + 2 * s, 0);
    }
    putAddr(record, TcpLocalAddrOffset, own);
    // A server stores no peer here: address and port are 0, and only a client gets the entered
    // ones.
    putAddr(record, TcpRemoteAddrOffset, server ? 0 : peer);
    putWord(record, TcpLocalPortOffset, port);
    putWord(record, TcpRemotePortOffset, server ? 0 : peerPort);
    // Both words are replaced whole, leaving just 1 or 0, so bits of other pages must be added
    // afterwards.
    putWord(record, TcpFlagsOffset, server ? 1 : 0);
    putWord(record, RtpFlagsOffset, server ? 1 : 0);
    putAddr(record, LcpLocalAddrOffset, own);
    putAddr(record, LcpRemoteAddrOffset, server ? 0 : peer);
    putWord(record, LcpLocalPortOffset, port);
    putWord(record, LcpRemotePortOffset, server ? 0 : peerPort);
    // Here only the server bit changes, and the other bits keep the value they had in the record.
    quint16 lcpFlags = getWord(record, LcpFlagsOffset);
    if (server)
        lcpFlags |= LcpServerBit;
    else
        lcpFlags &= quint16(~LcpServerBit);
    putWord(record, LcpFlagsOffset, lcpFlags);

    // The entered values are stored whatever the mode, so a server's remote address, zeroed above,
    // still shows when the record is loaded again.
    putAddr(record, LocalAddrOffset, own);
    putWord(record, XcmpPortOffset, port);
    putAddr(record, RemoteAddrOffset, peer);
    putWord(record, RemoteXcmpPortOffset, peerPort);
    return true;
}

void WDevNetNtAddr::setDefault()
{
    netMask->setText(TNetIpv4::text(TDevNetDefaults::Mask));
    gateway->setText(TNetIpv4::text(TDevNetDefaults::host(TDevNetDefaults::Gateway)));
    localAddr->setText(TNetIpv4::text(TDevNetDefaults::host(TDevNetDefaults::HostB)));
    remoteAddr->setText(TNetIpv4::text(TDevNetDefaults::host(TDevNetDefaults::HostA)));
    xcmpPort->setValue(DefaultPort);
    for (QSpinBox *b : rtpPorts)
        b->setValue(DefaultPort);
    remoteXcmpPort->setValue(DefaultPort);
    // The default is a server with LCP, so the two calls below disable the remote fields and the
    // RTP ports.
    selectByData(mode, ModeServer);
    selectByData(protocol, ProtocolLcp);
    chgMode(0);
    chgProtocol(0);
}
