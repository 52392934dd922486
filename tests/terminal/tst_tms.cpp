/*
 * Drives a TTms client through a pair of in-memory FIFOs and checks the exact bytes it sends, the
 * messages it takes from received frames and the frames it refuses. The helpers at the top build
 * frames from the inside out: pduOf makes the length-prefixed PDU, frameOf puts address and two
 * zero bytes before it, withCrc puts the CRC in front. Most tests are data-driven, and each
 * creates its own TmsFixture, so no queue or FIFO content passes from one to the next. Nothing
 * here spins an event loop, so the tests rely on a fed frame being handled before feed returns.
 */
#include <QtTest>

#include "TFifoProbe.h"
#include "link/ByteOrder.h"
#include "link/TCrc16.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TTms.h"

using TFifoProbe::drain;

namespace {
const int Channel = 5;
const int TmsService = 2;
const quint32 Sender = 0xC000024Du; // 192.0.2.77

// fromHex skips characters that are not hex digits, so the spaces that group fields in the
// expected strings have no effect.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray be16(int v)
{
    QByteArray b(2, '\0');
    putBe16(reinterpret_cast<quint8 *>(b.data()), quint16(v));
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    putBe32(reinterpret_cast<quint8 *>(b.data()), v);
    return b;
}

// Low byte first unless asked otherwise, which is the order the client sends: U+0414 becomes 14
// 04. The big-endian form is needed only for text behind a feff mark.
QByteArray utf16(const QString &s, bool bigEndian = false)
{
    QByteArray b;
    for (QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        b.append(bigEndian ? hi : lo);
        b.append(bigEndian ? lo : hi);
    }
    return b;
}

quint16 ccitt(const QByteArray &b)
{
    return crc16Ccitt(reinterpret_cast<const quint8 *>(b.constData()), unsigned(b.size()));
}

// CRC of the bytes, then the bytes.
QByteArray withCrc(const QByteArray &rest) { return be16(ccitt(rest)) + rest; }

// The two zero bytes lie between address and PDU, so L sits at offset 8 of the whole frame. The
// CRC covers everything after itself, address included.
QByteArray frameOf(quint32 address, const QByteArray &pdu)
{
    return withCrc(be32(address) + hex("0000") + pdu);
}

// A PDU whose L counts the header, the further header bytes and the rest.
QByteArray pduOf(int h0, const QByteArray &further, const QByteArray &rest)
{
    // L does not count its own two bytes. For h0 0x80, no further header and the rest 05, after is
    // 80 00 05 and the PDU is 00 03 80 00 05. The count of further header bytes must fit in one
    // byte.
    const QByteArray after = char(h0) + QByteArray(1, char(further.size())) + further + rest;
    return be16(after.size()) + after;
}
}

// One client on the TMS FIFOs of a channel; the engine's side runs them.
class TmsFixture
{
public:
    // Declaration order matters: out and in are fetched from bank and the spies attach to tms, so
    // each must come after what it uses. Destruction runs in reverse, so tms goes before the bank
    // whose FIFOs it was given.
    TTermFifoBank bank;
    TFifo *out = bank.fifo(TTermFifoBank::tx(Channel, TmsService));
    TFifo *in = bank.fifo(TTermFifoBank::rx(Channel, TmsService));
    TTms tms;
    QSignalSpy txt{&tms, &TTms::Txt};
    QSignalSpy ack{&tms, &TTms::Ack};

    TmsFixture()
    {
        in->Run(true);
        tms.init(out, in);
        tms.run(true);
    }
    // A failing QVERIFY returns from feed alone. The calling test is marked as failed but carries
    // on with its next statement.
    void feed(const QByteArray &frame) { QVERIFY(TFifoProbe::feed(in, frame)); }
    QList<QByteArray> sent() { return drain(out); }
};

// Qt Test runs the private slots in declaration order and pairs a slot with the one of the same
// name ending in _data, which supplies its rows. initTestCase and init are hooks, not tests.
class TestTms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sendTxt_data();
    void sendTxt();
    void longText_data();
    void longText();
    void sendFixed_data();
    void sendFixed();
    void stoppedClient();
    void receiveText_data();
    void receiveText();
    void receiveAck_data();
    void receiveAck();
    void dropped_data();
    void dropped();
    void changedByteDropped();
    void frameAtBufferSize();
    void queuesInOrder();
};

void TestTms::initTestCase()
{
    // QSettings built without arguments finds its store by these two names, so they must be set
    // before init first touches it, and they keep the test's values apart from those of other
    // programs.
    QCoreApplication::setOrganizationName("K516 tests");
    QCoreApplication::setApplicationName("tst_tms");
}

void TestTms::init()
{
    // Runs before every test function and every data row, so an address stored by one sendFixed
    // row cannot reach the next.
    QSettings().remove(TTms::FixedPeerKey);
}

void TestTms::sendTxt_data()
{
    QTest::addColumn<int>("seq");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("afterCrc");
    const quint32 doc = 0xC0000201u; // 192.0.2.1
    // L is 8: two header bytes, two sequence bytes and four of text. The sequence number is split
    // over two bytes: the low five bits go with 0x80 into the first, the next two with 0x04 into
    // bits 6 and 5 of the second. So 5 gives 85 04, 37 (1 * 32 + 5) gives 85 24, and 127 gives 9f
    // 64.
    QTest::newRow("seq 5 Hi") << 5 << doc << "Hi" << hex("c0000201 0000 0008 e000 8504 4800 6900");
    QTest::newRow("seq 37") << 37 << doc << "Hi" << hex("c0000201 0000 0008 e000 8524 4800 6900");
    QTest::newRow("empty text") << 5 << doc << "" << hex("c0000201 0000 0004 e000 8504");
    QTest::newRow("seq 127") << 127 << doc << "" << hex("c0000201 0000 0004 e000 9f64");
    QTest::newRow("seq bit 7 dropped") << 0x80 << doc << "" << hex("c0000201 0000 0004 e000 8004");
    QTest::newRow("cyrillic") << 1 << 0x0A000001u << QString::fromUtf8("Да")
                              << hex("0a000001 0000 0008 e000 8104 1404 3004");
    // U+1F600 is the pair D83D DE00 in UTF-16. Each half is sent low byte first, and the halves
    // keep their order.
    QTest::newRow("surrogate pair") << 2 << doc << QString::fromUtf8("\xF0\x9F\x98\x80")
                                    << hex("c0000201 0000 0008 e000 8204 3dd8 00de");
}

void TestTms::sendTxt()
{
    QFETCH(int, seq);
    QFETCH(quint32, address);
    QFETCH(QString, text);
    QFETCH(QByteArray, afterCrc);
    TmsFixture f;
    TTmsTxt msg;
    msg.seq = quint8(seq);
    msg.address = address;
    msg.text = text;
    f.tms.sendTxt(msg);
    const QList<QByteArray> sent = f.sent();
    QCOMPARE(sent.size(), 1);
    // The rows leave out the CRC, which is computed from the expected bytes and compared
    // separately.
    QCOMPARE(sent[0].mid(2), afterCrc);
    QCOMPARE(sent[0].left(2), be16(ccitt(afterCrc)));
}

void TestTms::longText_data()
{
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("sentChars");
    QTest::newRow("260") << 260 << 260;
    QTest::newRow("261 whole") << 261 << 261;
    // 261 characters take 522 bytes, and with the 14 bytes before the text that makes 536, the
    // receive buffer size. One more character would need 538, so the text is cut rather than
    // refused.
    QTest::newRow("262 cut") << 262 << 261;
    QTest::newRow("1000 cut") << 1000 << 261;
}

void TestTms::longText()
{
    QFETCH(int, chars);
    QFETCH(int, sentChars);
    TmsFixture f;
    TTmsTxt msg;
    msg.seq = 9;
    msg.address = Sender;
    // Neighbouring characters differ, so a text cut at the wrong end or shifted by one would not
    // match.
    for (int i = 0; i < chars; ++i)
        msg.text.append(QChar(0x0410 + i % 32));
    f.tms.sendTxt(msg);
    const QList<QByteArray> sent = f.sent();
    QCOMPARE(sent.size(), 1);
    const QByteArray &frame = sent[0];
    // The 14 bytes are CRC 2, address 4, zeros 2, L 2, header 2 and sequence number 2. L counts
    // only the last two of these fields and the text, hence the 4 below.
    QCOMPARE(frame.size(), 14 + 2 * sentChars);
    QCOMPARE(frame.mid(8, 2), be16(2 * sentChars + 4));
    QCOMPARE(frame.mid(14), utf16(msg.text.left(sentChars)));
    QCOMPARE(frame.left(2), be16(ccitt(frame.mid(2))));
}

void TestTms::sendFixed_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<quint32>("address");
    QTest::newRow("default") << QVariant() << 0x0A000001u;
    QTest::newRow("set") << QVariant("192.168.5.9") << 0xC0A80509u;
    QTest::newRow("spaces") << QVariant(" 172.16.0.2 ") << 0xAC100002u;
    QTest::newRow("not an address") << QVariant("radio-peer") << 0x0A000001u;
    QTest::newRow("IPv6") << QVariant("::1") << 0x0A000001u;
    QTest::newRow("empty") << QVariant("") << 0x0A000001u;
    // Zero-padded groups are decimal, as in every dotted address of the
    // terminal, never octal ("010" is 10, not 8).
    QTest::newRow("zero-padded") << QVariant("010.001.002.010") << 0x0A01020Au;
    QTest::newRow("short form refused") << QVariant("10.1") << 0x0A000001u;
}

void TestTms::sendFixed()
{
    QFETCH(QVariant, setting);
    QFETCH(quint32, address);
    // An invalid QVariant stands for a key that was never written, which is different from a
    // stored value that cannot be read as an address.
    if (setting.isValid())
        QSettings().setValue(TTms::FixedPeerKey, setting);
    TmsFixture f;
    f.tms.sendFixed();
    // By the receive rules tested below, d0 has the sequence number bit and the acknowledgement
    // bit set and kind 0; 03 is the sequence number and no text follows.
    QCOMPARE(f.sent(), QList<QByteArray>() << frameOf(address, hex("0003d00003")));
}

void TestTms::stoppedClient()
{
    TmsFixture f;
    f.feed(frameOf(Sender, pduOf(0x80, {}, hex("01") + utf16("..a"))));
    // Stopping throws away the message that was received but not yet taken, although its Txt
    // signal has already been emitted. That is why the count further down is 2 while only "b" can
    // be taken.
    f.tms.run(false);
    TTmsTxt got;
    QVERIFY(!f.tms.takeTxt(&got));

    TTmsTxt msg;
    msg.address = Sender;
    msg.text = "x";
    f.tms.sendTxt(msg);
    f.tms.sendFixed();
    // Received frames still arrive; the acknowledgement asked for is lost.
    f.feed(frameOf(Sender, pduOf(0xC0, {}, hex("02") + utf16("..b"))));
    QCOMPARE(f.txt.count(), 2);
    QVERIFY(f.tms.takeTxt(&got));
    QCOMPARE(got.text, QString("b"));
    // The transmit FIFO is started again before looking, so the check is also made on a running
    // FIFO.
    f.out->Run(true);
    QVERIFY(f.sent().isEmpty());
}

void TestTms::receiveText_data()
{
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("ackPdu");
    const QString da = QString::fromUtf8("..Да");
    // Bit 7 of h0 says a sequence number follows, bit 6 asks for an acknowledgement, and the low
    // four bits are 0 for text. The first two characters after the sequence number are skipped
    // whatever they are, so "ABHi" yields "Hi".
    QTest::newRow("seq 3 ack asked") << pduOf(0xC0, {}, hex("03") + utf16("ABHi")) << 3 << "Hi"
                                     << hex("00039f0003");
    // An acknowledgement uses the short form for numbers below 32 and a second byte from there on:
    // 3 is sent as 03, but 37 as 85 20.
    QTest::newRow("seq 37 ack asked") << pduOf(0xC0, {}, hex("8520") + utf16("..Hi")) << 37 << "Hi"
                                      << hex("00049f008520");
    QTest::newRow("as this client sends") << pduOf(0xE0, {}, hex("8504") + utf16("..Hi")) << 5 << "Hi"
                                          << hex("00039f0005");
    // Only bits 6 and 5 of the second byte count: 9f gives 31, ff gives 3 * 32, together 127.
    QTest::newRow("second byte other bits") << pduOf(0x80, {}, hex("9fff") + utf16("..z")) << 127 << "z"
                                            << QByteArray();
    QTest::newRow("first byte bits 6,5 ignored") << pduOf(0x80, {}, hex("63") + utf16("..z")) << 3
                                                 << "z" << QByteArray();
    QTest::newRow("no seq") << pduOf(0x00, {}, utf16("xyText")) << 0 << "Text" << QByteArray();
    QTest::newRow("no seq ack asked") << pduOf(0x40, {}, utf16("xyT")) << 0 << "T" << hex("00039f0000");
    // The byte order mark is removed first and the two characters are skipped after it. In the
    // other order the mark would count as one of them and a dot would remain.
    QTest::newRow("little-endian mark") << pduOf(0x80, {}, hex("05fffe") + utf16(da)) << 5
                                        << QString::fromUtf8("Да") << QByteArray();
    QTest::newRow("big-endian mark") << pduOf(0x80, {}, hex("05feff") + utf16(da, true)) << 5
                                     << QString::fromUtf8("Да") << QByteArray();
    QTest::newRow("further header skipped") << pduOf(0x80, hex("eeee"), hex("06") + utf16("..ok")) << 6
                                            << "ok" << QByteArray();
    QTest::newRow("odd byte ignored") << pduOf(0x80, {}, hex("05") + utf16("..ok") + "A") << 5 << "ok"
                                      << QByteArray();
    // Too little text to skip two characters still makes a message, with empty text.
    QTest::newRow("one character") << pduOf(0x80, {}, hex("05") + utf16("A")) << 5 << "" << QByteArray();
    QTest::newRow("nothing after seq") << pduOf(0x80, {}, hex("05")) << 5 << "" << QByteArray();
    // L ends the text, so the "zz" inside the frame but behind the PDU is not read.
    QTest::newRow("bytes after the PDU") << pduOf(0x80, {}, hex("07") + utf16("..ab")) + utf16("zz") << 7
                                         << "ab" << QByteArray();
}

void TestTms::receiveText()
{
    QFETCH(QByteArray, pdu);
    QFETCH(int, seq);
    QFETCH(QString, text);
    QFETCH(QByteArray, ackPdu);
    TmsFixture f;
    f.feed(frameOf(Sender, pdu));
    QCOMPARE(f.txt.count(), 1);
    QCOMPARE(f.ack.count(), 0);
    TTmsTxt got;
    QVERIFY(f.tms.takeTxt(&got));
    QCOMPARE(int(got.seq), seq);
    QCOMPARE(got.address, Sender);
    QCOMPARE(got.text, text);
    QVERIFY(!f.tms.takeTxt(&got));
    QList<QByteArray> want;
    if (!ackPdu.isEmpty())
        want << frameOf(Sender, ackPdu);
    QCOMPARE(f.sent(), want);
}

void TestTms::receiveAck_data()
{
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("seq");
    QTest::addColumn<bool>("ok");
    // Kind f is an acknowledgement. Here bit 6 means a negative answer instead of a request: 9f is
    // positive, df negative.
    QTest::newRow("seq 37 positive") << pduOf(0x9F, {}, hex("8520")) << 37 << true;
    QTest::newRow("seq 3 negative") << pduOf(0xDF, {}, hex("03")) << 3 << false;
    QTest::newRow("no seq positive") << pduOf(0x0F, {}, {}) << 0 << true;
    // With bit 7 clear the 05 is not read as a sequence number, so 0 is reported.
    QTest::newRow("no seq negative") << pduOf(0x4F, {}, hex("05")) << 0 << false;
    QTest::newRow("further header") << pduOf(0x9F, hex("aa"), hex("05")) << 5 << true;
    QTest::newRow("as this client sends 37") << hex("00049f008520") << 37 << true;
}

void TestTms::receiveAck()
{
    QFETCH(QByteArray, pdu);
    QFETCH(int, seq);
    QFETCH(bool, ok);
    TmsFixture f;
    f.feed(frameOf(Sender, pdu));
    QCOMPARE(f.ack.count(), 1);
    QCOMPARE(f.txt.count(), 0);
    TTmsAck got;
    QVERIFY(f.tms.takeAck(&got));
    QCOMPARE(int(got.seq), seq);
    QCOMPARE(got.address, Sender);
    QCOMPARE(got.ok, ok);
    QVERIFY(!f.tms.takeAck(&got));
    // An acknowledgement is never answered, even with bit 6 set.
    QVERIFY(f.sent().isEmpty());
}

void TestTms::dropped_data()
{
    QTest::addColumn<QByteArray>("frame");
    const QByteArray head = be32(Sender) + hex("0000");
    const QByteArray good = frameOf(Sender, pduOf(0xC0, {}, hex("03") + utf16("..x")));
    QByteArray badCrc = good;
    badCrc[1] = char(badCrc[1] ^ 0x01);
    QTest::newRow("wrong CRC") << badCrc;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << hex("00");
    QTest::newRow("CRC only") << hex("0000");
    QTest::newRow("no length field") << withCrc(head + hex("00"));
    // L promises 8 bytes but 7 follow. The CRC is right in this and the other withCrc rows, so the
    // length checks alone must refuse them.
    QTest::newRow("L past the frame") << withCrc(head + hex("0008 c000 03") + utf16(".."));
    QTest::newRow("L 0") << withCrc(head + hex("0000"));
    QTest::newRow("L 1") << withCrc(head + hex("0001 c0"));
    // The further header byte is present in the frame, but 2 + 1 exceeds the L of 2.
    QTest::newRow("h1 past L") << withCrc(head + hex("0002 c001 ee"));
    QTest::newRow("h1 past the frame") << withCrc(head + hex("0004 80ff 0505"));
    QTest::newRow("text without its seq") << withCrc(head + hex("0002 c000"));
    QTest::newRow("text without second seq byte") << withCrc(head + hex("0003 c000 85"));
    // The second sequence byte 20 is there, yet L ends after 85. Bounds are taken from L, not from
    // the end of the frame.
    QTest::newRow("seq cut off by L") << withCrc(head + hex("0003 8000 85 20") + utf16("..x"));
    QTest::newRow("seq behind further header") << withCrc(head + hex("0003 8001 ee"));
    QTest::newRow("ack without its seq") << withCrc(head + hex("0002 9f00"));
    QTest::newRow("ack without second seq byte") << withCrc(head + hex("0003 9f00 85"));
    QTest::newRow("kind 1") << frameOf(Sender, pduOf(0x81, {}, hex("03") + utf16("..x")));
    QTest::newRow("kind e") << frameOf(Sender, pduOf(0x0E, {}, utf16("..x")));
    // Longer than the receive buffer: cut by the FIFO, then its CRC fails.
    QTest::newRow("537 bytes") << frameOf(Sender, pduOf(0x00, {}, QByteArray(525, 'a')));
    QTest::newRow("600 bytes") << frameOf(Sender, pduOf(0x00, {}, QByteArray(588, 'a')));
}

void TestTms::dropped()
{
    QFETCH(QByteArray, frame);
    TmsFixture f;
    f.feed(frame);
    QCOMPARE(f.txt.count() + f.ack.count(), 0);
    TTmsTxt t;
    TTmsAck a;
    QVERIFY(!f.tms.takeTxt(&t));
    QVERIFY(!f.tms.takeAck(&a));
    QVERIFY(f.sent().isEmpty());
    // The next good frame is taken.
    f.feed(frameOf(Sender, pduOf(0x0F, {}, {})));
    QCOMPARE(f.ack.count(), 1);
}

void TestTms::changedByteDropped()
{
    TmsFixture f;
    const QByteArray good = frameOf(Sender, pduOf(0xC0, {}, hex("8520") + utf16("..Hi")));
    int fed = 0;
    for (int i = 0; i < good.size(); ++i) {
        // XOR with 1 to 255 gives every other value of the byte. A CRC of 16 bits detects any
        // change confined to one byte, so none of the 22 * 255 = 5610 frames may get through,
        // wherever the change lies.
        for (int x = 1; x < 256; ++x) {
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ x);
            f.feed(bad);
            ++fed;
        }
    }
    QCOMPARE(fed, good.size() * 255);
    QCOMPARE(f.txt.count() + f.ack.count(), 0);
    QVERIFY(f.sent().isEmpty());
    f.feed(good);
    QCOMPARE(f.txt.count(), 1);
    // The acknowledgement goes out on arrival; takeTxt has not been called.
    QCOMPARE(f.sent().size(), 1);
}

void TestTms::frameAtBufferSize()
{
    TmsFixture f;
    // 536 bytes: the largest frame this client sends, and reads.
    const QString text = QString(2, '.') + QString(259, QChar(0x0416));
    const QByteArray frame = frameOf(Sender, pduOf(0x80, {}, hex("8504") + utf16(text)));
    QCOMPARE(frame.size(), int(TTms::RxBufferBytes));
    f.feed(frame);
    TTmsTxt got;
    QVERIFY(f.tms.takeTxt(&got));
    QCOMPARE(got.text, text.mid(2));
}

void TestTms::queuesInOrder()
{
    TmsFixture f;
    // With signals blocked the six frames pile up unannounced. The single Data emitted afterwards
    // must make the client read until the FIFO is empty, not just one frame, and still emit one
    // signal per message.
    f.in->blockSignals(true);
    for (int seq = 1; seq <= 3; ++seq) {
        f.feed(frameOf(Sender + quint32(seq), pduOf(0x80, {}, QByteArray(1, char(seq)) + utf16("..t"))));
        f.feed(frameOf(Sender, pduOf(0x9F, {}, QByteArray(1, char(seq)))));
    }
    f.in->blockSignals(false);
    emit f.in->Data();
    QCOMPARE(f.txt.count(), 3);
    QCOMPARE(f.ack.count(), 3);
    for (int seq = 1; seq <= 3; ++seq) {
        TTmsTxt t;
        TTmsAck a;
        // Texts and acknowledgements arrive interleaved but wait in separate queues, each first
        // in, first out.
        QVERIFY(f.tms.takeTxt(&t));
        QVERIFY(f.tms.takeAck(&a));
        QCOMPARE(int(t.seq), seq);
        QCOMPARE(t.address, Sender + quint32(seq));
        QCOMPARE(int(a.seq), seq);
    }
    TTmsTxt t;
    QVERIFY(!f.tms.takeTxt(&t));
}

// Creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestTms)
#include "tst_tms.moc"
