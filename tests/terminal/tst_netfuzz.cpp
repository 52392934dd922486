#include <QtTest>

#include <QRandomGenerator>

#include "support/TNetFuzzTargets.h"

namespace {
const int Runs = 4000; // per target: a fixed seed and count, so a failure repeats
const int MaxInput = 3000;

// Random inputs biased towards framing: lengths near the 520-byte limit.
QByteArray randomStream(QRandomGenerator &rng)
{
    QByteArray s;
    s.append(char(rng.bounded(256)));
    const int parts = rng.bounded(1, 8);
    for (int p = 0; p < parts && s.size() < MaxInput; ++p) {
        const int pick = rng.bounded(6);
        const int len = pick == 0 ? 0 : pick == 1 ? 520 : pick == 2 ? 521 : rng.bounded(600);
        s.append(char(len >> 8));
        s.append(char(len & 0xFF));
        const int body = rng.bounded(4) == 0 ? rng.bounded(len + 1) : len; // sometimes cut short
        for (int i = 0; i < body; ++i)
            s.append(char(rng.bounded(256)));
    }
    if (rng.bounded(4) == 0)
        for (int i = rng.bounded(40); i > 0; --i)
            s.append(char(rng.bounded(256)));
    return s;
}
} // namespace

// Runs the fuzz targets' bodies over seeds and random inputs for a bounded
// number of runs; a broken invariant aborts the test.
class TestNetFuzz : public QObject
{
    Q_OBJECT
private slots:
    void xcmpSeeds_data();
    void xcmpSeeds();
    void xcmpRandom();
    void datagramSeeds_data();
    void datagramSeeds();
    void datagramRandom();
};

void TestNetFuzz::xcmpSeeds_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("lone byte") << QByteArray::fromHex("0700");
    QTest::newRow("zero lengths") << QByteArray::fromHex("01000000000000");
    QTest::newRow("max prefix, no body") << QByteArray::fromHex("03ffff");
    QTest::newRow("521 body byte by byte") << (QByteArray::fromHex("000209") + QByteArray(521, 'x'));
}

void TestNetFuzz::xcmpSeeds()
{
    QFETCH(QByteArray, input);
    fuzzNetXcmpStream(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

void TestNetFuzz::xcmpRandom()
{
    QRandomGenerator rng(516);
    for (int run = 0; run < Runs; ++run) {
        const QByteArray in = randomStream(rng);
        fuzzNetXcmpStream(reinterpret_cast<const uint8_t *>(in.constData()), size_t(in.size()));
    }
}

void TestNetFuzz::datagramSeeds_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("zero-length datagrams") << QByteArray(6, '\0');
    // 14 bytes: RTP of AUDIO with its SSRC, payload type 8.
    QTest::newRow("audio") << QByteArray::fromHex("0002" "8008000100000000" "01020300" "aabb");
    // 28 bytes: a receiver report claiming 31 blocks.
    QTest::newRow("rr many blocks") << QByteArray::fromHex("0004" "9fc90006" "01020300") + QByteArray(20, 'b');
    // A sender report whose length field runs past the datagram.
    QTest::newRow("sr long length") << QByteArray::fromHex("0002" "81c8ffff" "01020301" "000000000000");
}

void TestNetFuzz::datagramSeeds()
{
    QFETCH(QByteArray, input);
    fuzzNetDatagrams(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// Datagrams that mostly pass the version and SSRC checks, with random rest.
void TestNetFuzz::datagramRandom()
{
    QRandomGenerator rng(1580);
    for (int run = 0; run < Runs; ++run) {
        QByteArray in;
        for (int d = rng.bounded(1, 6); d > 0; --d) {
            const int units = rng.bounded(0, 40);
            QByteArray g(units * 7, '\0');
            for (char &c : g)
                c = char(rng.bounded(256));
            if (g.size() >= 12) {
                g[0] = char(0x80 | (rng.bounded(4) == 0 ? rng.bounded(32) : 0));
                const int kind = rng.bounded(4);
                if (kind == 0)
                    g[1] = char(200);
                if (kind == 1)
                    g[1] = char(201);
                const int ssrcAt = kind < 2 ? 4 : 8;
                const quint32 ssrc = 0x01020300u + quint32(rng.bounded(4));
                for (int i = 0; i < 4; ++i)
                    g[ssrcAt + i] = char(ssrc >> (24 - 8 * i));
            }
            in.append(char(rng.bounded(2))); // the CRC as given or made to match
            in.append(char(units));
            in.append(g);
        }
        fuzzNetDatagrams(reinterpret_cast<const uint8_t *>(in.constData()), size_t(in.size()));
    }
}

QTEST_MAIN(TestNetFuzz)
#include "tst_netfuzz.moc"
