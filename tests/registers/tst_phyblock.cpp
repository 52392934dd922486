// The PHY register block on its own: register tables, defaults, the mode
// bit fields of both editions and the live-test payload.
#include <QtTest>

#include "controller/registers/TDevPhyCfg.h"

namespace {

// The two calls together have to give all 32 words, codes and values; defaultBlocks compares them
// one by one.
TDevPhyCfg defaults(bool nt)
{
    TDevPhyCfg c;
    c.setCodes(nt);
    c.setDefaults(nt);
    return c;
}

// QString::number drops leading zeros, so each word is padded to four digits: 0xB becomes 000B.
QString wordsText(const TDevPhyCfg &c)
{
    QStringList out;
    for (quint16 w : c.w)
        out << QString::number(w, 16).rightJustified(4, QLatin1Char('0')).toUpper();
    return out.join(' ');
}

} // namespace

class TestPhyBlock : public QObject
{
    Q_OBJECT

private slots:
    void defaultBlocks_data();
    void defaultBlocks();
    void names();
    void ltCodeRule();
    void ntModes();
    void ltModes();
    void ltOtherNibble();
    void ntMdiSwitch();
    void ltBitsKept();
    void testPayload();
};

void TestPhyBlock::defaultBlocks_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<QString>("words");
    QTest::newRow("NT") << true
                        << "000B 0000 000A 0004 0009 F801 0012 0020 0011 010B 00AE 0001 "
                           "0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 "
                           "0001 0000 0001 0000";
    QTest::newRow("LT") << false
                        << "C084 4000 C070 016E C080 0000 3086 4800 C09C 0004 C08C 03E8 C074 7CE0 3076 001F "
                           "3082 00B0 C0B0 0500 30B2 0300 C0B4 0400 30F6 009F C0F8 8000 3092 FFFF C090 A800";
}

void TestPhyBlock::defaultBlocks()
{
    QFETCH(bool, nt);
    QFETCH(QString, words);
    QCOMPARE(wordsText(defaults(nt)), words);
    // The struct has to match the 64-byte block exactly, 16 entries of two words, so it must not
    // gain a further member or a virtual method.
    QCOMPARE(int(sizeof(TDevPhyCfg)), 64);
}

void TestPhyBlock::names()
{
    QCOMPARE(TDevPhyCfg::name(true, 2), QStringLiteral("SWSCR1"));
    QCOMPARE(TDevPhyCfg::name(true, 5), QStringLiteral("PBO"));
    // From entry 6 on the name counts from zero again: the entry number less 6, up to Rsrv9 for
    // entry 15.
    QCOMPARE(TDevPhyCfg::name(true, 6), QStringLiteral("Rsrv0"));
    QCOMPARE(TDevPhyCfg::name(true, 15), QStringLiteral("Rsrv9"));
    QCOMPARE(TDevPhyCfg::name(false, 12), QStringLiteral("P1CR"));
    QCOMPARE(TDevPhyCfg::name(false, 14), QStringLiteral("mISR"));
}

void TestPhyBlock::ltCodeRule()
{
    // Every LT code: the address in bits 7-0, 0 in bits 11-8, 0xC or 0x3
    // in bits 15-12 by address bit 1.
    for (int n = 0; n < TDevPhyCfg::Entries; ++n) {
        const quint16 code = TDevPhyCfg::tableCode(false, n);
        QCOMPARE(code & 0x0F00, 0);
        QCOMPARE(code >> 12, (code & 0x02) ? 0x3 : 0xC);
        // The address alone is enough to rebuild the code: 0x76 has bit 1 set and gives 0x3076,
        // while 0x84 has it clear and gives 0xC084.
        QCOMPARE(TDevPhyCfg::ltCode(quint8(code & 0xFF)), code);
    }
}

void TestPhyBlock::ntModes()
{
    TDevPhyCfg c = defaults(true);
    QVERIFY(c.autoMdi(true));
    QVERIFY(!c.mdiSwitch(true));
    QVERIFY(c.autoNeg(true));
    QCOMPARE(c.linkMode(true), 3);
    QCOMPARE(c.pbo(), quint16(1));
    c.setLinkMode(true, 0);
    // Mode 0 clears bits 12 and 11 of the default 0xF801.
    QCOMPARE(c.value(TDevPhyCfg::NtSwscr1), quint16(0xE001));
    c.setLinkMode(true, 2);   // whatever the auto-negotiation state
    c.setAutoNeg(true, false);
    // Mode 2 sets bit 12 again, giving 0xF001, and turning auto-negotiation off clears bit 13.
    QCOMPARE(c.value(TDevPhyCfg::NtSwscr1), quint16(0xD001));
    QCOMPARE(c.linkMode(true), 2);
    c.setAutoMdi(true, false);
    // Automatic MDI is bit 14 here, and set means on, the reverse of the LT bit.
    QCOMPARE(c.value(TDevPhyCfg::NtSwscr1), quint16(0x9001));
    QVERIFY(!c.autoMdi(true));
}

void TestPhyBlock::ltModes()
{
    TDevPhyCfg c = defaults(false);
    QVERIFY(c.autoMdi(false));
    QVERIFY(!c.mdiSwitch(false));
    QVERIFY(c.autoNeg(false));
    QCOMPARE(c.linkMode(false), 3);
    c.setLinkMode(false, 1);
    QCOMPARE(c.value(TDevPhyCfg::LtP1cr), quint16(0x009C));
    c.setAutoNeg(false, false);
    QCOMPARE(c.value(TDevPhyCfg::LtP1cr), quint16(0x001C));
    // The mode now comes from bits 6-5, which are 0. The nibble 0xC still holds the earlier choice
    // but is no longer read.
    QCOMPARE(c.linkMode(false), 0);
    c.setLinkMode(false, 3);   // off: bits 6-5
    QCOMPARE(c.value(TDevPhyCfg::LtP1cr), quint16(0x007C));
    c.setAutoMdi(false, false);   // bit 10 set means off
    QCOMPARE(c.value(TDevPhyCfg::LtP1cr), quint16(0x047C));
    c.setMdiSwitch(false, true);
    // The MDI switch is bit 9 and adds 0x0200 to 0x047C.
    QCOMPARE(c.value(TDevPhyCfg::LtP1cr), quint16(0x067C));
    QVERIFY(c.mdiSwitch(false));
    QVERIFY(!c.autoMdi(false));
    // Advertisement nibbles by index, an unknown index advertises all.
    c.setAutoNeg(false, true);
    const quint16 nibbles[5] = {0x3, 0xC, 0x5, 0xF, 0xF};
    for (int i = 0; i < 5; ++i) {
        c.setLinkMode(false, i);
        QCOMPARE(c.value(TDevPhyCfg::LtP1cr) & 0x0F, int(nibbles[i]));
    }
}

void TestPhyBlock::ltOtherNibble()
{
    TDevPhyCfg c = defaults(false);
    // The nibble 0x7 is none of those setLinkMode writes, and it reads as mode 3. The MDI calls
    // below clear bits that are already 0, so the word must come back unchanged, nibble included.
    c.setValue(TDevPhyCfg::LtP1cr, 0x0097);
    QCOMPARE(c.linkMode(false), 3);
    c.setAutoMdi(false, true);
    c.setMdiSwitch(false, false);
    QCOMPARE(c.value(TDevPhyCfg::LtP1cr), quint16(0x0097));
}

void TestPhyBlock::ntMdiSwitch()
{
    TDevPhyCfg c = defaults(true);
    // One of the two bits is enough to read as switched, but setting writes both and clearing
    // removes both.
    c.setValue(TDevPhyCfg::NtSwscr3, 0x0020);
    QVERIFY(c.mdiSwitch(true));
    c.setMdiSwitch(true, false);
    QCOMPARE(c.value(TDevPhyCfg::NtSwscr3), quint16(0x0000));
    c.setMdiSwitch(true, true);
    QCOMPARE(c.value(TDevPhyCfg::NtSwscr3), quint16(0x0060));
}

void TestPhyBlock::ltBitsKept()
{
    // Bits 15-11, 8 and 4 of P1CR belong to no control.
    TDevPhyCfg c = defaults(false);
    // Starts with all the uncontrolled bits set, so one lost by any of the four setters would
    // show. The mask 0xF910 leaves out the bits they own: 10 and 9 for MDI, 7 for
    // auto-negotiation, 6-5 and 3-0 for the mode.
    c.setValue(TDevPhyCfg::LtP1cr, 0xF99F);
    c.setAutoMdi(false, true);
    c.setMdiSwitch(false, false);
    c.setAutoNeg(false, false);
    c.setLinkMode(false, 0);
    QCOMPARE(c.value(TDevPhyCfg::LtP1cr) & 0xF910, 0xF910);
}

void TestPhyBlock::testPayload()
{
    const QByteArray p = defaults(true).testPayload();
    // Two leading bytes, zero here, and then the 64 bytes of the block with the high byte of each
    // word first. The first code therefore starts at offset 2, and the last four bytes are entry
    // 15.
    QCOMPARE(p.size(), 66);
    QCOMPARE(p.left(14).toHex(' ').toUpper(), QByteArray("00 00 00 0B 00 00 00 0A 00 04 00 09 F8 01"));
    const QByteArray l = defaults(false).testPayload();
    QCOMPARE(l.mid(2, 4).toHex().toUpper(), QByteArray("C0844000"));
    QCOMPARE(l.right(4).toHex().toUpper(), QByteArray("C090A800"));
}

QTEST_MAIN(TestPhyBlock)
#include "tst_phyblock.moc"
