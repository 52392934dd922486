#include <QtTest>

#include <QMdiArea>
#include <QTcpSocket>

#include "link/ByteOrder.h"
#include "link/TTermFifoBank.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TLoopbackXcmpPeer.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/TTermAud.h"
#include "terminal/panels/WTerm.h"

static void initResources() { Q_INIT_RESOURCE(k516); }

// The dock and a panel on the real network engine, against a controller's
// XCMP server and RTP ports on loopback.
namespace {
const int NetWaitMs = 10000;
const int Ch = 5;

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray prefixed(const QByteArray &body)
{
    QByteArray b(2, '\0');
    putBe16(reinterpret_cast<quint8 *>(b.data()), quint16(body.size()));
    return b + body;
}

QByteArray veltWire(int cls, int flag, const TNetRtpTarget &t)
{
    QByteArray entries(TNetRtpTarget::WireSize, '\0');
    t.toWire(reinterpret_cast<quint8 *>(entries.data()));
    return hex("bfff") + char(cls) + char(flag) + entries;
}

TTermNetCfg cfg(quint16 ctrlPort)
{
    TTermNetCfg c = TNetTestSetup::cfg(ctrlPort);
    for (quint16 &t : c.rtcpTimer)
        t = 100;
    return c;
}
} // namespace

class TestTermLoop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initResources();
        qRegisterMetaType<TNetRtpTarget>();
    }
    void transitPanelOverLoopback();
};

void TestTermLoop::transitPanelOverLoopback()
{
    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net(nullptr, &bank);
    TThreadAud aud(nullptr, &bank);
    QMdiArea mdi;
    TLoopbackXcmpPeer ctrl;
    TLoopbackRtpPeer ports(2);
    auto *dock = new WTerm(nullptr, &mdi, &net, &aud, &bank, 1);
    QSignalSpy src(&net, &TThreadNet::rtpSrc);

    net.setCfg(Ch, cfg(ctrl.port()));
    QPushButton *button = dock->channelButton(Ch);
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Loop"));
    button->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(ctrl.current() != nullptr, NetWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(dock->connMask() & (1 << Ch), NetWaitMs);

    TNetRtpTarget far;
    far.entry[TNetRtpTarget::Audio] = {120, 0, ports.port(0), 0x22220000};
    far.entry[TNetRtpTarget::Tms] = {122, 0, ports.port(1), 0x22220002};
    ctrl.send(prefixed(veltWire(0, 1, far)));
    QTRY_VERIFY_WITH_TIMEOUT(dock->panel(Ch), NetWaitMs);
    QPointer<TTermAud> panel = qobject_cast<TTermAud *>(dock->panel(Ch));
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(src.count(), 1, NetWaitMs);
    const TNetRtpTarget own = src.at(0).at(1).value<TNetRtpTarget>();
    QByteArray ownWire(TNetRtpTarget::WireSize, '\0');
    own.toWire(reinterpret_cast<quint8 *>(ownWire.data()));
    const QByteArray hello = hex("002cbfff0001") + ownWire + hex("0003000e07");
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.received().toHex(), hello.toHex(), NetWaitMs);

    ctrl.clearReceived();
    ctrl.send(prefixed(hex("800e0007") + QByteArray("M25RHF9AN5AE")));
    const QByteArray requests = hex("0004041580ff") + hex("000804020101020000ff") + hex("00050401010202");
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.received().toHex(), requests.toHex(), NetWaitMs);
    QVERIFY(panel->hasFace());

    // Closed by its close button: the channel stops, the panel goes.
    panel->close();
    QVERIFY(!button->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!dock->panel(Ch), NetWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(panel.isNull(), NetWaitMs);
    QVERIFY(mdi.subWindowList().isEmpty());
    delete dock;
}

QTEST_MAIN(TestTermLoop)
#include "tst_termloop.moc"
