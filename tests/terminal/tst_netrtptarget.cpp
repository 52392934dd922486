/*
 * Checks the two layouts of TNetRtpTarget: the object as it lies in memory, in host byte order,
 * and the big-endian bytes that toWire writes and fromWire reads back. A service owns eight bytes
 * in both, so the tests compare the slot they filled and require zeros in the others. The last
 * test sends a target through a queued signal between two small QObject classes, where the value
 * arrives only once events are processed.
 */
#include <QtTest>

#include <cstring>

#include "terminal/engine/TNetRtpTarget.h"

class TestNetRtpTarget : public QObject
{
    Q_OBJECT
private slots:
    void memoryIsHostOrder();
    void wireForm_data();
    void wireForm();
    void wireZeroByteNotRead();
    void travelsInQueuedSignals();
};

void TestNetRtpTarget::memoryIsHostOrder()
{
    TNetRtpTarget t;
    t.entry[TNetRtpTarget::Tms] = {98, 0, 0x1234, 0xA1B2C3D4u};
    quint8 raw[40];
    memcpy(raw, &t, sizeof raw);
    // Tms sits at byte 16. The low byte comes first, 0x1234 as 34 12, so these bytes hold on a
    // little-endian host only.
    const quint8 want[8] = {98, 0, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1};
    QVERIFY(memcmp(raw + 16, want, 8) == 0);
    for (int i = 0; i < 40; ++i)
        if (i < 16 || i >= 24)
            QCOMPARE(raw[i], quint8(0));
}

void TestNetRtpTarget::wireForm_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("pt");
    QTest::addColumn<int>("port");
    QTest::addColumn<quint32>("ssrc");
    QTest::addColumn<QByteArray>("wire");
    // Port 30010 is 0x753A, then a zero byte, payload type 96 is 0x60, and 1234 is 0x000004D2. The
    // port leads here, while in memory the payload type does.
    QTest::newRow("audio 96/30010/1234") << 0 << 96 << 30010 << 1234u
                                         << QByteArray::fromHex("753a0060000004d2");
    QTest::newRow("telemetry all ones") << 4 << 0xFF << 0xFFFF << 0xFFFFFFFFu
                                        << QByteArray::fromHex("ffff00ffffffffff");
    QTest::newRow("ars unused") << 1 << 0 << 0 << 0u << QByteArray::fromHex("0000000000000000");
}

void TestNetRtpTarget::wireForm()
{
    QFETCH(int, service);
    QFETCH(int, pt);
    QFETCH(int, port);
    QFETCH(quint32, ssrc);
    QFETCH(QByteArray, wire);
    TNetRtpTarget t;
    t.entry[service] = {quint8(pt), 0, quint16(port), ssrc};
    quint8 out[TNetRtpTarget::WireSize];
    // A byte that toWire leaves unwritten keeps 0xEE and fails the zero checks below.
    memset(out, 0xEE, sizeof out);
    t.toWire(out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out) + 8 * service, 8), wire);
    for (int s = 0; s < TNetRtpTarget::Services; ++s)
        if (s != service)
            QCOMPARE(QByteArray(reinterpret_cast<char *>(out) + 8 * s, 8), QByteArray(8, '\0'));
    QVERIFY(TNetRtpTarget::fromWire(out) == t);
}

void TestNetRtpTarget::wireZeroByteNotRead()
{
    // The third byte is 0xAA on purpose: it must not reach reserved. 0x1388 is port 5000.
    const QByteArray wire = QByteArray::fromHex("1388aa61deadbeef");
    const TNetRtpEntry e = TNetRtpEntry::fromWire(reinterpret_cast<const quint8 *>(wire.constData()));
    QCOMPARE(e.port, quint16(5000));
    QCOMPARE(e.reserved, quint8(0));
    QCOMPARE(e.payloadType, quint8(0x61));
    QCOMPARE(e.ssrc, 0xDEADBEEFu);
}

class RtpTargetCarrier : public QObject
{
    Q_OBJECT
signals:
    void target(TNetRtpTarget t);
};

class RtpTargetSink : public QObject
{
    Q_OBJECT
public:
    TNetRtpTarget got;
public slots:
    void take(TNetRtpTarget t) { got = t; }
};

void TestNetRtpTarget::travelsInQueuedSignals()
{
    qRegisterMetaType<TNetRtpTarget>("TNetRtpTarget");
    RtpTargetCarrier from;
    RtpTargetSink to;
    connect(&from, &RtpTargetCarrier::target, &to, &RtpTargetSink::take, Qt::QueuedConnection);
    TNetRtpTarget t;
    t.entry[3] = {99, 0, 5002, 77};
    emit from.target(t);
    // Nothing may arrive inside the emit; this proves the delivery is queued.
    QVERIFY(to.got != t);
    QCoreApplication::processEvents();
    QVERIFY(to.got == t);
}

QTEST_GUILESS_MAIN(TestNetRtpTarget)
#include "tst_netrtptarget.moc"
