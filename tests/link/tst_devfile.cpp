/*
 * Tests the device image in memory: its 28-byte header, the payload regions, the conversion to and
 * from flash form, and the identity block with its MAC address. The conversion is checked both
 * ways: configFromImage() puts a CRC before the swapped payload, the bytes are laid over an image
 * from flashCrc on, and imageFromFlash() checks and swaps them back. Buffers are filled with
 * marker bytes first, so that a write outside the intended range shows. The tests share only the
 * application settings, from which macPrefixSetting() removes its key at the end.
 */
#include <QtTest>
#include <cstring>

#include "link/ByteOrder.h"
#include "link/TCrc16.h"
#include "link/TDevBoard.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/TDevFlashForm.h"

class TestDevFile : public QObject
{
    Q_OBJECT
private slots:
    void detachedDefaults();
    void defaultHeader_data();
    void defaultHeader();
    void versionNibbles();
    void regionsTile_data();
    void regionsTile();
    void flashForm_data();
    void flashForm();
    void flashCrcMismatchLeavesPayload();
    void ltReadKeepsTail();
    void mac_data();
    void mac();
    void macPrefixSetting();
    void boardDefaults();
    void textLengthNeverBeyond199();
};

// A header object without a buffer answers from fixed values. Its edition() of 2 differs from both
// LT (0) and NT (1).
void TestDevFile::detachedDefaults()
{
    const TDevFileHdr h;
    QCOMPARE(h.edition(), 2);
    QCOMPARE(h.family(), quint8(4));
    QCOMPARE(h.dspMajor(), quint8(4));
    QCOMPARE(h.dspMinor(), quint8(3));
    QCOMPARE(h.dspBuild(), quint8(0));
    QVERIFY(h.dspDieId() == nullptr);
    QCOMPARE(h.dspChipId(), quint16(0));
    QCOMPARE(h.mcuMajor(), quint8(4));
    QCOMPARE(h.mcuMinor(), quint8(3));
    QCOMPARE(h.mcuBuild(), quint8(0));
    QVERIFY(h.mcuUid() == nullptr);
    TDevFileHdr none;
    none.setDefault(true); // nothing to write to: must not crash
}

void TestDevFile::defaultHeader_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<quint16>("model");
    QTest::newRow("LT") << false << quint16(0x0400);
    QTest::newRow("NT") << true << quint16(0x0401);
}

void TestDevFile::defaultHeader()
{
    QFETCH(bool, nt);
    QFETCH(quint16, model);
    TDevFile img;
    memset(&img, 0xAA, sizeof img);
    TDevFileHdr h(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset);
    h.setDefault(nt);
    QCOMPARE(img.ident.model, model);
    QCOMPARE(h.edition(), nt ? 1 : 0);
    QCOMPARE(h.dspMajor(), quint8(4));
    QCOMPARE(h.dspMinor(), quint8(3));
    QCOMPARE(h.mcuMinor(), quint8(3));
    const quint8 *b = reinterpret_cast<const quint8 *>(&img.ident);
    // The model code is stored low byte first, so NT 0x0401 starts 01 04, and 0x30 packs minor 3
    // with build 0. The list ends at byte 15; the language zeroes the remaining twelve, and
    // memcmp() checks those too.
    const quint8 want[28] = {quint8(nt), 4, 0x30, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 4};
    QVERIFY(memcmp(b, want, 28) == 0);
    // Neighbours are untouched.
    QCOMPARE(reinterpret_cast<const quint8 *>(&img)[11], quint8(0xAA));
    QCOMPARE(img.flashCrc[0], quint8(0xAA));
}

void TestDevFile::versionNibbles()
{
    // One byte holds two numbers, minor in the high nibble and build in the low one: 0x3A reads as
    // 3 and 10. Byte 2 belongs to the DSP, byte 14 to the MCU.
    quint8 hdr[28] = {};
    hdr[2] = 0x3A;
    hdr[14] = 0x52;
    const TDevFileHdr h(hdr);
    QCOMPARE(h.dspMinor(), quint8(3));
    QCOMPARE(h.dspBuild(), quint8(10));
    QCOMPARE(h.mcuMinor(), quint8(5));
    QCOMPARE(h.mcuBuild(), quint8(2));
}

void TestDevFile::regionsTile_data()
{
    QTest::addColumn<bool>("nt");
    QTest::newRow("LT") << false;
    QTest::newRow("NT") << true;
}

void TestDevFile::regionsTile()
{
    // The regions follow each other without gaps up to the payload's end.
    QFETCH(bool, nt);
    const TDevRegion order[] = {
        TDevRegion::RadioPorts, TDevRegion::Codec, TDevRegion::Inputs, TDevRegion::Outputs,
        TDevRegion::Amp, TDevRegion::Recoder, TDevRegion::Encoders, TDevRegion::BackEncoders,
        TDevRegion::Decoders, TDevRegion::NetChannels, TDevRegion::Arp, TDevRegion::Mac,
        TDevRegion::Phy};
    int at = TDevFile_PayloadOffset;
    for (TDevRegion r : order) {
        const TDevRegionInfo info = devRegion(r, nt);
        // A negative offset marks a region this edition lacks. It takes no space, so the expected
        // offset does not move.
        if (info.offset < 0)
            continue;
        QCOMPARE(info.offset, at);
        at += info.size * info.count;
    }
    QCOMPARE(at, int(TDevFile_PayloadOffset + devPayloadLength(nt)));
}

void TestDevFile::flashForm_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("length");
    QTest::newRow("LT") << false << 1212;
    QTest::newRow("NT") << true << 2178;
}

void TestDevFile::flashForm()
{
    QFETCH(bool, nt);
    QFETCH(int, length);
    const TCrc16 crc;
    TDevFile img;
    memset(&img, 0, sizeof img);
    // Neighbouring bytes differ, so a missed swap cannot pass: the first word 01 08 has to appear
    // in flash as 08 01.
    for (unsigned i = 0; i < devPayloadLength(nt); ++i)
        img.payload[i] = quint8(i * 7 + 1);
    const QByteArray flash = TDevFlashForm::configFromImage(img, nt, crc);
    QCOMPARE(flash.size(), length);
    const auto *f = reinterpret_cast<const quint8 *>(flash.constData());
    // Big-endian words after a big-endian CRC over them.
    QCOMPARE(f[2], img.payload[1]);
    QCOMPARE(f[3], img.payload[0]);
    // The CRC covers the bytes in flash order, after the swap, not the payload as it lies in the
    // image.
    QCOMPARE(getBe16(f), crc.crc16(f + 2, devPayloadLength(nt)));

    // Back: the read places the flash bytes at offset 40 (always 2178).
    TDevFile back;
    memset(&back, 0, sizeof back);
    memcpy(back.flashCrc, f, size_t(length));
    QVERIFY(TDevFlashForm::imageFromFlash(back, nt, crc));
    QVERIFY(memcmp(back.payload, img.payload, devPayloadLength(nt)) == 0);
    QCOMPARE(TDevFlashForm::storedFlashCrc(back), getBe16(f));
}

void TestDevFile::flashCrcMismatchLeavesPayload()
{
    const TCrc16 crc;
    TDevFile img;
    memset(&img, 0x11, sizeof img);
    // The first two bytes differ so that a swap would show: if the payload were converted before
    // the CRC was judged, payload[0] would become 0x11.
    img.payload[0] = 0x22;
    QVERIFY(!TDevFlashForm::imageFromFlash(img, true, crc));
    QCOMPARE(img.payload[0], quint8(0x22));
    QCOMPARE(img.payload[1], quint8(0x11));
}

void TestDevFile::ltReadKeepsTail()
{
    // After the LT payload the flash bytes stay as they were read, unswapped.
    const TCrc16 crc;
    TDevFile src;
    memset(&src, 0, sizeof src);
    QByteArray flash = TDevFlashForm::configFromImage(src, false, crc);
    // The LT form has 1212 bytes but a configuration read delivers 2178, so 966 filler bytes
    // follow it.
    flash.append(QByteArray(int(TDevFlash_ConfigReadLength) - flash.size(), '\0'));
    flash[1212] = 0x12;
    flash[1213] = 0x34;
    TDevFile back;
    memcpy(back.flashCrc, flash.constData(), size_t(flash.size()));
    QVERIFY(TDevFlashForm::imageFromFlash(back, false, crc));
    const quint8 *b = reinterpret_cast<const quint8 *>(&back);
    // Flash byte 1212 lands at image byte 40 + 1212 = 1252. A swap running past the LT payload
    // would put 0x34 here.
    QCOMPARE(b[1252], quint8(0x12));
    QCOMPARE(b[1253], quint8(0x34));
}

void TestDevFile::mac_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<bool>("nt");
    QTest::addColumn<quint8>("b4");
    QTest::addColumn<quint8>("b5");
    // The rows fit 2 * serial + 206, plus 1 for NT, high byte first: serial 5 gives 216 = 0x00D8
    // and serial 1000 gives 2206 = 0x089E. LT and NT units with one serial thus get different
    // addresses.
    QTest::newRow("5 LT") << 5 << false << quint8(0x00) << quint8(0xD8);
    QTest::newRow("5 NT") << 5 << true << quint8(0x00) << quint8(0xD9);
    QTest::newRow("1000 LT") << 1000 << false << quint8(0x08) << quint8(0x9E);
    QTest::newRow("1000 NT") << 1000 << true << quint8(0x08) << quint8(0x9F);
}

void TestDevFile::mac()
{
    QFETCH(int, serial);
    QFETCH(bool, nt);
    QFETCH(quint8, b4);
    QFETCH(quint8, b5);
    quint8 mac[6];
    devMacFromSerial(quint16(serial), nt, mac);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(mac), 4), devMacPrefix());
    QCOMPARE(mac[4], b4);
    QCOMPARE(mac[5], b5);
}

void TestDevFile::macPrefixSetting()
{
    // A default-constructed QSettings picks its store by these two names, so they have to be set
    // before s is created.
    QCoreApplication::setOrganizationName(QStringLiteral("OOO ZAR VELT"));
    QCoreApplication::setApplicationName(QStringLiteral("Zaviraru ZO-516R"));
    QSettings s;
    s.setValue(QStringLiteral("macPrefix"), QStringLiteral("00:11:22:33"));
    QCOMPARE(devMacPrefix(), QByteArray::fromHex("00112233"));
    s.setValue(QStringLiteral("macPrefix"), QStringLiteral("zz"));
    // Text that is no valid prefix gives the built-in one, just as a missing key does. The setting
    // has to be read on each call, as a value kept from the first would fail here.
    QCOMPARE(devMacPrefix(), QByteArray::fromHex("024B3516"));
    s.remove(QStringLiteral("macPrefix"));
    QCOMPARE(devMacPrefix(), QByteArray::fromHex("024B3516"));
}

void TestDevFile::boardDefaults()
{
    TDevBoardId b;
    memset(&b, 0x55, sizeof b);
    devBoardSetDefault(b, QDate(2026, 12, 15));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(b.mac), 6), devMacPrefix() + QByteArray(2, '\0'));
    QCOMPARE(b.serial, quint16(0));
    QCOMPARE(b.textLen, quint8(0));
    QCOMPARE(b.year, quint16(2026));
    QCOMPARE(b.month, quint8(12));
    QCOMPARE(b.day, quint8(15));
    QCOMPARE(quint8(b.text[0]), quint8(0x55)); // text bytes are left alone
}

void TestDevFile::textLengthNeverBeyond199()
{
    TDevBoardId b{};
    b.textLen = 255;
    // The length byte can hold 255, but the text has room for 199, so larger values are cut to
    // that.
    QCOMPARE(devBoardTextLength(b), 199u);
    b.textLen = 199;
    QCOMPARE(devBoardTextLength(b), 199u);
    // The text starts at offset 13, and 13 + 199 = 212 is the size of the identity block written
    // to flash.
    QCOMPARE(int(offsetof(TDevBoardId, text)) + 199, 212);
}

QTEST_GUILESS_MAIN(TestDevFile)
#include "tst_devfile.moc"
