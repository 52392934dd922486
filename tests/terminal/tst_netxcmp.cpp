/*
 * Runs a TThreadNet engine against a peer on loopback and checks the XCMP link from start to stop:
 * message framing, retries after a refused or lost connection, giving up, and the choice of local
 * addresses and ports. Requests go from the bank's tx FIFO to the socket and replies from the
 * socket to the rx FIFO, while state shows in signals, log lines and channel counters. Socket
 * events are real, so the tests poll for them with a time limit. Retry waits pass by hand instead:
 * first the clock is advanced, then the timer's timeout is invoked, because the engine judges the
 * wait by that clock.
 */
#include <QtTest>

#include <QTimer>

#include <QNetworkInterface>
#include <QTcpSocket>
#include <QUdpSocket>

#include "support/TFixedNetClock.h"
#include "support/TLoopbackXcmpPeer.h"
#include "support/TNetTestSetup.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TThreadNet.h"

Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
// Upper limit of a polled wait. The QTRY macros return as soon as their condition holds, so the
// full ten seconds are spent only when a test fails.
const int NetWaitMs = 10000;

// Builds a message as it goes over TCP: a two-byte length, high byte first, then the body. A body
// of 521 bytes gets the prefix 02 09. The length counts the body without the prefix and has to fit
// in 16 bits.
QByteArray prefixed(const QByteArray &body)
{
    QByteArray out;
    out.append(char(body.size() >> 8));
    out.append(char(body.size() & 0xFF));
    return out + body;
}

// Byte i is seed + i, cut to eight bits, so the pattern repeats after 256 bytes. Neighbouring
// bytes differ, which makes a lost or shifted byte show up when bodies are compared.
QByteArray filled(int n, char seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(seed + i);
    return b;
}

} // namespace

// One engine with channel 0 aimed at a loopback peer.
// One retry wait passed; the test ends here when it failed.
#define PASS_RETRY_WAIT(n)                                                                         \
    do {                                                                                           \
        passRetryWait(n);                                                                          \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (0)

// Qt Test calls init and cleanup around each test function, and around each row of a table-driven
// one. Counters, retries and the log therefore start fresh, and no test depends on the one before
// it.
class TestNetXcmp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void framing_data();
    void framing();
    void sendWritesLengthPrefix();
    void sendsWhileStoppedOrConnectingAreLost();
    void oversizedSendIsDroppedWhole();
    void retryDelays_data();
    void retryDelays();
    void refusedEveryTimeLogsTheRetries();
    void closedEveryTimeGivesUpAndSaysSo();
    void restartedControllerIsReconnected();
    void heldConnectionEarnsRetriesBack();
    void stopWhileWaitingSendsNothingMore();
    void peerClosesThenRetriesAndStops();
    void stopTimesOutOnAPeerThatNeverReads();
    void setRunIsIdempotentAndResetsRetries();
    void setCfgDisabledKeepsChannelRunning();
    void automaticLocalParameters();
    void automaticAddressNeverWaitsForTheLookup();
    void manualLocalParameters();
    void takenLocalPortIsSaid();
    void dockConnectsBySignature();
    void badChannelNumbersAreIgnored();

private:
    void startConnected();
    // Lets the wait before retry n pass on the engine's clock: nothing is
    // tried a millisecond before it, the retry is tried at it.
    void passRetryWait(int n);
    QTimer *retryTimer() const { return net->findChild<QTimer *>(QStringLiteral("retryTimer0")); }
    // Counts the lines of both kinds of loss, a refused attempt and a connection the peer closed.
    // Tests wait for the nth such line to know that the nth loss has been handled.
    int errorLines() const { return log.filter(QStringLiteral("Ошибка службы XCMP: ")).size(); }
    QStringList log;
    TNetTestSetup *setup = nullptr;
    TFixedNetClock *clock = nullptr;
    TTermFifoBank *bank = nullptr;
    TThreadNet *net = nullptr;
    TLoopbackXcmpPeer *peer = nullptr;
};

void TestNetXcmp::init()
{
    setup = new TNetTestSetup;
    clock = new TFixedNetClock(QDateTime(QDate(2024, 5, 6), QTime(12, 0)));
    bank = new TTermFifoBank;
    net = new TThreadNet(nullptr, bank);
    peer = new TLoopbackXcmpPeer;
    log.clear();
    // The connection goes away together with net, so the engine of a finished test cannot add
    // lines to the log of the next one, though the receiving object lives on.
    connect(net, &TThreadNet::mes, this, [this](const QString &s) { log.append(s); });
}

void TestNetXcmp::cleanup()
{
    // The engine goes first, because it was built on the bank and its socket talks to the peer.
    // The clock and the setup were made before it and have to outlive it.
    delete net;
    delete peer;
    delete bank;
    delete clock;
    delete setup;
    net = nullptr;
}

void TestNetXcmp::startConnected()
{
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    // Made after setCfg and before setRun, so the single status counted below belongs to the start
    // alone.
    QSignalSpy sts(net, &TThreadNet::setSts);
    net->setRun(0, true);
    // The two ends learn of the connection separately. Waiting for both lets callers use
    // peer->current() and the engine's socket right away.
    QTRY_VERIFY_WITH_TIMEOUT(peer->current() != nullptr, NetWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    QCOMPARE(sts.count(), 1);
    QCOMPARE(sts.at(0).at(1).value<TNetSts_Enum>(), NetSts_On);
}

// Proves both sides of the limit. For n = 3 the wait is 4000 ms: at 3999 an invoked timeout must
// change nothing, at 4000 it must log retry 3 and the new attempt. QVERIFY and QCOMPARE leave only
// this function on failure, so tests call it through PASS_RETRY_WAIT, which then leaves the test
// as well.
void TestNetXcmp::passRetryWait(int n)
{
    QTimer *t = retryTimer();
    QVERIFY(t);
    // The timer starts only after the engine has noticed the loss, which takes a pass of the event
    // loop. Advancing the clock earlier would spend time before the wait had begun.
    QTRY_VERIFY_WITH_TIMEOUT(t->isActive(), NetWaitMs);
    // Remembers where the log stands, so the two lines checked below are those of this retry and
    // not of an earlier one.
    const int lines = log.size();
    clock->advanceMs(TNetXcmpConn::retryDelayMs(n) - 1);
    QVERIFY(QMetaObject::invokeMethod(t, "timeout"));
    QCOMPARE(log.size(), lines); // still waiting
    QVERIFY(t->isActive());
    clock->advanceMs(1);
    QVERIFY(QMetaObject::invokeMethod(t, "timeout"));
    QCOMPARE(log.value(lines), QStringLiteral("Повторная попытка установить ТСР соединение: %1").arg(n));
    QVERIFY(log.value(lines + 1).startsWith(QStringLiteral("Устанавливается TCP соединение с контроллером ")));
    QCOMPARE(int(net->channel(0).retries), n);
}

void TestNetXcmp::framing_data()
{
    QTest::addColumn<QList<QByteArray>>("segments");
    QTest::addColumn<QList<QByteArray>>("delivered");
    QTest::addColumn<int>("tooLong");

    // 520 bytes is the longest body that is delivered and 521 the shortest that is refused, so the
    // rows stand on both sides of the limit.
    const QByteArray b520 = filled(520, 'a');
    const QByteArray b521 = filled(521, 'A');
    QTest::newRow("520-byte body delivered")
        << QList<QByteArray>{prefixed(b520)} << QList<QByteArray>{b520} << 0;
    // The long body must be read off the stream and thrown away. If its bytes were left there, the
    // next prefix would be taken from the middle of it and "xyz" would be lost.
    QTest::newRow("521 consumed, next in step")
        << QList<QByteArray>{prefixed(b521) + prefixed("xyz")} << QList<QByteArray>{"xyz"} << 1;
    // The first segment holds the prefix and 298 body bytes, the second the other 223 and a whole
    // message. Skipping has to remember between two reads how much is still to be thrown away.
    QTest::newRow("521 split across segments")
        << QList<QByteArray>{prefixed(b521).left(300), prefixed(b521).mid(300) + prefixed("ok")}
        << QList<QByteArray>{"ok"} << 1;
    QTest::newRow("prefix and body in two segments")
        << QList<QByteArray>{QByteArray::fromHex("0005"), "hello"} << QList<QByteArray>{"hello"} << 0;
    // Only the high byte of the length has arrived at first. The engine must keep it and wait, not
    // take a length from one byte.
    QTest::newRow("prefix split in its middle")
        << QList<QByteArray>{QByteArray::fromHex("00"), QByteArray::fromHex("03") + "abc"}
        << QList<QByteArray>{"abc"} << 0;
    // A length of zero is a complete message: it is delivered as an empty entry and counted like
    // the others.
    QTest::newRow("zero length message")
        << QList<QByteArray>{QByteArray::fromHex("0000") + prefixed("xy")}
        << QList<QByteArray>{QByteArray(), "xy"} << 0;
    QTest::newRow("two messages in one segment")
        << QList<QByteArray>{prefixed("a") + prefixed("bc")} << QList<QByteArray>{"a", "bc"} << 0;
}

void TestNetXcmp::framing()
{
    QFETCH(QList<QByteArray>, segments);
    QFETCH(QList<QByteArray>, delivered);
    QFETCH(int, tooLong);
    startConnected();
    const TNetChannel &c = net->channel(0);
    // Each segment reaches the engine on its own before the next one goes.
    QSignalSpy arrived(c.xcmpSocket, &QIODevice::readyRead);
    for (const QByteArray &seg : segments) {
        // TCP keeps no boundaries between writes, so two sends in a row could arrive as one read
        // and the split would go untested. Waiting for another readyRead keeps the segments apart.
        const int before = arrived.count();
        QVERIFY(peer->send(seg));
        QTRY_VERIFY_WITH_TIMEOUT(arrived.count() > before, NetWaitMs);
    }
    // Counter 4 counts delivered messages and counter 6 those that were too long. Their sum tells
    // when everything is handled: the row with a 521-byte body and "xyz" waits for 1 + 1 = 2.
    QTRY_COMPARE_WITH_TIMEOUT(int(c.counters[4] + c.counters[6]), delivered.size() + tooLong, NetWaitMs);
    QCOMPARE(TNetTestSetup::drain(bank->fifo(TTermFifoBank::rx(0))), delivered);
    int bytes = 0;
    for (const QByteArray &d : delivered)
        bytes += d.size();
    QCOMPARE(int(c.counters[4]), delivered.size());
    QCOMPARE(int(c.counters[5]), bytes);
    QCOMPARE(int(c.counters[6]), tooLong);
    // A length still pending here would mean that the reader believes it is inside a message, and
    // the next prefix would be read as body.
    QCOMPARE(c.xcmp.pendingLength(), quint16(0));
}

void TestNetXcmp::sendWritesLengthPrefix()
{
    startConnected();
    // Trace records are off until asked for, so this comes before the send whose record is
    // checked.
    net->runTrcRad(0, true);
    QSignalSpy trc(net, &TThreadNet::xcmpTrc);
    const quint8 req[3] = {0x01, 0x02, 0x03};
    QVERIFY(bank->fifo(TTermFifoBank::tx(0))->Put(req, 3));
    QTRY_COMPARE_WITH_TIMEOUT(peer->received(), QByteArray::fromHex("0003010203"), NetWaitMs);
    const TNetChannel &c = net->channel(0);
    QCOMPARE(c.counters[2], 1u);
    // Sent bytes are counted with the prefix, 2 + 3 = 5. Received bytes are counted without it:
    // the ten-byte reply below gives 10, not 12.
    QCOMPARE(c.counters[3], 5u);
    QCOMPARE(trc.count(), 1);
    const QByteArray rec = trc.at(0).at(1).toByteArray();
    // Five leading bytes, which are not compared here, and seven that are: 01 00 for a sent
    // message, the length 00 03 and the three body bytes. A received message has 00 00 in place of
    // 01 00.
    QCOMPARE(rec.size(), 12);
    QCOMPARE(rec.mid(5), QByteArray::fromHex("01000003010203"));
    // A reply of 10 bytes: the counters of both directions.
    QVERIFY(peer->send(prefixed(filled(10, 'r'))));
    QTRY_COMPARE_WITH_TIMEOUT(c.counters[4], 1u, NetWaitMs);
    QCOMPARE(c.counters[5], 10u);
    QCOMPARE(trc.count(), 2);
    QCOMPARE(trc.at(1).at(1).toByteArray().mid(5, 2), QByteArray::fromHex("0000"));
    for (int k : {0, 2, 3, 4, 5})
        QVERIFY(c.counters[k] != 0);
    // The other counters must stay at zero, which catches a count that lands in the wrong slot.
    for (int k : {1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        QCOMPARE(c.counters[k], 0u);
}

void TestNetXcmp::sendsWhileStoppedOrConnectingAreLost()
{
    TFifo *tx = bank->fifo(TTermFifoBank::tx(0));
    const quint8 req[3] = {1, 2, 3};
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    QVERIFY(tx->Put(req, 3)); // stopped
    net->setRun(0, true);
    // A loopback connection may be complete before setRun returns. The second request is put only
    // if the socket is still connecting, as otherwise it would rightly be sent.
    const bool connecting = net->channel(0).xcmpSocket->state() != QAbstractSocket::ConnectedState;
    if (connecting)
        QVERIFY(tx->Put(req, 3));
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    quint8 buf[8];
    quint16 len = sizeof buf;
    // An empty FIFO together with zero send counters shows that the requests were taken out and
    // dropped. Had they stayed, a controller would get stale requests on connecting.
    QVERIFY(!tx->Get(buf, &len)); // taken and dropped, not kept for later
    QCOMPARE(net->channel(0).counters[2], 0u);
    QCOMPARE(net->channel(0).counters[3], 0u);
    // Whatever arrives at the peer comes from a later send only.
    QVERIFY(tx->Put(req, 3));
    // The comparison covers all the peer has received, so an earlier request that slipped through
    // would stand in front and fail it.
    QTRY_COMPARE_WITH_TIMEOUT(peer->received(), QByteArray::fromHex("0003010203"), NetWaitMs);
}

void TestNetXcmp::oversizedSendIsDroppedWhole()
{
    startConnected();
    const QByteArray big = filled(521, 'z');
    // The FIFO accepts 521 bytes, so the drop happens later, in the engine. The long request goes
    // first: if even a part of it were written, it would stand before the good one at the peer.
    QVERIFY(bank->fifo(TTermFifoBank::tx(0))->Put(big.constData(), quint16(big.size())));
    const QByteArray max = filled(520, 'm');
    QVERIFY(bank->fifo(TTermFifoBank::tx(0))->Put(max.constData(), quint16(max.size())));
    // The full 520-byte body plus its two-byte prefix.
    QTRY_COMPARE_WITH_TIMEOUT(peer->received().size(), 522, NetWaitMs);
    QCOMPARE(peer->received(), prefixed(max));
    QCOMPARE(net->channel(0).counters[2], 1u);
}

void TestNetXcmp::refusedEveryTimeLogsTheRetries()
{
    const quint16 port = peer->refusingPort();
    net->setCfg(0, TNetTestSetup::cfg(port));
    net->setRun(0, true);
    for (int n = 1; n <= 10; ++n) {
        // Error n belongs to attempt n, and retry n follows it. The first attempt is not a retry,
        // so ten retries make eleven attempts and eleven errors.
        QTRY_COMPARE_WITH_TIMEOUT(errorLines(), n, NetWaitMs);
        QVERIFY(net->channelRunning(0)); // running through the wait
        PASS_RETRY_WAIT(n);
    }
    const QString finalLine = QStringLiteral("Не удалось установить TCP соединение по каналу 1=> [0]");
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(finalLine), NetWaitMs);
    QVERIFY(!retryTimer()->isActive());
    const QString connecting =
        QStringLiteral("Устанавливается TCP соединение с контроллером 127.0.0.1[%1]").arg(port);
    // The whole log in order: one connecting line, three lines for each of ten retries, then the
    // last error and the final line, 33 in all.
    QStringList want{connecting};
    for (int n = 1; n <= 10; ++n)
        want << QStringLiteral("error")
             << QStringLiteral("Повторная попытка установить ТСР соединение: %1").arg(n) << connecting;
    want << QStringLiteral("error") << finalLine;
    QStringList got = log;
    // The text after the prefix comes from the socket and may differ between systems, so it is
    // replaced by a fixed word. The prefix is 20 characters long; a line with nothing after it is
    // left as it is and fails the comparison.
    for (QString &s : got)
        if (s.startsWith(QStringLiteral("Ошибка службы XCMP: ")) && s.size() > 20)
            s = QStringLiteral("error");
    QCOMPARE(got, want);
    QVERIFY(!net->channelRunning(0));
    QCOMPARE(net->channel(0).retries, quint8(0));

    // The channel can be started again afterwards.
    log.clear();
    net->setRun(0, true);
    QVERIFY(net->channelRunning(0));
    // A new start begins with the connecting line itself. A retry line here would mean that the
    // count of the failed run was carried over.
    QCOMPARE(log.value(0), connecting);
    net->setRun(0, false);
    QVERIFY(!net->channelRunning(0));
}

// Every connection is taken and closed at once by the controller: the last
// loss comes after a connection, and the channel still ends as it says.
void TestNetXcmp::closedEveryTimeGivesUpAndSaysSo()
{
    // One first connection and ten retries, so the peer closes all that the engine may open before
    // it gives up.
    peer->closeFirst = 11;
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    QSignalSpy sts(net, &TThreadNet::setSts);
    net->setRun(0, true);
    for (int n = 1; n <= 10; ++n) {
        QTRY_COMPARE_WITH_TIMEOUT(errorLines(), n, NetWaitMs);
        QVERIFY(net->channelRunning(0));
        PASS_RETRY_WAIT(n);
    }
    const QString finalLine = QStringLiteral("Не удалось установить TCP соединение по каналу 1=> [0]");
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(finalLine), NetWaitMs);
    QCOMPARE(peer->connections(), 11);
    // A connection closed by the peer is logged as an error just as a refused one is, so the
    // number matches that of the connections.
    QCOMPARE(errorLines(), 11);
    QCOMPARE(log.filter(QStringLiteral("Повторная попытка установить ТСР соединение: ")).size(), 10);
    QCOMPARE(log.filter(QStringLiteral("Не удалось установить TCP соединение")).size(), 1);
    QCOMPARE(log.last(), finalLine);
    QVERIFY(!net->channelRunning(0));
    QVERIFY(!retryTimer()->isActive());
    QCOMPARE(net->channel(0).retries, quint8(0));
    QCOMPARE(sts.last().at(1).value<TNetSts_Enum>(), NetSts_Off);
    // Nothing more is tried.
    clock->advanceMs(60000);
    // Invoking the timeout reaches the engine even though the timer is stopped. This checks that
    // the engine itself refuses to go on after giving up, whatever the timer does.
    QVERIFY(QMetaObject::invokeMethod(retryTimer(), "timeout"));
    QCoreApplication::processEvents();
    QCOMPARE(peer->connections(), 11);
}

// The wait doubles from one second and stops growing at eight. The fifth would be 16000 by
// doubling but stays at 8000, so ten retries take 1 + 2 + 4 + 7 * 8 = 63 seconds in all.
void TestNetXcmp::retryDelays_data()
{
    QTest::addColumn<int>("retry");
    QTest::addColumn<int>("ms");
    QTest::newRow("1st") << 1 << 1000;
    QTest::newRow("2nd") << 2 << 2000;
    QTest::newRow("3rd") << 3 << 4000;
    QTest::newRow("4th") << 4 << 8000;
    QTest::newRow("5th") << 5 << 8000;
    QTest::newRow("10th") << 10 << 8000;
}

void TestNetXcmp::retryDelays()
{
    QFETCH(int, retry);
    QFETCH(int, ms);
    QCOMPARE(TNetXcmpConn::retryDelayMs(retry), ms);
}

void TestNetXcmp::restartedControllerIsReconnected()
{
    // The controller restarts: it closes and refuses for 5 s, then accepts.
    startConnected();
    QSignalSpy sts(net, &TThreadNet::setSts);
    log.clear();
    // Refusal is switched on before the close. In the other order a reconnect could find the peer
    // still accepting.
    QVERIFY(peer->setRefusing(true));
    peer->closeCurrent();
    QTRY_COMPARE_WITH_TIMEOUT(errorLines(), 1, NetWaitMs);
    PASS_RETRY_WAIT(1); // at 1 s
    QTRY_COMPARE_WITH_TIMEOUT(errorLines(), 2, NetWaitMs);
    PASS_RETRY_WAIT(2); // at 3 s
    QTRY_COMPARE_WITH_TIMEOUT(errorLines(), 3, NetWaitMs);
    clock->advanceMs(2000);
    QVERIFY(peer->setRefusing(false)); // at 5 s
    // Retry 3 is due four seconds after the loss at 3 s. Two of them have passed, so this adds
    // 1999 ms and stops one millisecond short of 7 s.
    clock->advanceMs(TNetXcmpConn::retryDelayMs(3) - 2000 - 1);
    QVERIFY(QMetaObject::invokeMethod(retryTimer(), "timeout"));
    // The controller accepts again from 5 s on, but the engine cannot know that and must keep to
    // its wait. The one connection is still the first.
    QCOMPARE(peer->connections(), 1);
    clock->advanceMs(1);
    QVERIFY(QMetaObject::invokeMethod(retryTimer(), "timeout")); // at 7 s
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    QCOMPARE(peer->connections(), 2);
    QVERIFY(net->channelRunning(0));
    // Connecting does not clear the retry count at once. A controller that accepts and closes
    // straight away would otherwise be tried without end.
    QCOMPARE(int(net->channel(0).retries), 3);
    QCOMPARE(sts.last().at(1).value<TNetSts_Enum>(), NetSts_On);
    QCOMPARE(log.filter(QStringLiteral("Повторная попытка установить ТСР соединение: ")),
             (QStringList{QStringLiteral("Повторная попытка установить ТСР соединение: 1"),
                          QStringLiteral("Повторная попытка установить ТСР соединение: 2"),
                          QStringLiteral("Повторная попытка установить ТСР соединение: 3")}));
    // Three attempts and not four, since the log was cleared after the first connection was up.
    QCOMPARE(log.filter(QStringLiteral("Устанавливается TCP соединение с контроллером ")).size(), 3);
    QVERIFY(log.last().startsWith(QStringLiteral("Открыто соединение c контроллером, служба XCMP 127.0.0.1[")));
    QVERIFY(log.filter(QStringLiteral("Не удалось")).isEmpty());
}

void TestNetXcmp::heldConnectionEarnsRetriesBack()
{
    // Nine short connections use nine retries: they held no time.
    peer->closeFirst = 9;
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    net->setRun(0, true);
    for (int n = 1; n <= 9; ++n) {
        PASS_RETRY_WAIT(n);
    }
    QTRY_VERIFY_WITH_TIMEOUT(peer->current() != nullptr, NetWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    // The tenth connection stands, yet the nine used retries still count, because it has held no
    // time so far.
    QCOMPARE(int(net->channel(0).retries), 9);

    // This one holds 30 s, then the controller goes for good: ten new
    // retries, from the first wait on, then the final line.
    clock->advanceMs(TNetXcmpConn::ConnectionHeldMs);
    log.clear();
    QVERIFY(peer->setRefusing(true));
    peer->closeCurrent();
    for (int n = 1; n <= 10; ++n) {
        QTRY_COMPARE_WITH_TIMEOUT(errorLines(), n, NetWaitMs);
        PASS_RETRY_WAIT(n);
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        !log.filter(QStringLiteral("Не удалось установить TCP соединение по каналу 1=>")).isEmpty(), NetWaitMs);
    // The loss of the held connection and the ten refused retries.
    QCOMPARE(errorLines(), 11);
    QVERIFY(!net->channelRunning(0));
}

void TestNetXcmp::stopWhileWaitingSendsNothingMore()
{
    startConnected();
    peer->closeCurrent();
    QTRY_VERIFY_WITH_TIMEOUT(retryTimer()->isActive(), NetWaitMs);
    QVERIFY(net->channelRunning(0));
    net->setRun(0, false);
    QVERIFY(!net->channelRunning(0));
    QVERIFY(!retryTimer()->isActive());
    const QStringList before = log;
    clock->advanceMs(60000);
    // Stands for a timeout that comes after the stop. A stopped channel must not log, count or
    // connect because of it.
    QVERIFY(QMetaObject::invokeMethod(retryTimer(), "timeout"));
    QCoreApplication::processEvents();
    QCOMPARE(log, before);
    QCOMPARE(peer->connections(), 1);
    QCOMPARE(net->channel(0).xcmpSocket->state(), QAbstractSocket::UnconnectedState);
    // Started again, it connects at once.
    net->setRun(0, true);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    // The loss before the stop does not weigh on the new start: the full number of retries is
    // available again.
    QCOMPARE(int(net->channel(0).retries), 0);
}

void TestNetXcmp::stopTimesOutOnAPeerThatNeverReads()
{
    peer->neverRead = true;
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    QSignalSpy sts(net, &TThreadNet::setSts);
    net->setRun(0, true);
    QTcpSocket *x = net->channel(0).xcmpSocket;
    QTRY_COMPARE_WITH_TIMEOUT(x->state(), QAbstractSocket::ConnectedState, NetWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(peer->current() != nullptr, NetWaitMs);
    // With a small send buffer and 4 MiB to write, most of the data stays queued in the socket. A
    // graceful close waits for queued data, so the socket remains in ClosingState and only the
    // stop timer can end it.
    x->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    // 64 KiB and more queued that the peer never takes.
    x->write(QByteArray(4 * 1024 * 1024, 'x'));
    // Runs the event loop for a moment, so that writing is under way when the stop comes.
    QTest::qWait(20);
    net->setRun(0, false);
    QCOMPARE(x->state(), QAbstractSocket::ClosingState);
    QVERIFY(net->channelRunning(0));      // waiting for the close

    // The time-out (its timer's slot, not a wait): aborted, reported off.
    QTimer *timer = net->findChild<QTimer *>(QStringLiteral("stopTimer0"));
    QVERIFY(timer && timer->isActive());
    // The interval is compared with the constant and the timeout is then invoked, so the length is
    // checked without waiting for it.
    QCOMPARE(timer->interval(), TNetXcmpConn::StopTimeoutMs);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(x->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!net->channelRunning(0));
    QCOMPARE(sts.last().at(1).value<TNetSts_Enum>(), NetSts_Off);

    // "On" works again at once.
    net->setRun(0, true);
    QTRY_COMPARE_WITH_TIMEOUT(peer->connections(), 2, NetWaitMs);
    // x was taken before the first start. That it connects again shows the engine uses the same
    // socket after the abort and does not replace it.
    QTRY_COMPARE_WITH_TIMEOUT(x->state(), QAbstractSocket::ConnectedState, NetWaitMs);
    QVERIFY(net->channelRunning(0));
}

void TestNetXcmp::peerClosesThenRetriesAndStops()
{
    // The peer closes two connections and keeps the third, which takes two retries. The numbers
    // below follow from that: three opened, two closed, two retry lines.
    peer->closeFirst = 2;
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    QSignalSpy sts(net, &TThreadNet::setSts);
    net->setRun(0, true);
    PASS_RETRY_WAIT(1);
    PASS_RETRY_WAIT(2);
    QTRY_VERIFY_WITH_TIMEOUT(peer->current() != nullptr, NetWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    QCOMPARE(peer->connections(), 3);
    QVERIFY(net->channelRunning(0));
    QCOMPARE(net->channel(0).retries, quint8(2));
    QCOMPARE(net->channel(0).counters[0], 3u);
    QCOMPARE(log.filter(QStringLiteral("Повторная попытка установить ТСР соединение: ")).size(), 2);
    QCOMPARE(log.filter(QStringLiteral("Закрыто соединение службы XCMP 127.0.0.1[")).size(), 2);
    QCOMPARE(log.filter(QStringLiteral("Открыто соединение c контроллером, служба XCMP 127.0.0.1[")).size(), 3);

    // The operator stops it: a graceful close, then the channel is off.
    net->setRun(0, false);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::UnconnectedState,
                              NetWaitMs);
    QVERIFY(!net->channelRunning(0));
    QCOMPARE(sts.last().at(1).value<TNetSts_Enum>(), NetSts_Off);

    // A peer that closes while the channel runs brings a retry, not a stop.
    net->setRun(0, true);
    QTRY_COMPARE_WITH_TIMEOUT(peer->connections(), 4, NetWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(peer->current() != nullptr, NetWaitMs);
    peer->closeCurrent();
    // The wait is that of a first retry: stopping and starting has set the count back from 2 to 0.
    PASS_RETRY_WAIT(1);
    QTRY_COMPARE_WITH_TIMEOUT(peer->connections(), 5, NetWaitMs);
    QVERIFY(net->channelRunning(0));
    net->setRun(0, false);
    QTRY_VERIFY_WITH_TIMEOUT(!net->channelRunning(0), NetWaitMs);
}

void TestNetXcmp::setRunIsIdempotentAndResetsRetries()
{
    peer->closeFirst = 1;
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    net->setRun(0, true);
    PASS_RETRY_WAIT(1);
    QTRY_VERIFY_WITH_TIMEOUT(peer->current() != nullptr, NetWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    QCOMPARE(net->channel(0).retries, quint8(1));
    const int lines = log.size();
    net->setRun(0, true);
    // Switching on a running channel gives the retries back but does nothing else: no log line, no
    // new connection, and the present one stays up.
    QCOMPARE(net->channel(0).retries, quint8(0));
    QCOMPARE(log.size(), lines);
    QCOMPARE(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(peer->connections(), 2);

    net->setRun(0, false);
    QTRY_VERIFY_WITH_TIMEOUT(!net->channelRunning(0), NetWaitMs);
    const int after = log.size();
    // Made after the stop is complete, so a status seen here could come only from the repeated
    // "off".
    QSignalSpy sts(net, &TThreadNet::setSts);
    net->setRun(0, false);
    QCOMPARE(log.size(), after);
    QCOMPARE(sts.count(), 0);
}

void TestNetXcmp::setCfgDisabledKeepsChannelRunning()
{
    startConnected();
    QSignalSpy cfgSpy(net, &TThreadNet::stsCfg);
    // The name has eleven characters, one more than is kept, so the reported one ends without its
    // last letter.
    TTermNetCfg off = TNetTestSetup::cfg(peer->port(), QStringLiteral("Десять_букв"));
    off.flags &= quint16(~TTermNetCfg_Enabled);
    net->setCfg(0, off);
    QCOMPARE(cfgSpy.count(), 1);
    QCOMPARE(cfgSpy.at(0).at(0).value<uchar>(), uchar(0));
    QCOMPARE(cfgSpy.at(0).at(1).toBool(), false);
    QCOMPARE(cfgSpy.at(0).at(2).toString(), QStringLiteral("Десять_бук")); // 10 units kept
    // Disabling a channel in the configuration does not stop it; that takes setRun. The change is
    // still reported through stsCfg.
    QVERIFY(net->channelRunning(0));
    QCOMPARE(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState);
}

void TestNetXcmp::automaticLocalParameters()
{
    TTermNetCfg c = TNetTestSetup::cfg(peer->port());
    // Port 1 marks the configured values. In automatic mode they must be ignored, so the sockets
    // below have to show ports above 1024 that the system chose.
    c.localTcpPort = 1;
    for (quint16 &p : c.localUdpPort)
        p = 1; // never bindable without privileges: must not be used
    net->setCfg(0, c);
    net->setRun(0, true);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    const TNetChannel &ch = net->channel(0);
    QCOMPARE(ch.xcmpSocket->localAddress(), QHostAddress(QHostAddress::LocalHost));
    QVERIFY(ch.xcmpSocket->localPort() > 1024);
    for (QUdpSocket *u : ch.svcSocket) {
        QCOMPARE(u->state(), QAbstractSocket::BoundState);
        QCOMPARE(u->localAddress(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(u->localPort() > 1024);
    }
    QVERIFY(log.filter(QStringLiteral("Ошибка")).isEmpty());
}

void TestNetXcmp::automaticAddressNeverWaitsForTheLookup()
{
    // An address of this host besides loopback, for the lookup to answer.
    quint32 own = 0;
    // Takes the first IPv4 address that is not loopback. Zero means none was found, and the test
    // is skipped, as the answer could not be told from the loopback fallback.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (!own && a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            own = a.toIPv4Address();
    if (!own)
        QSKIP("this host has no IPv4 address besides loopback");
    // The lookup of the host's own name takes 3 s (a timer here, reached
    // through its slot); the interfaces offer loopback only.
    int lookups = 0;
    TNetLocalHost::Answer answer;
    QTimer dns;
    dns.setSingleShot(true);
    dns.setInterval(3000);
    // The lambda refers to the variable answer, which is filled when the engine asks for the
    // lookup. The timeout may therefore be invoked only after setRun(0) has asked.
    connect(&dns, &QTimer::timeout, this, [&] { answer({own}); });
    TNetLocalHost::setLookup(
        [&](const TNetLocalHost::Answer &a) {
            ++lookups;
            answer = a;
            dns.start();
        },
        {TNetTestSetup::loopback()});
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    net->setCfg(1, TNetTestSetup::cfg(peer->port()));
    net->setRun(0, true);
    // Returned with the lookup still on its way, the channel started and
    // bound as the interfaces say (loopback only: any address).
    QVERIFY(dns.isActive());
    QVERIFY(net->channelRunning(0));
    // Channel 0 was bound before the answer came, so it listens on any address. Waiting for the
    // lookup would have held up the start by three seconds.
    for (QUdpSocket *u : net->channel(0).svcSocket) {
        QCOMPARE(u->state(), QAbstractSocket::BoundState);
        QCOMPARE(u->localAddress(), QHostAddress(QHostAddress::AnyIPv4));
    }
    QVERIFY(QMetaObject::invokeMethod(&dns, "timeout"));   // 3 s later
    net->setRun(1, true);
    // Channel 1 starts after the answer and is bound to the looked-up address, though the
    // interface list offers loopback only.
    for (QUdpSocket *u : net->channel(1).svcSocket) {
        QCOMPARE(u->state(), QAbstractSocket::BoundState);
        QCOMPARE(u->localAddress(), QHostAddress(own));
    }
    QCOMPARE(net->channel(1).xcmpSocket->localAddress(), QHostAddress(own));
    QCOMPARE(lookups, 1);   // asked once, the answer kept
}

void TestNetXcmp::manualLocalParameters()
{
    // Free ports: taken from the system, then released for the engine.
    quint16 ports[6];
    {
        // All six sockets are open at the same time, so the system cannot hand out one UDP port
        // twice. They close at the end of the block, which frees the ports before the engine binds
        // them.
        QTcpSocket t;
        QUdpSocket u[5];
        QVERIFY(t.bind(QHostAddress(QHostAddress::LocalHost), 0));
        ports[0] = t.localPort();
        for (int s = 0; s < 5; ++s) {
            QVERIFY(u[s].bind(QHostAddress(QHostAddress::LocalHost), 0));
            ports[s + 1] = u[s].localPort();
        }
    }
    TTermNetCfg c = TNetTestSetup::cfg(peer->port());
    // With automatic mode off the engine has to use exactly the configured ports, one for TCP and
    // five for the services.
    c.flags &= quint16(~TTermNetCfg_AutoLocal);
    c.localTcpPort = ports[0];
    for (int s = 0; s < 5; ++s)
        c.localUdpPort[s] = ports[s + 1];
    net->setCfg(0, c);
    net->setRun(0, true);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
    const TNetChannel &ch = net->channel(0);
    QCOMPARE(ch.xcmpSocket->localPort(), ports[0]);
    for (int s = 0; s < 5; ++s)
        QCOMPARE(ch.svcSocket[s]->localPort(), ports[s + 1]);
    // No line says a port was taken, so the matching numbers above are not the result of a
    // fallback.
    QVERIFY(log.filter(QStringLiteral("занят")).isEmpty());
}

void TestNetXcmp::takenLocalPortIsSaid()
{
    // AUDIO and ARS configured on one free port: ARS gets one the system chooses.
    quint16 port;
    {
        QUdpSocket u;
        QVERIFY(u.bind(QHostAddress(QHostAddress::LocalHost), 0));
        port = u.localPort();
    }
    TTermNetCfg c = TNetTestSetup::cfg(peer->port());
    c.flags &= quint16(~TTermNetCfg_AutoLocal);
    // Zero leaves the choice to the system. With the other ports at zero, the only clash is the
    // one made below between services 0 and 1.
    c.localTcpPort = 0;
    for (quint16 &p : c.localUdpPort)
        p = 0;
    c.localUdpPort[0] = port;
    c.localUdpPort[1] = port;
    net->setCfg(0, c);
    net->setRun(0, true);
    const TNetChannel &ch = net->channel(0);
    // Service 0 is bound first and gets the port. Service 1 finds it in use, and instead of
    // failing it is bound to another one.
    QCOMPARE(ch.svcSocket[0]->localPort(), port);
    QCOMPARE(ch.svcSocket[1]->state(), QAbstractSocket::BoundState);
    const quint16 bound = ch.svcSocket[1]->localPort();
    QVERIFY(bound != 0 && bound != port);
    // Exactly one line, naming both the wanted and the actual port. The operator's channel numbers
    // start at 1, so channel 0 appears as 1.
    QCOMPARE(log.filter(QStringLiteral("занят")),
             QStringList(QStringLiteral("Канал 1, служба ARS: локальный порт %1 занят, используется порт %2")
                             .arg(port).arg(bound)));
}

// The terminal dock's connections, made by signature as the dock makes them.
class TDockSignals : public QObject
{
    Q_OBJECT
public:
    // Counts status reports, so the test can tell that a signal really passed through the
    // connection.
    int sts = 0;
signals:
    void netRun(quint8, bool);
    void audRun(quint8, bool);
    void audPtt(quint8, bool);
    void rtpDst(quint8, TNetRtpTarget);
    void setNetCfg(uchar, TTermNetCfg);
    void reqReport(uchar);
    void rstReport(uchar);
    void runTrc(quint8, bool);
public slots:
    // The empty slots exist for their signatures, as connect looks them up by text.
    void stsCfg(quint8, bool, QString) {}
    void stsNet(quint8, TNetSts_Enum) { ++sts; }
    void srcRtp(quint8, TNetRtpTarget) {}
    void errNet(quint8, qint8) {}
    void setTrc(quint8, QByteArray) {}
    void log(QString) {}
};

void TestNetXcmp::dockConnectsBySignature()
{
    TDockSignals dock;
    // SIGNAL and SLOT are matched at run time, so a renamed slot or changed argument still
    // compiles and shows only as a false return. The signal says quint8 and the slot uchar, two
    // names of one type, and Qt has to accept the pair.
    QVERIFY(connect(&dock, SIGNAL(netRun(quint8,bool)), net, SLOT(setRun(uchar,bool))));
    QVERIFY(connect(&dock, SIGNAL(audRun(quint8,bool)), net, SLOT(audRun(uchar,bool))));
    QVERIFY(connect(&dock, SIGNAL(audPtt(quint8,bool)), net, SLOT(audPtt(uchar,bool))));
    QVERIFY(connect(net, SIGNAL(stsCfg(quint8,bool,QString)), &dock, SLOT(stsCfg(quint8,bool,QString))));
    QVERIFY(connect(net, SIGNAL(setSts(quint8,TNetSts_Enum)), &dock, SLOT(stsNet(quint8,TNetSts_Enum))));
    QVERIFY(connect(net, SIGNAL(errHost(quint8,qint8)), &dock, SLOT(errNet(quint8,qint8))));
    QVERIFY(connect(&dock, SIGNAL(rtpDst(quint8,TNetRtpTarget)), net, SLOT(rtpDst(uchar,TNetRtpTarget))));
    QVERIFY(connect(net, SIGNAL(rtpSrc(quint8,TNetRtpTarget)), &dock, SLOT(srcRtp(quint8,TNetRtpTarget))));
    // The main window, the report window and the trace views.
    QVERIFY(connect(&dock, SIGNAL(setNetCfg(uchar,TTermNetCfg)), net, SLOT(setCfg(uchar,TTermNetCfg))));
    QVERIFY(connect(&dock, SIGNAL(reqReport(uchar)), net, SLOT(reqRep(uchar))));
    QVERIFY(connect(&dock, SIGNAL(rstReport(uchar)), net, SLOT(rstRep(uchar))));
    QVERIFY(connect(&dock, SIGNAL(runTrc(quint8,bool)), net, SLOT(runTrcNet(uchar,bool))));
    QVERIFY(connect(&dock, SIGNAL(runTrc(quint8,bool)), net, SLOT(runTrcRad(uchar,bool))));
    for (const char *sig : {SIGNAL(xcmpTrc(quint8,QByteArray)), SIGNAL(appTrc(quint8,QByteArray)),
                            SIGNAL(audTrc(quint8,QByteArray))})
        QVERIFY(connect(net, sig, &dock, SLOT(setTrc(quint8,QByteArray))));
    QVERIFY(connect(net, SIGNAL(mes(QString)), &dock, SLOT(log(QString))));
    net->setCfg(0, TNetTestSetup::cfg(peer->port()));
    emit dock.netRun(0, true);
    // One report for "on" and a second for "off". The first is awaited before the stop, so the two
    // cannot be mixed up.
    QTRY_COMPARE_WITH_TIMEOUT(dock.sts, 1, NetWaitMs);
    emit dock.netRun(0, false);
    QTRY_COMPARE_WITH_TIMEOUT(dock.sts, 2, NetWaitMs);
}

// The numbers 8, 200 and 255 name no channel. The calls must return before they touch channel
// data, without a configuration signal or a log line.
void TestNetXcmp::badChannelNumbersAreIgnored()
{
    QSignalSpy cfgSpy(net, &TThreadNet::stsCfg);
    net->setCfg(8, TNetTestSetup::cfg(peer->port()));
    net->setRun(200, true);
    net->reqRep(8);
    net->rstRep(255);
    QCOMPARE(cfgSpy.count(), 0);
    QVERIFY(log.isEmpty());
}

QTEST_MAIN(TestNetXcmp)
#include "tst_netxcmp.moc"
