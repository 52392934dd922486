/*
 * Shows and edits the name, local addresses and controller address of one channel. setCfg() and
 * getCfg() convert between the record and the controls, with the three check boxes stored as flag
 * bits. Each check box also drives a slot that enables controls or, for the address choice,
 * switches ctrlAddr between an IPv4 mask and free DNS text. That form must be set before the text
 * is put in, because the mask filters it.
 */
#include "terminal/engine/WTermNetCfgApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "terminal/engine/TNetIpv4.h"
#include "terminal/engine/TNetLocalHost.h"
#include "terminal/engine/TTermNetCfgText.h"
#include "terminal/engine/TTermNetDefaults.h"

namespace {
const int MinPort = 1025;
const int MaxPort = 65535;
const int IpTextMax = 15;
const int DnsTextMax = 60;
// Each 0 takes an optional digit, so octets may have fewer than three, and text() leaves the
// unfilled places out.
const char *const IpMask = "000.000.000.000;";
}

WTermNetCfgApp::WTermNetCfgApp(QWidget *parent, int level, quint8 ch)
    : WTermNetCfgPage(parent, level, ch)
{
    setObjectName(tr("Параметры"));
    const int controlWidth = captionWidth(0.3);

    name = new QLineEdit(this);
    name->setMaxLength(TTermNetCfgText::NameUnits);
    name->setFixedSize(controlWidth, RowHeight);
    iface = new QComboBox(this);
    iface->setEditable(false);
    iface->setFixedSize(controlWidth, RowHeight);
    run = new QCheckBox(this);
    autoSel = new QCheckBox(this);
    byIp = new QCheckBox(this);
    for (QCheckBox *b : {run, autoSel, byIp})
        b->setFixedSize(20, 20);
    localTcp = portBox();
    for (QSpinBox *&b : localUdp)
        b = portBox();
    ctrlAddr = new QLineEdit(this);
    ctrlAddr->setFixedSize(controlWidth, RowHeight);
    ctrlTcp = portBox();

    const QString range = QStringLiteral(", 1025..65535");
    QGridLayout *grid = makeGrid(0.7);
    addRow(grid, tr("Разрешить работу канала:"), run);
    addRow(grid, tr("Название IP канала:"), name);
    addRow(grid, tr("Разрешить автовыбор параметров:"), autoSel);
    addRow(grid, tr("Адрес сетевого интерфеса:"), iface);
    addRow(grid, QStringLiteral("TCP ") + tr("порт") + QStringLiteral(" XCMP ") + tr("протокола") + range,
           localTcp);
    addRow(grid, QStringLiteral("UDP ") + tr("порт аудио потока") + range, localUdp[0]);
    addRow(grid, QStringLiteral("UDP ") + tr("порт сервиса") + QStringLiteral(" ARS") + range, localUdp[1]);
    addRow(grid, QStringLiteral("UDP ") + tr("порт сервиса") + QStringLiteral(" TMS") + range, localUdp[2]);
    addRow(grid, QStringLiteral("UDP ") + tr("порт сервиса") + QStringLiteral(" Location") + range,
           localUdp[3]);
    addRow(grid, QStringLiteral("UDP ") + tr("порт сервиса") + QStringLiteral(" Telemetry") + range,
           localUdp[4]);
    addRow(grid, tr("Выбор адресации контроллера IP/DNS:"), byIp);
    addRow(grid, tr("Сетевой адрес контроллера:"), ctrlAddr);
    addRow(grid, QStringLiteral("TCP ") + tr("порт") + QStringLiteral(" XCMP ") + tr("протокола") + range,
           ctrlTcp);
    // Runs before the connections below, so the slots do not fire here. The interface list is
    // still empty; its first entry becomes current when fillIfaceList() adds it.
    setDefault();

    connect(run, &QCheckBox::toggled, this, &WTermNetCfgApp::toggledRun);
    connect(autoSel, &QCheckBox::toggled, this, &WTermNetCfgApp::toggledAuto);
    connect(byIp, &QCheckBox::toggled, this, &WTermNetCfgApp::toggledAddr);
    fillIfaceList();
}

QSpinBox *WTermNetCfgApp::portBox()
{
    auto *b = new QSpinBox(this);
    // setValue() clamps to this range, so a stored port of 0 appears as 1025 and is saved that
    // way.
    b->setRange(MinPort, MaxPort);
    b->setFixedSize(60, RowHeight);
    return b;
}

void WTermNetCfgApp::fillIfaceList()
{
    for (quint32 ip : TNetLocalHost::ipv4())
        iface->addItem(TNetIpv4::text(ip));
}

void WTermNetCfgApp::setIpForm()
{
    ctrlAddr->setMaxLength(IpTextMax);
    ctrlAddr->setInputMask(QLatin1String(IpMask));
}

void WTermNetCfgApp::setCfg(const TTermNetCfg *cfg)
{
    name->setText(TTermNetCfgText::name(*cfg));
    run->setChecked(cfg->flags & TTermNetCfg_Enabled);
    // toggled is emitted only on a change, so each slot is also called directly. toggledAuto() has
    // to follow toggledRun(), which would otherwise enable the interface and local ports again.
    toggledRun(run->isChecked());
    autoSel->setChecked(cfg->flags & TTermNetCfg_AutoLocal);
    toggledAuto(autoSel->isChecked());
    byIp->setChecked(cfg->flags & TTermNetCfg_ByIp);
    toggledAddr(byIp->isChecked());

    // Addresses are compared as numbers. If the stored one is not listed, the first entry stays
    // selected, and getCfg() will store that one instead.
    iface->setCurrentIndex(0);
    for (int i = 0; i < iface->count(); ++i) {
        quint32 ip = 0;
        if (TNetIpv4::parse(iface->itemText(i), &ip) && ip == cfg->localIp) {
            iface->setCurrentIndex(i);
            break;
        }
    }

    localTcp->setValue(cfg->localTcpPort);
    for (int s = 0; s < 5; ++s)
        localUdp[s]->setValue(cfg->localUdpPort[s]);
    if (cfg->flags & TTermNetCfg_ByIp)
        ctrlAddr->setText(TNetIpv4::text(cfg->ctrlIp));
    else
        ctrlAddr->setText(TTermNetCfgText::dns(*cfg));
    ctrlTcp->setValue(cfg->ctrlTcpPort);
}

// On false the record is already partly written, so callers need to pass a working copy, as the
// window's Save() does. Flags start from zero, so bits without a check box are not kept.
bool WTermNetCfgApp::getCfg(TTermNetCfg *cfg)
{
    cfg->flags = 0;
    if (run->isChecked())
        cfg->flags |= TTermNetCfg_Enabled;
    if (autoSel->isChecked())
        cfg->flags |= TTermNetCfg_AutoLocal;
    if (byIp->isChecked())
        cfg->flags |= TTermNetCfg_ByIp;
    TTermNetCfgText::setName(cfg, name->text());

    quint32 local = 0;
    if (!TNetIpv4::parse(iface->currentText(), &local))
        return false;
    cfg->localIp = local;

    cfg->localTcpPort = quint16(localTcp->value());
    for (int s = 0; s < 5; ++s)
        cfg->localUdpPort[s] = quint16(localUdp[s]->value());

    // Only the address form in use is written; the other keeps its old value in the record.
    if (byIp->isChecked()) {
        quint32 ip = 0;
        if (!TNetIpv4::parse(ctrlAddr->text(), &ip))
            return false;
        cfg->ctrlIp = ip;
    } else {
        TTermNetCfgText::setDns(cfg, ctrlAddr->text());
    }
    cfg->ctrlTcpPort = quint16(ctrlTcp->value());
    return true;
}

void WTermNetCfgApp::setDefault()
{
    run->setChecked(true);
    autoSel->setChecked(true);
    byIp->setChecked(true);
    name->setText(tr("Радио") + QLatin1Char(' ') + QString::number(ch + 1));
    iface->setCurrentIndex(0);
    // One port number per channel goes into the local TCP box, the five UDP boxes and the
    // controller's TCP box.
    const int port = TTermNetDefaults::port(ch);
    localTcp->setValue(port);
    for (QSpinBox *b : localUdp)
        b->setValue(port);
    // Needed even though byIp is now checked: without a change of state toggledAddr() is not
    // called.
    setIpForm();
    ctrlAddr->setText(TNetIpv4::text(TTermNetDefaults::ctrlIp()));
    ctrlTcp->setValue(port);
}

void WTermNetCfgApp::toggledRun(bool on)
{
    // The casts give the list one element type. run itself is left out, so the channel can be
    // switched on again.
    for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(autoSel),
                       static_cast<QWidget *>(iface), static_cast<QWidget *>(localTcp),
                       static_cast<QWidget *>(byIp), static_cast<QWidget *>(ctrlAddr),
                       static_cast<QWidget *>(ctrlTcp)})
        w->setEnabled(on);
    for (QSpinBox *b : localUdp)
        b->setEnabled(on);
}

void WTermNetCfgApp::toggledAuto(bool on)
{
    iface->setEnabled(!on);
    localTcp->setEnabled(!on);
    for (QSpinBox *b : localUdp)
        b->setEnabled(!on);
}

void WTermNetCfgApp::toggledAddr(bool ip)
{
    ctrlAddr->clear();
    if (ip) {
        setIpForm();
    } else {
        // The mask goes first: while one is set, it determines the length.
        ctrlAddr->setInputMask(QString());
        ctrlAddr->setMaxLength(DnsTextMax);
    }
    ctrlAddr->clear();
}
