// The MAC/switch, codec and PHY editors: hexadecimal fields, defaults at
// level 0, fill and store, the PHY mode controls and the PHY live test.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <memory>

#include "controller/registers/TRegHex.h"
#include "controller/registers/WCodec.h"
#include "controller/registers/WMac.h"
#include "controller/registers/WPhy.h"
#include "link/TDevFileHdr.h"
#include "support/TLinkRig.h"

namespace {

using Words = QVector<quint16>;

// Edition 1 gives a default NT header and 0 a default LT one. With -1 the header stays unattached,
// which is how a test opens an editor without one.
struct THeader
{
    explicit THeader(int edition)
    {
        if (edition >= 0) {
            hdr.attach(bytes);
            hdr.setDefault(edition == 1);
        }
    }
    // The header is attached to this buffer, so both live in one object and end together.
    quint8 bytes[28] = {};
    TDevFileHdr hdr;
};

// Takes the words in the byte order of the host: on a little-endian machine the bytes 0B 0A give
// 0x0A0B. The array must have an even length, as w holds size / 2 words while the copy takes all
// the bytes.
Words wordsOf(const QByteArray &b)
{
    Words w(b.size() / 2);
    std::memcpy(w.data(), b.constData(), size_t(b.size()));
    return w;
}

// The words must be separated by exactly one space. A second space would give an empty piece,
// which toUInt reads as 0 and which would shift the words after it. For the same reason a list
// split over two literals ends its first part with a space.
Words hexWords(const char *text)
{
    Words w;
    for (const QByteArray &s : QByteArray(text).split(' '))
        w << quint16(s.toUInt(nullptr, 16));
    return w;
}

// Twenty words with the register in the high byte and the value in the low byte: word 6, 051E, is
// register 0x05 with value 0x1E. The registers do not rise with the index, as word 3 belongs to
// 0x65.
const char *CodecDefaults = "0000 0180 0200 6500 6600 0420 051E 0600 0B01 0391 070A 08C0 0940 0CD0 25C0 2616 2880 "
                            "2A4A 2B00 2C00";
// Sixteen pairs of register code and value. Entry n has its code in word 2n and its value in word
// 2n + 1, so entry 2 is 0009 with F801 and sits in words 4 and 5.
const char *PhyNt = "000B 0000 000A 0004 0009 F801 0012 0020 0011 010B 00AE 0001 0001 0000 0001 0000 0001 0000 "
                    "0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 0001 0000";
// Same pairs for the LT edition. Entry 12, 30F6 with 009F, is the P1CR word that the mode controls
// change.
const char *PhyLt = "C084 4000 C070 016E C080 0000 3086 4800 C09C 0004 C08C 03E8 C074 7CE0 3076 001F 3082 00B0 "
                    "C0B0 0500 30B2 0300 C0B4 0400 30F6 009F C0F8 8000 3092 FFFF C090 A800";

// A radio button without text is pressed on its indicator.
QPoint indicator(QWidget *b) { return QPoint(6, b->height() / 2); }

// The non-const data() detaches the array first. A copy of the block taken before this call
// therefore keeps the old contents when an editor writes through the pointer. A copy taken
// afterwards would share the buffer the editor writes to.
quint8 *bytes(QByteArray &b) { return reinterpret_cast<quint8 *>(b.data()); }

} // namespace

class TestHexEditors : public QObject
{
    Q_OBJECT

private slots:
    void hexRoutine_data();
    void hexRoutine();
    void hexFields_data();
    void hexFields();
    void levelZero_data();
    void levelZero();

    void macResetAndClose();
    void macLowerCase();
    void macTestSendsNothing();
    void macConn();
    void codecSave();
    void codecForeignRegisters();
    void codecResetAndFocus();

    void phyPages_data();
    void phyPages();
    void phyTypedValueReplaced();
    void phyNtLinkMode();
    void phyMdi();
    void phyLtForm();
    void phyPboOutOfRange();
    void phyLiveTest_data();
    void phyLiveTest();
    void phyLinkDown();

private:
    // Declared before the link, which gets its address: members are built in this order and
    // destroyed in reverse. This link is never connected; tests that need real traffic build a
    // TLinkRig.
    TDevFifoBank bank;
    TDevThread link{&bank};
};

// ---- Hexadecimal fields ----

void TestHexEditors::hexRoutine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("0A0B") << "0A0B" << 0x0A0B;
    QTest::newRow("ffff") << "ffff" << 0xFFFF;
    QTest::newRow("12") << "12" << 0x0012;
    // A blank inside the text is dropped and the digits close up, giving 0x012A and not 0x102A.
    QTest::newRow("1 2A") << "1 2A" << 0x012A;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("9") << "9" << 0x09;
    QTest::newRow("aBcD") << "aBcD" << 0xABCD;
}

void TestHexEditors::hexRoutine()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(int(TRegHex::read(text)), value);
    // The second argument is the number of digits: the text is padded with zeros to that width and
    // uses capital letters.
    QCOMPARE(TRegHex::show(0x00AB, 4), QStringLiteral("00AB"));
    QCOMPARE(TRegHex::show(0x0A, 2), QStringLiteral("0A"));
    QCOMPARE(TRegHex::show(0xFFFF, 4), QStringLiteral("FFFF"));
}

void TestHexEditors::hexFields_data()
{
    // The same routine behind every editor's masked fields.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // The editors whose fields take four digits. Codec fields take two, so they get rows of their
    // own below.
    const QStringList four{"mac", "phy"};
    for (const QString &e : four) {
        QTest::addRow("%s 0A0B", qPrintable(e)) << e << "0A0B" << 0x0A0B;
        QTest::addRow("%s ffff", qPrintable(e)) << e << "ffff" << 0xFFFF;
        QTest::addRow("%s 12", qPrintable(e)) << e << "12" << 0x0012;
        QTest::addRow("%s 1 2A", qPrintable(e)) << e << "1 2A" << 0x012A;
        QTest::addRow("%s empty", qPrintable(e)) << e << "" << 0;
    }
    QTest::newRow("codec 9") << "codec" << "9" << 0x09;
    QTest::newRow("codec ab") << "codec" << "ab" << 0xAB;
    QTest::newRow("codec empty") << "codec" << "" << 0;
}

void TestHexEditors::hexFields()
{
    QFETCH(QString, editor);
    QFETCH(QString, text);
    QFETCH(int, value);
    THeader h(1);
    // Sized for the largest block, the 32 words of the PHY editor; the MAC editor uses 24 bytes of
    // it and the codec editor 40.
    QByteArray block(64, '\0');
    quint16 stored = 0;
    if (editor == QLatin1String("mac")) {
        WMac w(&link, &h.hdr, bytes(block), 1, false);
        w.field[3]->setText(text);
        w.Save();
        stored = wordsOf(block).at(3);
    } else if (editor == QLatin1String("phy")) {
        WPhy w(&link, &h.hdr, bytes(block), 10, false);
        // D[n] edits the value of entry n, which is word 2n + 1: D[7] is read back from word 15.
        w.D[7]->setText(text);
        w.Save();
        stored = wordsOf(block).at(15);
    } else {
        WCodec w(bytes(block), 1);
        w.field[4]->setText(text);   // word 6, register 0x05
        w.Save();
        stored = wordsOf(block).at(6);
        // Save puts the register into the high byte even though the block started as zeros. The
        // byte is checked here and then masked off, so that the common comparison below sees the
        // value alone.
        QCOMPARE(stored >> 8, 0x05);
        stored &= 0xFF;
    }
    QCOMPARE(int(stored), value);
}

// ---- Level 0 ----

void TestHexEditors::levelZero_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("words");
    // Twelve words: the MAC defaults are zero in both editions.
    const char *zeros = "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000";
    QTest::newRow("mac NT") << "mac" << 1 << zeros;
    QTest::newRow("mac LT") << "mac" << 0 << zeros;
    QTest::newRow("codec") << "codec" << 1 << CodecDefaults;
    QTest::newRow("phy NT") << "phy" << 1 << PhyNt;
    QTest::newRow("phy LT") << "phy" << 0 << PhyLt;
    QTest::newRow("phy, no header") << "phy" << -1 << PhyLt;
}

void TestHexEditors::levelZero()
{
    QFETCH(QString, editor);
    QFETCH(int, edition);
    QFETCH(QString, words);
    THeader h(edition);
    const Words want = hexWords(words.toLatin1());
    // Catches a mistyped table row before its length is used to size the block below.
    QCOMPARE(want.size(), editor == QLatin1String("phy") ? 32 : editor == QLatin1String("mac") ? 12 : 20);
    // Filled with a pattern that is no default, so a word the constructor failed to write would
    // show, even where the expected value is 0.
    QByteArray block(2 * want.size(), char(0xAA));
    QWidget *w = nullptr;
    if (editor == QLatin1String("mac"))
        w = new WMac(&link, &h.hdr, bytes(block), 0, false);
    else if (editor == QLatin1String("phy"))
        w = new WPhy(&link, &h.hdr, bytes(block), 0, false);
    else
        w = new WCodec(bytes(block), 0);
    // Turns null if the editor deletes itself, which lets the check below run without touching a
    // dead object.
    QPointer<QWidget> guard(w);
    QCOMPARE(wordsOf(block), want);
    // Closed, never shown, not connected: a link report changes nothing.
    emit link.conn(true);
    // Carries out any pending deleteLater now. Without this an editor that had scheduled its own
    // deletion would still look alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    QVERIFY(!w->isVisible());
    if (auto *b = w->findChild<QPushButton *>(QStringLiteral("bTest")))
        QVERIFY(!b->isEnabled());
    // The editor has no parent and did not delete itself, so the test owns it.
    delete w;
}

// ---- MAC ----

void TestHexEditors::macResetAndClose()
{
    THeader h(0);
    // Two words chosen to show the byte order and the capital letters, then ten words of 0x1111 to
    // fill the 24 bytes.
    QByteArray block = QByteArray::fromHex("0B0AFFFF");
    block.append(QByteArray(20, char(0x11)));
    const QByteArray original = block;
    WMac w(&link, &h.hdr, bytes(block), 1, false);
    QCOMPARE(w.objectName(), QStringLiteral("MacClass"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Transmitter"));
    QCOMPARE(w.size(), QSize(400, 350));
    QCOMPARE(w.field[0]->objectName(), QStringLiteral("FFR_0"));
    QCOMPARE(w.field[11]->objectName(), QStringLiteral("RTP_1"));
    QCOMPARE(w.field[0]->inputMask(), QStringLiteral("HHHH"));   // blank: the default space
    QCOMPARE(w.field[0]->text(), QStringLiteral("0A0B"));
    QCOMPARE(w.field[1]->text(), QStringLiteral("FFFF"));
    QSignalSpy closes(&w, &WMac::reqClose);
    // Reset changes the fields only. The block is compared after Close, which proves that neither
    // button wrote to it.
    w.frame.bReset->click();
    QCOMPARE(w.field[1]->text(), QStringLiteral("0000"));
    w.frame.bClose->click();
    QCOMPARE(block, original);
    // The second argument of reqClose tells whether the block was stored: false from Close, true
    // from Save.
    QCOMPARE(closes.at(0).at(1).toBool(), false);
    // The editor object is still there after Close and its fields still hold the zeros from Reset,
    // so Save now writes 24 zero bytes.
    w.frame.bSave->click();
    QCOMPARE(block, QByteArray(24, '\0'));
    QCOMPARE(closes.at(1).at(1).toBool(), true);
}

void TestHexEditors::macLowerCase()
{
    THeader h(1);
    QByteArray block(24, '\0');
    {
        // The first editor is gone before the second one opens, so the text can reach the second
        // only through the block.
        WMac w(&link, &h.hdr, bytes(block), 1, false);
        w.field[5]->setText(QStringLiteral("beef"));
        w.Save();
    }
    QCOMPARE(wordsOf(block).at(5), quint16(0xBEEF));
    WMac again(&link, &h.hdr, bytes(block), 1, false);
    QCOMPARE(again.field[5]->text(), QStringLiteral("BEEF"));
}

void TestHexEditors::macTestSendsNothing()
{
    TLinkRig rig;
    QVERIFY(rig.connect());
    THeader h(1);
    QByteArray block(24, '\0');
    // The last argument is the link state at opening. With true the test button is enabled from
    // the start, with no report needed.
    WMac w(&rig.link, &h.hdr, bytes(block), 1, true);
    // Drops the commands exchanged while connecting, so the count below covers the editor alone.
    rig.ctl.clearLog();
    w.frame.bTest->click();
    QVERIFY(w.frame.bTest->isChecked());
    w.field[2]->setText(QStringLiteral("1234"));
    QVERIFY(!w.timer->isActive());   // no control marks a change
    w.TestSet(0);
    QVERIFY(w.timer->isActive());
    QCOMPARE(w.timer->interval(), 250);
    // Called directly instead of waiting out the 250 ms. It stops the timer and takes the field
    // texts into the private copy.
    w.TestStt();
    QVERIFY(!w.timer->isActive());
    QCOMPARE(w.privateCopy()[2], quint16(0x1234));   // taken into the copy only
    // A command still on its way would be missed by the count, so the link has to be idle first.
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.ctl.commands().size(), 0);
    QCOMPARE(block, QByteArray(24, '\0'));
}

void TestHexEditors::macConn()
{
    THeader h(1);
    QByteArray block(24, '\0');
    WMac w(&link, &h.hdr, bytes(block), 1, false);
    QVERIFY(!w.frame.bTest->isEnabled());
    w.Conn(true);
    QVERIFY(w.frame.bTest->isEnabled());
    w.frame.bTest->click();
    // Starts the timer, so that the next report has a running one to stop.
    w.TestSet(0);
    w.Conn(true);   // any report pops the button up
    QVERIFY(!w.frame.bTest->isChecked());
    QVERIFY(!w.timer->isActive());
    w.frame.bTest->click();
    // A report of a lost link does both: it pops the button up and disables it.
    w.Conn(false);
    QVERIFY(!w.frame.bTest->isChecked());
    QVERIFY(!w.frame.bTest->isEnabled());
}

// ---- Codec ----

void TestHexEditors::codecSave()
{
    QByteArray block(40, char(0xAA));
    // Opening at level 0 writes the defaults into the block in the constructor, so the editor can
    // be deleted at once. Other tests use the same step to get a default block.
    delete new WCodec(bytes(block), 0);
    WCodec w(bytes(block), 1);
    QCOMPARE(w.objectName(), QStringLiteral("CodecClass"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Codec"));
    QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("bTest")));
    QCOMPARE(w.field[0]->objectName(), QStringLiteral("Rate"));
    QCOMPARE(w.field[17]->objectName(), QStringLiteral("DacR"));
    QCOMPARE(w.field[0]->inputMask(), QStringLiteral("HH"));
    w.Save();
    Words want = hexWords(CodecDefaults);
    // The default 0180 loses its value here because Save builds the word from its register and 0.
    // Word 0 is 0000 either way.
    want[1] = 0x0100;   // words 0 and 1 have no field: value 0
    QCOMPARE(wordsOf(block), want);
}

void TestHexEditors::codecForeignRegisters()
{
    // High bytes all zero: shown as they are, replaced on Save, kept by Quit.
    QByteArray block(40, '\0');
    // Sets the low byte of each word on a little-endian host, so word k holds k with register 0.
    for (int k = 0; k < 20; ++k)
        block[2 * k] = char(k);
    const QByteArray original = block;
    WCodec w(bytes(block), 1);
    // Field n belongs to word n + 2, so field 0 shows word 2 and field 17 shows word 19, which is
    // 0x13.
    QCOMPARE(w.field[0]->text(), QStringLiteral("02"));
    QCOMPARE(w.field[17]->text(), QStringLiteral("13"));
    w.Quit();
    QCOMPARE(block, original);
    w.Save();
    const Words saved = wordsOf(block);
    // The value survives while the register is replaced: word 3 goes in as 0x0003 and comes out as
    // 0x6503. Words 0 and 1 have no field and get the value 0.
    for (int k = 0; k < 20; ++k) {
        QCOMPARE(int(saved.at(k) >> 8), int(WCodec::registerOf(k)));
        QCOMPARE(int(saved.at(k) & 0xFF), k < 2 ? 0 : k);
    }
}

void TestHexEditors::codecResetAndFocus()
{
    QByteArray block(40, '\0');
    const QByteArray original = block;
    WCodec w(bytes(block), 1);
    w.frame.bReset->click();
    // These are the low bytes of the default words 0391 and 0420. The high byte is not shown in
    // the field.
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("Pll"))->text(), QStringLiteral("91"));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("Pll_J"))->text(), QStringLiteral("20"));
    QCOMPARE(block, original);
    // Left column down, right column down, then the buttons.
    auto next = [](QWidget *from) {
        // The focus chain also holds widgets that Tab does not stop at, such as labels, so those
        // are skipped. The chain is a ring, and the loop ends at the latest when it is back at a
        // starting widget that takes Tab.
        QWidget *n = from->nextInFocusChain();
        while (!(n->focusPolicy() & Qt::TabFocus))
            n = n->nextInFocusChain();
        return n;
    };
    QCOMPARE(next(w.findChild<QLineEdit *>(QStringLiteral("Path"))),
             static_cast<QWidget *>(w.findChild<QLineEdit *>(QStringLiteral("SrlA"))));
    QCOMPARE(next(w.field[17]), static_cast<QWidget *>(w.frame.bReset));
}

// ---- PHY ----

void TestHexEditors::phyPages_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("registers");
    // The register page is offered at levels 4 and 10 only; the other levels get the mode page
    // alone.
    for (int level = 1; level <= 10; ++level)
        QTest::addRow("level %d", level) << level << (level == 4 || level == 10);
}

void TestHexEditors::phyPages()
{
    QFETCH(int, level);
    QFETCH(bool, registers);
    THeader h(1);
    QByteArray block(64, '\0');
    WPhy w(&link, &h.hdr, bytes(block), level, false);
    QCOMPARE(w.objectName(), QStringLiteral("PhyClass"));
    QCOMPARE(w.tabs->count(), registers ? 2 : 1);
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("Режимы"));
    QCOMPARE(w.tabs->currentWidget(), w.tab0);
    QCOMPARE(w.name[2]->text(), QStringLiteral("SWSCR1"));
    // The removed page's fields are still saved, with the edition's codes.
    w.D[6]->setText(QStringLiteral("7777"));
    w.Save();
    const Words saved = wordsOf(block);
    // Entry 6 has its value in word 13 and its code in word 12. The block started as zeros, so the
    // codes found here were put in by the editor.
    QCOMPARE(saved.at(13), quint16(0x7777));
    QCOMPARE(saved.at(12), quint16(0x0001));
    QCOMPARE(saved.at(4), quint16(0x0009));
}

void TestHexEditors::phyTypedValueReplaced()
{
    THeader h(1);
    QByteArray block(64, '\0');
    delete new WPhy(&link, &h.hdr, bytes(block), 0, false);
    WPhy w(&link, &h.hdr, bytes(block), 10, false);
    // Typed text stays in the field until Test or Save takes it. The mode change redraws the
    // fields from the private copy, so 1234 gives way to the stored 0004, and clearing
    // auto-negotiation, bit 13, turns F801 into D801.
    w.D[1]->setText(QStringLiteral("1234"));
    w.chkAN->setChecked(false);   // a mode change shows the block again
    QCOMPARE(w.D[1]->text(), QStringLiteral("0004"));
    QCOMPARE(w.D[2]->text(), QStringLiteral("D801"));
}

void TestHexEditors::phyNtLinkMode()
{
    THeader h(1);
    QByteArray block(64, '\0');
    delete new WPhy(&link, &h.hdr, bytes(block), 0, false);
    WPhy w(&link, &h.hdr, bytes(block), 10, false);
    // The mouse clicks below go to a position inside a radio button, so the form has to be laid
    // out first.
    w.show();
    QVERIFY(w.An[3]->isChecked());
    QCOMPARE(w.sAn[2]->text(), QStringLiteral("10Base-T или 100Base-Tx, Half-Duplex"));
    w.chkAN->setChecked(false);
    QCOMPARE(w.sAn[2]->text(), QStringLiteral("100Base-Tx, Half-Duplex"));
    QTest::mouseClick(w.An[2], Qt::LeftButton, {}, indicator(w.An[2]));
    const quint16 swscr1 = w.privateCopy().value(TDevPhyCfg::NtSwscr1);
    // Mode 2 sets bit 12 and clears bit 11, which takes the word from D801 to D001.
    QVERIFY(swscr1 & (1u << 12));
    QVERIFY(!(swscr1 & (1u << 11)));
    QVERIFY(w.An[2]->isChecked());
    QCOMPARE(w.sAn[2]->text(), QStringLiteral("100Base-Tx, Half-Duplex"));
    // Auto-negotiation changes the captions but not the chosen mode: button 2 stays checked and
    // only its text differs.
    w.chkAN->setChecked(true);
    QVERIFY(w.An[2]->isChecked());
    QCOMPARE(w.sAn[2]->text(), QStringLiteral("10Base-T или 100Base-Tx, Half-Duplex"));
    QCOMPARE(w.sAn[3]->text(), QStringLiteral("10Base-T или 100Base-TX, Half или Full-Duplex"));
    // The TX power selector: index = value.
    QCOMPARE(w.Pbo->count(), 5);
    QCOMPARE(w.Pbo->itemText(0), QStringLiteral("150 м"));
    QCOMPARE(w.Pbo->currentIndex(), 1);
    // A choice goes straight into the private copy and into the register field, without Test or
    // Save.
    w.Pbo->setCurrentIndex(4);
    QCOMPARE(w.privateCopy().pbo(), quint16(4));
    QCOMPARE(w.D[5]->text(), QStringLiteral("0004"));
}

void TestHexEditors::phyMdi()
{
    THeader h(1);
    QByteArray block(64, '\0');
    delete new WPhy(&link, &h.hdr, bytes(block), 0, false);
    WPhy w(&link, &h.hdr, bytes(block), 10, false);
    QVERIFY(w.chkMDI->isChecked());
    QVERIFY(!w.modeMDI->isEnabled());
    w.chkMDI->setChecked(false);
    QVERIFY(w.modeMDI->isEnabled());
    w.modeMDI->setChecked(true);
    // Switching sets bits 5 and 6 together, from 0x0000 to 0x0060.
    QCOMPARE(w.privateCopy().value(TDevPhyCfg::NtSwscr3), quint16(0x0060));
    w.chkMDI->setChecked(true);
    QVERIFY(!w.modeMDI->isEnabled());
    QVERIFY(w.modeMDI->isChecked());   // still shown, bits kept
    QCOMPARE(w.privateCopy().value(TDevPhyCfg::NtSwscr3), quint16(0x0060));
    // Only bit 5 typed and taken by Test: the next redisplay sets both.
    w.modeMDI->setChecked(false);
    w.D[0]->setText(QStringLiteral("0020"));
    // Takes the typed 0020 into the private copy, link or no link. The mode change after it only
    // redraws from that copy, so without this call the typed text would be lost.
    w.Test();
    w.chkAN->setChecked(false);
    QCOMPARE(w.privateCopy().value(TDevPhyCfg::NtSwscr3), quint16(0x0060));
}

void TestHexEditors::phyLtForm()
{
    THeader h(0);
    QByteArray block(64, '\0');
    delete new WPhy(&link, &h.hdr, bytes(block), 0, false);
    WPhy w(&link, &h.hdr, bytes(block), 4, false);
    // The LT form has no TX power selector, so both the label and the box are hidden.
    QVERIFY(w.sPbo->isHidden());
    QVERIFY(w.Pbo->isHidden());
    QCOMPARE(w.name[12]->text(), QStringLiteral("P1CR"));
    QVERIFY(w.chkMDI->isChecked());
    QVERIFY(w.chkAN->isChecked());
    QVERIFY(w.An[3]->isChecked());
    // Nibble 0x7 reads as mode 3 and stays until a mode is chosen.
    w.D[12]->setText(QStringLiteral("0097"));
    w.Test();
    // Bit 10 set means that automatic MDI is off, so 0x0097 becomes 0x0497. The odd nibble 0x7 is
    // not rewritten by this control.
    w.chkMDI->setChecked(false);
    QVERIFY(w.An[3]->isChecked());
    QCOMPARE(w.privateCopy().value(TDevPhyCfg::LtP1cr), quint16(0x0497));
    w.show();
    QTest::mouseClick(w.An[1], Qt::LeftButton, {}, indicator(w.An[1]));
    // Choosing mode 1 replaces the low nibble with 0xC and leaves the rest: 0x0497 becomes 0x049C.
    QCOMPARE(w.privateCopy().value(TDevPhyCfg::LtP1cr), quint16(0x049C));
}

void TestHexEditors::phyPboOutOfRange()
{
    // A PBO value without an item leaves the selector empty and is kept.
    THeader h(1);
    QByteArray block(64, '\0');
    delete new WPhy(&link, &h.hdr, bytes(block), 0, false);
    WPhy w(&link, &h.hdr, bytes(block), 10, false);
    // The selector has five items for the values 0 to 4, so 7 matches none of them.
    w.D[5]->setText(QStringLiteral("0007"));
    w.Test();
    w.chkAN->setChecked(false);
    QCOMPARE(w.Pbo->currentIndex(), -1);
    QCOMPARE(w.D[5]->text(), QStringLiteral("0007"));
    w.Save();
    QCOMPARE(wordsOf(block).at(11), quint16(7));
    // Loaded so, too.
    WPhy again(&link, &h.hdr, bytes(block), 1, false);
    QCOMPARE(again.Pbo->currentIndex(), -1);
    // Default brings back the power value 1, which has an item again.
    again.Default();
    QCOMPARE(again.Pbo->currentIndex(), 1);
}

void TestHexEditors::phyLiveTest_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<QString>("words");
    QTest::newRow("NT") << true << PhyNt;
    QTest::newRow("LT") << false << PhyLt;
}

void TestHexEditors::phyLiveTest()
{
    QFETCH(bool, nt);
    QFETCH(QString, words);
    TLinkRig rig(nt ? TSimController::Personality::Nt : TSimController::Personality::Lt);
    QVERIFY(rig.connect());
    THeader h(nt ? 1 : 0);
    QByteArray block(64, '\0');
    delete new WPhy(&rig.link, &h.hdr, bytes(block), 0, false);
    const QByteArray image = block;
    WPhy w(&rig.link, &h.hdr, bytes(block), 1, true);
    QVERIFY(w.frame.bTest->isEnabled());
    // Unlike the MAC test button this one does not stay down: each click sends the whole block
    // once, so two clicks give two commands.
    QVERIFY(!w.frame.bTest->isCheckable());
    rig.ctl.clearLog();
    w.frame.bTest->click();
    w.frame.bTest->click();
    QVERIFY(rig.probe.waitIdle());
    QByteArray wire;
    // The device gets the high byte of each word first, whereas the block in memory has the byte
    // order of the host.
    for (quint16 v : hexWords(words.toLatin1()))
        wire.append(char(v >> 8)).append(char(v & 0xFF));
    const QList<TSimCommand> cmds = rig.ctl.commands();
    QCOMPARE(cmds.size(), 2);
    for (const TSimCommand &c : cmds) {
        QCOMPARE(c.Id, quint16(2));
        QCOMPARE(c.Op, quint8(0));
        QCOMPARE(c.Ch, quint8(0));
        QCOMPARE(c.WdS, quint16(64));
        QCOMPARE(c.RdS, quint16(0));
        QCOMPARE(c.data.toHex(' '), wire.toHex(' '));
    }
    // The start of the block spelled out byte by byte, so a mistake in the conversion above cannot
    // hide one in the editor.
    if (nt)
        QCOMPARE(cmds.at(0).data.left(12).toHex(' ').toUpper(), QByteArray("00 0B 00 00 00 0A 00 04 00 09 F8 01"));
    // The test sends the private copy; the block itself changes on Save only.
    QCOMPARE(block, image);
    QVERIFY(w.isVisible() == false);
}

void TestHexEditors::phyLinkDown()
{
    TLinkRig rig;
    QVERIFY(rig.connect());
    THeader h(1);
    QByteArray block(64, '\0');
    WPhy w(&rig.link, &h.hdr, bytes(block), 1, true);
    QVERIFY(w.frame.bTest->isEnabled());
    TSimUsb::bus().unplug(&rig.ctl);
    rig.link.testPhy(0, 0, w.privateCopy().w, 64);   // fails: the link goes down
    QVERIFY(rig.probe.waitIdle());
    // The report comes from the link thread through the event loop, so the check is repeated until
    // it arrives.
    QTRY_VERIFY(!w.frame.bTest->isEnabled());
    // Nothing is plugged in again: the button follows the reported state alone.
    w.Conn(true);
    QVERIFY(w.frame.bTest->isEnabled());
}

QTEST_MAIN(TestHexEditors)
#include "tst_hexeditors.moc"
