/*
 * Checks the message ring of TFifo: what Put accepts, what Get returns, and how running, stopping,
 * clearing and resizing affect stored messages. The ring tests build their own FIFO and start it
 * with Run(true) before the first Put that should succeed. They pass the buffer size to Get in
 * len, which comes back as the message length. The last test calls Put from a second thread and
 * drains in the test thread through the queued Data signal, checking content, order and count.
 */
#include <QtTest>
#include <QThread>
#include <atomic>
#include <random>

#include "link/TDevFifoBank.h"
#include "link/TFifo.h"
#include "link/TTermFifoBank.h"

// Messages of the stress test: 4-byte sequence number, then bytes derived
// from it, so that a torn or misordered message shows.
static QByteArray numbered(quint32 seq, int len)
{
    // The number goes high byte first, and byte i from 4 on is the low byte of seq * 31 + i: seq 1
    // with len 6 gives 0, 0, 0, 1, 35, 36. At a given offset the filler moves by 31 per message,
    // so bytes of a neighbouring message do not pass for it.
    QByteArray m(len, '\0');
    for (int i = 0; i < len; ++i)
        m[i] = char(i < 4 ? (seq >> (8 * (3 - i))) : (seq * 31 + i));
    return m;
}

class TestFifo : public QObject
{
    Q_OBJECT
private slots:
    void capacity_data();
    void capacity();
    void wordLayout();
    void straddle();
    void overLongMessage();
    void emptyMessage();
    void runStopKeepsMessages();
    void clearStopsSilently();
    void resizeDropsWhatItHeld();
    void runEmitsEveryTime();
    void putOnStoppedFifo();
    void dataOnDroppedPut();
    void stateStopped();
    void banks();
    void twoThreadStress();
};

void TestFifo::capacity_data()
{
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<bool>>("stored");
    // 16 words: 1 + 14 = 15 fits, 1 + 15 = 16 does not.
    QTest::newRow("56 fits") << QList<int>{56} << QList<bool>{true};
    QTest::newRow("57 refused") << QList<int>{57} << QList<bool>{false};
    QTest::newRow("60 refused") << QList<int>{60} << QList<bool>{false};
    // 56 bytes use 15 words, and an empty message still needs one. That would fill the last word,
    // which has to stay free, so Put refuses it.
    QTest::newRow("then empty refused") << QList<int>{56, 0} << QList<bool>{true, false};
    // 20 bytes take 1 + 5 = 6 words; 40 bytes would add 11 for a total of 17 and are refused; 8
    // bytes then add 3 for a total of 9. A refused Put must leave the write position where it was.
    QTest::newRow("refusal keeps older") << QList<int>{20, 40, 8} << QList<bool>{true, false, true};
}

void TestFifo::capacity()
{
    QFETCH(QList<int>, lengths);
    QFETCH(QList<bool>, stored);
    TFifo f(64);
    f.Run(true);
    QCOMPARE(f.capacityWords(), 16u);
    QList<int> kept;
    for (int i = 0; i < lengths.size(); ++i) {
        const QByteArray m(lengths[i], char('a' + i));
        QCOMPARE(f.Put(m.constData(), quint16(m.size())), stored[i]);
        if (stored[i])
            kept.append(i);
    }
    for (int i : kept) {
        char buf[64];
        quint16 len = sizeof buf;
        QVERIFY(f.Get(buf, &len));
        QCOMPARE(int(len), lengths[i]);
        QCOMPARE(QByteArray(buf, len), QByteArray(lengths[i], char('a' + i)));
    }
    // All accepted messages are read by now, so a failing Get shows that the refused ones left
    // nothing behind.
    quint16 len = 4;
    char buf[4];
    QVERIFY(!f.Get(buf, &len));
}

void TestFifo::wordLayout()
{
    TFifo f(64);
    f.Run(true);
    const quint8 msg[5] = {1, 2, 3, 4, 5};
    QVERIFY(f.Put(msg, 5));
    QCOMPARE(f.usedWords(), 3u);
    quint8 out[8] = {};
    quint16 len = sizeof out;
    QVERIFY(f.Get(out, &len));
    QCOMPARE(int(len), 5);
    QVERIFY(memcmp(out, msg, 5) == 0);
    QCOMPARE(out[5], quint8(0)); // nothing beyond the message is written
    QCOMPARE(f.usedWords(), 0u);
}

void TestFifo::straddle()
{
    TFifo f(40); // 10 words
    f.Run(true);
    const QByteArray first(20, 'x'); // 6 words
    QVERIFY(f.Put(first.constData(), 20));
    char buf[64];
    quint16 len = sizeof buf;
    QVERIFY(f.Get(buf, &len));
    // The write index is at 6: a 5-word message wraps past the end.
    QByteArray second;
    for (int i = 0; i < 15; ++i)
        second.append(char(0xA0 + i));
    // The message lands in words 6, 7, 8, 9 and 0.
    QVERIFY(f.Put(second.constData(), quint16(second.size())));
    len = sizeof buf;
    QVERIFY(f.Get(buf, &len));
    QCOMPARE(QByteArray(buf, len), second);
}

void TestFifo::overLongMessage()
{
    TFifo f(256);
    f.Run(true);
    const QByteArray longMsg("0123456789ABCDEF");
    const QByteArray next("next");
    QVERIFY(f.Put(longMsg.constData(), quint16(longMsg.size())));
    QVERIFY(f.Put(next.constData(), quint16(next.size())));
    char buf[8];
    memset(buf, '#', sizeof buf);
    quint16 len = 6; // smaller than the buffer: the guard bytes must stay
    // Get cuts the message to 6 bytes and reports 6, not the stored 16, yet it removes all 5 words
    // of it.
    QVERIFY(f.Get(buf, &len));
    QCOMPARE(int(len), 6);
    QCOMPARE(QByteArray(buf, 8), QByteArray("012345##"));
    // The rest of the long message is gone; the next one comes out whole.
    len = sizeof buf;
    QVERIFY(f.Get(buf, &len));
    QCOMPARE(QByteArray(buf, len), next);
    QCOMPARE(f.usedWords(), 0u);
}

void TestFifo::emptyMessage()
{
    TFifo f(64);
    f.Run(true);
    // A null pointer is accepted with length 0. Get later succeeds with length 0, which is not the
    // same as the false it returns on an empty FIFO.
    QVERIFY(f.Put(nullptr, 0));
    QCOMPARE(f.usedWords(), 1u);
    char buf[4];
    quint16 len = sizeof buf;
    QVERIFY(f.Get(buf, &len));
    QCOMPARE(int(len), 0);
}

void TestFifo::runStopKeepsMessages()
{
    TFifo f(64);
    f.Run(true);
    QVERIFY(f.Put("a", 1));
    QVERIFY(f.Put("bc", 2));
    f.Run(false);
    char buf[4];
    quint16 len = 4;
    QVERIFY(!f.Get(buf, &len));
    QCOMPARE(int(len), 4); // untouched
    f.Run(true);
    len = 4;
    QVERIFY(f.Get(buf, &len));
    QCOMPARE(QByteArray(buf, len), QByteArray("a"));
    len = 4;
    QVERIFY(f.Get(buf, &len));
    QCOMPARE(QByteArray(buf, len), QByteArray("bc"));
}

void TestFifo::clearStopsSilently()
{
    TFifo f(64);
    f.Run(true);
    QVERIFY(f.Put("abc", 3));
    QSignalSpy enable(&f, &TFifo::EnableChange);
    f.Clear();
    QVERIFY(!f.IsRun());
    QCOMPARE(enable.count(), 0);
    // Running again separates two causes of a failed Get: the FIFO is no longer stopped, so the
    // read fails because Clear dropped the message.
    f.Run(true);
    char buf[4];
    quint16 len = 4;
    QVERIFY(!f.Get(buf, &len));
}

// A new size empties the FIFO: its messages do not fit the new ring, and a
// read afterwards must not index a ring not yet taken.
void TestFifo::resizeDropsWhatItHeld()
{
    TFifo f(64);
    f.Run(true);
    const quint32 v = 0x01020304;
    QVERIFY(f.Put(&v, 4));
    QVERIFY(f.Put(&v, 4));
    f.SetSize(128);
    quint32 out = 0;
    quint16 len = 4;
    QVERIFY(!f.Get(&out, &len));
    // No new Run is needed, since SetSize leaves the FIFO running.
    QVERIFY(f.Put(&v, 4));
    len = 4;
    QVERIFY(f.Get(&out, &len));
    QCOMPARE(out, v);
    QVERIFY(!f.Get(&out, &len));
}

void TestFifo::runEmitsEveryTime()
{
    TFifo f(64);
    QSignalSpy enable(&f, &TFifo::EnableChange);
    f.Run(true);
    f.Run(true);
    QCOMPARE(enable.count(), 2);
}

void TestFifo::putOnStoppedFifo()
{
    TFifo f(64);
    QSignalSpy data(&f, &TFifo::Data);
    QVERIFY(!f.Put("abc", 3));
    QCOMPARE(data.count(), 0);
    QCOMPARE(f.usedWords(), 0u);
}

void TestFifo::dataOnDroppedPut()
{
    TFifo f(16);
    f.Run(true);
    QSignalSpy data(&f, &TFifo::Data);
    const QByteArray big(40, 'z');
    // 40 bytes need 11 words and this ring has 4. Data is emitted even so, which means a receiver
    // cannot take the signal as proof of a new message and has to check what Get returns.
    QVERIFY(!f.Put(big.constData(), 40));
    QCOMPARE(data.count(), 1);
}

void TestFifo::stateStopped()
{
    TFifo f(64);
    // Both start as true so that State has to write them. A stopped FIFO reports neither flag, so
    // a false empty flag alone does not mean that data is waiting.
    bool full = true, empty = true;
    f.State(&full, &empty);
    QVERIFY(!full && !empty);
    f.Run(true);
    f.State(&full, &empty);
    QVERIFY(!full && empty);
}

void TestFifo::banks()
{
    TDevFifoBank dev;
    QCOMPARE(dev.fifo(0)->capacityWords(), 2048u);
    QCOMPARE(dev.fifo(4)->capacityWords(), 2048u);
    QCOMPARE(dev.fifo(5)->capacityWords(), 512u);
    QCOMPARE(dev.fifo(16)->capacityWords(), 512u);
    QVERIFY(!dev.fifo(3)->IsRun());

    TTermFifoBank term;
    for (int i = 0; i < TTermFifoBank::Count; ++i)
        QCOMPARE(term.fifo(i)->capacityWords(), 4096u);
    // One contiguous array: the TMS FIFOs lie two places after the XCMP ones.
    QCOMPARE(term.fifo(TTermFifoBank::tx(3)) + 2, term.fifo(TTermFifoBank::tx(3, 2)));
    QCOMPARE(term.fifo(TTermFifoBank::rx(7, 2)), term.fifo(95));
    QCOMPARE(TTermFifoBank::audReport(7), 113);
}

void TestFifo::twoThreadStress()
{
    // The link thread puts numbered messages of random lengths; the GUI
    // thread drains on Data(). Delivered messages are whole and in order.
    TFifo fifo(8192);
    fifo.Run(true);
    const quint32 total = 20000;
    // The producer writes done and accepted while the test thread waits, hence the atomics; next,
    // delivered and intact are used in the test thread only.
    std::atomic<bool> done{false};
    std::atomic<quint32> accepted{0};
    quint32 next = 0;
    quint32 delivered = 0;
    bool intact = true;
    QByteArray buf(2048, '\0');

    auto drain = [&]() {
        for (;;) {
            // Get overwrites len, so it is set back to the full buffer size on each pass.
            quint16 len = quint16(buf.size());
            if (!fifo.Get(buf.data(), &len))
                break;
            const quint32 seq = (quint32(quint8(buf[0])) << 24) | (quint32(quint8(buf[1])) << 16)
                              | (quint32(quint8(buf[2])) << 8) | quint8(buf[3]);
            // Gaps are allowed, because refused messages do not arrive; a number below next means
            // a repeat or a wrong order.
            if (seq < next || QByteArray(buf.constData(), len) != numbered(seq, len))
                intact = false;
            next = seq + 1;
            ++delivered;
        }
    };
    // Data is emitted in the producer's thread. The queued connection with this as context runs
    // drain in the test thread, which keeps a single reader.
    connect(&fifo, &TFifo::Data, this, drain, Qt::QueuedConnection);

    QThread *producer = QThread::create([&]() {
        std::mt19937 rnd(516);
        // At least 4 bytes, so that each message holds its whole number, and at most 1500, which
        // fits the 2048-byte buffer.
        std::uniform_int_distribution<int> lens(4, 1500);
        for (quint32 seq = 0; seq < total; ++seq) {
            const QByteArray m = numbered(seq, lens(rnd));
            if (fifo.Put(m.constData(), quint16(m.size())))
                ++accepted;
            if ((seq & 63) == 0)
                QThread::yieldCurrentThread();
        }
        done = true;
    });
    producer->start();
    // The wait runs the event loop, so queued drain calls free space while the producer is still
    // working.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 60000);
    producer->wait();
    delete producer;
    // Delivers the remaining queued drain calls while the locals they capture still exist.
    QCoreApplication::processEvents();
    drain();
    // Every message the FIFO took arrived whole and in order; only those it
    // refused when full are missing.
    QVERIFY(intact);
    QCOMPARE(delivered, accepted.load());
    QVERIFY(delivered > 0);
    QCOMPARE(fifo.usedWords(), 0u);
}

QTEST_GUILESS_MAIN(TestFifo)
#include "tst_fifo.moc"
