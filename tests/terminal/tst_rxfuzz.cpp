/*
 * Feeds pseudo-random messages straight into the receive FIFOs of a TXcmp and a TTms client, with
 * no network behind them. Gen supplies the bytes; each test patches in enough of a valid header
 * for the decoders to get past it, drains the decoded records every 64 rounds and checks their
 * limits. The final check on the number of records keeps a run in which everything was rejected
 * from passing.
 */
#include <QtTest>

#include <random>

#include "TFifoProbe.h"
#include "link/ByteOrder.h"
#include "link/TCrc16.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TTms.h"
#include "terminal/engine/TXcmp.h"

// Arbitrary messages through the receive paths of both clients. Run under
// the sanitizers, any read outside a message or a buffer is a failure.
class TestRxFuzz : public QObject
{
    Q_OBJECT
private slots:
    void xcmpRecv();
    void tmsRecv();
};

namespace {
const int Rounds = 40000;
const int TimeLimitMs = 20000; // a slow machine stops early, not late
const quint32 Seed = 0x516A;

class Gen
{
public:
    // The seed is constant, so the sequence is repeatable; adding or removing one draw shifts the
    // messages after it.
    std::mt19937 rng{Seed};
    int below(int n) { return int(rng() % quint32(n)); }
    // Mostly short messages, where the fields end.
    int length(int longest)
    {
        // Picks 0 to 4 give 0 to 16 bytes, 5 to 7 give 0 to 64, and 8 and 9 give 0 to longest. An
        // empty message is possible in all three cases.
        const int pick = below(10);
        return pick < 5 ? below(17) : pick < 8 ? below(65) : below(longest + 1);
    }
    QByteArray bytes(int n)
    {
        QByteArray b(n, '\0');
        for (char &c : b)
            c = char(below(4) == 0 ? 0 : rng());
        return b;
    }
};

// Returns the number of records taken, or -1 for a display text with more characters than half the
// receive buffer's bytes, since each character takes two bytes on the wire.
int drainXcmp(TXcmp &x)
{
    int n = 0;
    TXcmpRtpRec r;
    TXcmpDispRec d;
    TXcmpIndRec i;
    for (; x.takeVelt(&r); ++n) {}
    for (; x.takeDisp(&d); ++n)
        if (d.text.size() > TXcmp::RxBufferBytes / 2)
            return -1;
    for (; x.takeInd(&i); ++n) {}
    return n;
}
}

void TestRxFuzz::xcmpRecv()
{
    static const quint16 heads[] = {0x800E, 0x8401, 0x8402, 0x8415, 0xB401,
                                    0xB402, 0xB415, 0xBFFF, 0x0401, 0x9402};
    TTermFifoBank bank;
    TFifo *in = bank.fifo(TTermFifoBank::rx(0));
    in->Run(true);
    TXcmp x;
    x.init(bank.fifo(TTermFifoBank::tx(0)), in);
    x.run(true);
    Gen g;
    QElapsedTimer clock;
    clock.start();
    int round = 0;
    int taken = 0;
    QSignalSpy models(&x, &TXcmp::chgModel);
    QSignalSpy txCtrl(&x, &TXcmp::chgTxCtrl);
    for (; round < Rounds && clock.elapsed() < TimeLimitMs; ++round) {
        QByteArray m = g.bytes(g.length(1600));
        if (m.size() >= 2 && g.below(4) != 0)
            putBe16(reinterpret_cast<quint8 *>(m.data()), heads[g.below(10)]);
        if (m.size() >= 3 && g.below(2))
            m[2] = char(g.below(2) ? 0 : 4);
        TFifoProbe::feed(in, m);
        if (round % 64 == 0) {
            const int n = drainXcmp(x);
            QVERIFY(n >= 0);
            taken += n;
        }
    }
    taken += drainXcmp(x);
    QVERIFY(taken > 0 && !models.isEmpty() && !txCtrl.isEmpty());
    qInfo("%d messages, %d records, %d models, %d tx changes", round, taken, models.count(),
          txCtrl.count());
}

void TestRxFuzz::tmsRecv()
{
    TTermFifoBank bank;
    TFifo *in = bank.fifo(TTermFifoBank::rx(1, 2));
    TFifo *out = bank.fifo(TTermFifoBank::tx(1, 2));
    in->Run(true);
    TTms t;
    t.init(out, in);
    t.run(true);
    Gen g;
    QElapsedTimer clock;
    clock.start();
    int round = 0;
    int taken = 0;
    for (; round < Rounds && clock.elapsed() < TimeLimitMs; ++round) {
        // The order below matters: L and the head are written first, because the CRC covers
        // everything from byte 2 on.
        QByteArray m = g.bytes(g.length(700));
        auto *p = reinterpret_cast<quint8 *>(m.data());
        // Mostly a plausible L and head, so the decoder gets past them.
        if (m.size() >= 12 && g.below(4) != 0) {
            // L counts the bytes from offset 10 on; this writes one too many, the exact number or
            // one too few. A 12-byte message has 2 such bytes and gets 3, 2 or 1.
            putBe16(p + 8, quint16(m.size() - 10 - g.below(3) + 1));
            static const quint8 h0s[] = {0x00, 0x40, 0x80, 0xC0, 0xE0, 0x0F, 0x4F, 0x9F, 0xDF, 0x81};
            p[10] = h0s[g.below(10)];
            p[11] = quint8(g.below(4));
        }
        // Mostly a correct CRC, as a frame that arrived whole.
        if (m.size() >= 2 && g.below(8) != 0)
            putBe16(p, crc16Ccitt(p + 2, unsigned(m.size() - 2)));
        TFifoProbe::feed(in, m);
        if (round % 64 == 0) {
            TTmsTxt txt;
            TTmsAck ack;
            while (t.takeTxt(&txt)) {
                QVERIFY(txt.text.size() <= TTms::RxBufferBytes / 2);
                ++taken;
            }
            while (t.takeAck(&ack)) {
                QVERIFY(ack.seq < 128);
                ++taken;
            }
            // No engine empties the transmit FIFO here, so what the client wrote in reply is
            // removed by hand.
            TFifoProbe::drain(out);
        }
    }
    QVERIFY(taken > 0);
    qInfo("%d frames, %d records", round, taken);
}

QTEST_GUILESS_MAIN(TestRxFuzz)
#include "tst_rxfuzz.moc"
