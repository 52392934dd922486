/*
 * Edits a channel's own address, mask, gateway and UDP port together with the peer's address and
 * port. Addresses are shown as dotted text and ports as numbers, each read from and written to a
 * fixed place in the record. setCfg fills the fields, getCfg refuses the page if one of the four
 * addresses does not parse, and setDefault derives values that partly depend on the channel.
 */
#include "controller/network/WDevNetLtAddr.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "controller/network/TDevNetDefaults.h"
#include "terminal/engine/TNetIpv4.h"
#include "terminal/engine/TNetDefaultPort.h"

namespace {
const int DefaultPort = TNetDefaultPort::Value;
} // namespace

WDevNetLtAddr::WDevNetLtAddr(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    auto *own = new QWidget(this);
    new QGridLayout(own);
    // The own and the remote settings have separate grids so that a line can be put between them.
    auto *remote = new QWidget(this);
    new QGridLayout(remote);
    localAddr = new QLineEdit(own);
    netMask = new QLineEdit(own);
    gateway = new QLineEdit(own);
    remoteAddr = new QLineEdit(remote);
    for (QLineEdit *e : {localAddr, netMask, gateway, remoteAddr})
        setAddrForm(e);
    localPort = new QSpinBox(own);
    remotePort = new QSpinBox(remote);
    setPortForm(localPort);
    setPortForm(remotePort);

    const QString range = QStringLiteral(", 1025..65535");
    const QString colon = QStringLiteral(":");
    addRow(own, QStringLiteral("IP ") + tr("адрес") + colon, localAddr);
    addRow(own, tr("Маска подсети") + colon, netMask);
    addRow(own, tr("Основной шлюз") + colon, gateway);
    addRow(own, QStringLiteral("UDP ") + tr("порт") + range, localPort);
    addRow(remote, QStringLiteral("IP ") + tr("адрес удаленного контроллера") + colon, remoteAddr);
    addRow(remote, QStringLiteral("UDP ") + tr("порт удаленного контроллера") + range, remotePort);
    addWidget(own);
    addLine();
    addWidget(remote);
    setObjectName(tr("Общие"));
    setDefault();
}

void WDevNetLtAddr::setCfg(const quint8 *record)
{
    netMask->setText(TNetIpv4::text(getAddr(record, MaskOffset)));
    gateway->setText(TNetIpv4::text(getAddr(record, GatewayOffset)));
    localAddr->setText(TNetIpv4::text(getAddr(record, LocalAddrOffset)));
    remoteAddr->setText(TNetIpv4::text(getAddr(record, RemoteAddrOffset)));
    localPort->setValue(getWord(record, LocalPortOffset));
    remotePort->setValue(getWord(record, RemotePortOffset));
}

bool WDevNetLtAddr::getCfg(quint8 *record)
{
    // Decimal groups: the mask invites "010", which is 10, not octal 8.
    quint32 mask = 0, gw = 0, own = 0, peer = 0;
    // All four texts are parsed before the first write, so a refusal leaves the record as it was.
    if (!TNetIpv4::parse(netMask->text(), &mask) || !TNetIpv4::parse(gateway->text(), &gw)
        || !TNetIpv4::parse(localAddr->text(), &own) || !TNetIpv4::parse(remoteAddr->text(), &peer))
        return false;
    putAddr(record, GatewayOffset, gw);
    putAddr(record, MaskOffset, mask);
    putAddr(record, LocalAddrOffset, own);
    putAddr(record, RemoteAddrOffset, peer);
    putWord(record, LocalPortOffset, quint16(localPort->value()));
    putWord(record, RemotePortOffset, quint16(remotePort->value()));
    return true;
}

void WDevNetLtAddr::setDefault()
{
    localAddr->setText(TNetIpv4::text(TDevNetDefaults::host(TDevNetDefaults::HostA)));
    netMask->setText(TNetIpv4::text(TDevNetDefaults::Mask));
    gateway->setText(TNetIpv4::text(TDevNetDefaults::host(TDevNetDefaults::Gateway)));
    // The channels share one own address by default, so the channel number is added to keep their
    // UDP ports apart: channel 2 gets the default port plus 2.
    localPort->setValue(DefaultPort + channel);
    // Each channel has a peer of its own: channel 2 talks to host 10 + 2 = 12, on the same default
    // port as the other channels' peers.
    remoteAddr->setText(TNetIpv4::text(TDevNetDefaults::host(TDevNetDefaults::HostB + channel)));
    remotePort->setValue(DefaultPort);
}
