#include <QtTest>

#include <QRandomGenerator>

#include "support/TPanelFuzzTarget.h"

static void initResources() { Q_INIT_RESOURCE(k516); }

namespace {
const int Runs = 300; // a fixed seed and count, so a failure repeats
const int MaxRecords = 40;

QByteArray record(int kind, const QByteArray &bytes)
{
    return QByteArray(1, char(kind)) + char(bytes.size()) + bytes;
}

// Records of every kind, mostly structured, a few raw, short bodies mostly.
QByteArray randomInput(QRandomGenerator &rng)
{
    QByteArray in;
    for (int r = rng.bounded(1, MaxRecords); r > 0; --r) {
        int kind = rng.bounded(11);
        if (rng.bounded(6) == 0)
            kind |= 0x80;
        const int len = rng.bounded(4) == 0 ? rng.bounded(256) : rng.bounded(24);
        QByteArray b(len, '\0');
        for (char &c : b)
            c = char(rng.bounded(256));
        in += record(kind, b);
    }
    return in;
}
} // namespace

// Runs the panels' fuzz target body over seeds and random inputs; a broken
// invariant or a Qt warning aborts the test.
class TestPanelFuzz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initResources(); }
    void seeds_data();
    void seeds();
    void randomInputs();
};

void TestPanelFuzz::seeds_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("open and close only") << QByteArray();
    QTest::newRow("lone kind byte") << QByteArray(1, '\x05');
    // Faces of every panel, a text with colours and icons, indicators.
    QTest::newRow("faces, text, indicators")
        << record(5, QByteArray::fromHex("04")) + record(5, QByteArray::fromHex("00"))
               + record(1, QByteArray::fromHex("02" "80" "b3" "c8" "80" "d2" "41" "a1" "42" "f0"))
               + record(3, QByteArray::fromHex("03" "0401" "000000000000" "0b03" "0000000000" "0e06" "000000000000"));
    QTest::newRow("ready bit off and on") << record(6, QByteArray::fromHex("0200")) + record(6, QByteArray::fromHex("0201"));
    QTest::newRow("short maker broadcast") << record(6, QByteArray::fromHex("8003"));
    // Faces, PTT pressed on every panel, then the faces rebuilt.
    QTest::newRow("PTT held across a rebuild")
        << record(5, QByteArray::fromHex("00")) + record(5, QByteArray::fromHex("04"))
               + record(9, QByteArray::fromHex("020f")) + record(5, QByteArray::fromHex("04"));
    QTest::newRow("time passes") << record(3, QByteArray::fromHex("01" "0401" "0100000a08")) + record(8, QByteArray());
}

void TestPanelFuzz::seeds()
{
    QFETCH(QByteArray, input);
    fuzzPanelXcmp(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

void TestPanelFuzz::randomInputs()
{
    QRandomGenerator rng(4810);
    for (int run = 0; run < Runs; ++run) {
        const QByteArray in = randomInput(rng);
        fuzzPanelXcmp(reinterpret_cast<const uint8_t *>(in.constData()), size_t(in.size()));
    }
}

QTEST_MAIN(TestPanelFuzz)
#include "tst_panelfuzz.moc"
