/*
 * Checks the link's checksum and byte-order helpers against fixed values, with no device involved.
 * Qt Test runs checkValues and tableEntries once per row of the slot with the same name plus
 * _data, while the three swap tests work on small local buffers.
 */
#include <QtTest>

#include "link/ByteOrder.h"
#include "link/TCrc16.h"

class TestCrc16 : public QObject
{
    Q_OBJECT
private slots:
    void checkValues_data();
    void checkValues();
    void tableEntries_data();
    void tableEntries();
    void swapBytes16OddLength();
    void swapBytes16InPlace();
    void swapHalves32();
};

void TestCrc16::checkValues_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint16>("crc");
    QTest::addColumn<quint16>("ccitt");
    // 0xC8B4 is the CRC-16/USB check value 0xB4C8 with its bytes swapped; 0x31C3 is the
    // CRC-16/XMODEM check value, not swapped.
    QTest::newRow("123456789") << QByteArray("123456789") << quint16(0xC8B4) << quint16(0x31C3);
    QTest::newRow("abc") << QByteArray("abc") << quint16(0xB6A8) << quint16(0x9DD6);
    QTest::newRow("empty") << QByteArray() << quint16(0) << quint16(0);
}

void TestCrc16::checkValues()
{
    QFETCH(QByteArray, data);
    QFETCH(quint16, crc);
    QFETCH(quint16, ccitt);
    const TCrc16 t;
    const auto *p = reinterpret_cast<const quint8 *>(data.constData());
    QCOMPARE(t.crc16(p, unsigned(data.size())), crc);
    QCOMPARE(crc16Ccitt(p, unsigned(data.size())), ccitt);
}

void TestCrc16::tableEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<quint16>("entry");
    QTest::newRow("0x00") << 0x00 << quint16(0x0000);
    QTest::newRow("0x80") << 0x80 << quint16(0x01A0);
    QTest::newRow("0x40") << 0x40 << quint16(0x01F0);
    // CRC-16/ARC table entry 0xFF is 0x4040; stored byte-swapped.
    QTest::newRow("0xFF") << 0xFF << quint16(0x4040);
    // The usual entry is 0xC0C1, so this row shows the byte swap, which 0x4040 cannot.
    QTest::newRow("0x01") << 0x01 << quint16(0xC1C0);
}

void TestCrc16::tableEntries()
{
    QFETCH(int, index);
    QFETCH(quint16, entry);
    QCOMPARE(TCrc16().entry(quint8(index)), entry);
}

void TestCrc16::swapBytes16OddLength()
{
    const quint8 src[5] = {1, 2, 3, 4, 5};
    quint8 dst[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    swapBytes16(src, dst, 5);
    // The odd last byte has no partner and is not copied, so the filler 0xEE stays.
    const quint8 want[5] = {2, 1, 4, 3, 0xEE};
    QVERIFY(memcmp(dst, want, 5) == 0);
}

void TestCrc16::swapBytes16InPlace()
{
    quint8 buf[5] = {1, 2, 3, 4, 5};
    swapBytes16(buf, buf, 5);
    // In place, both bytes of a pair must be read before either is overwritten.
    const quint8 want[5] = {2, 1, 4, 3, 5};
    QVERIFY(memcmp(buf, want, 5) == 0);
}

void TestCrc16::swapHalves32()
{
    // The count is in 32-bit words, so 1 must leave the second word alone. The :: is needed
    // because the slot of the same name hides the global function.
    quint32 w[2] = {0x11112222u, 0xAAAA0001u};
    ::swapHalves32(w, 1);
    QCOMPARE(w[0], 0x22221111u);
    QCOMPARE(w[1], 0xAAAA0001u);
}

QTEST_APPLESS_MAIN(TestCrc16)
#include "tst_crc16.moc"
