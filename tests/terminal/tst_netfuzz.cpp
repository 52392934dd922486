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

QTEST_APPLESS_MAIN(TestNetFuzz)
#include "tst_netfuzz.moc"
