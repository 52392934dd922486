/*
 * Tests the TXcmp client by the exact bytes it writes to one FIFO and by what it makes of the
 * bytes fed to another. Small builders assemble the PDUs, and XcmpFixture wires a fresh client to
 * both FIFOs and spies on its signals. The high four bits of a PDU's first byte give its type (0
 * request, 8 reply, b broadcast) and the next twelve bits its opcode. Fed bytes are decoded at
 * once, so a test can check the signals straight after feeding and then take the queued records.
 * Taking a record removes it, so the order of those checks matters.
 */
#include <QtTest>

#include <memory>

#include "TFifoProbe.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TXcmp.h"

using TFifoProbe::drain;

namespace {
// Selects both FIFOs of the fixture, so the sending and receiving sides belong to the same
// channel.
const int Channel = 3;

// QByteArray::fromHex skips characters that are not hex digits, so a typing mistake in a literal
// gives other bytes, not an error.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// 16-bit big-endian code units of a text, as the radio sends display lines.
QByteArray utf16be(const QString &s)
{
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
    return b;
}

// Keeps the low 16 bits, high byte first: 500 becomes 01 f4.
QByteArray be16(int v)
{
    QByteArray b;
    b.append(char(v >> 8));
    b.append(char(v));
    return b;
}

// The header is 12 bytes: opcode, result, two zeros, line byte, four zeros and the text length in
// bytes, not characters. "AB" gives length 4 and a PDU of 16 bytes. The line byte counts from 1.
QByteArray displayReply(int lineByte, const QByteArray &text, int result = 0)
{
    return hex("8401") + char(result) + hex("0000") + char(lineByte) + hex("00000000")
        + be16(text.size()) + text;
}

// The broadcast header is 6 bytes and has no result byte, so its line byte stands at offset 2
// where a reply has its result.
QByteArray displayBroadcast(int lineByte, const QByteArray &text)
{
    return hex("b401") + char(lineByte) + char(0) + be16(text.size()) + text;
}

// One 9-byte indicator entry.
QByteArray indEntry(int id, int state, int bits, int pattern, int time, int repeat)
{
    return be16(id) + char(state) + char(bits) + be16(pattern) + be16(time) + char(repeat);
}

// The count and size are written as given and need not match the records, which lets the tests
// announce more, fewer or longer records than follow.
QByteArray indReply(int count, int size, const QByteArray &records)
{
    return hex("8402") + char(0) + char(0) + char(count) + char(size) + char(0) + records;
}

QByteArray indBroadcast(int count, int size, const QByteArray &records)
{
    return hex("b402") + char(count) + char(size) + char(0) + records;
}

// Pads the entries with zeros to 40 bytes, room for five entries of 8 bytes, so the PDU is 44
// bytes long. The entries passed in must not exceed 40 bytes.
QByteArray velt(int kind, int flag, const QByteArray &entries)
{
    QByteArray e = entries;
    e.append(QByteArray(40 - e.size(), '\0'));
    return hex("bfff") + char(kind) + char(flag) + e;
}
}

// One client on the XCMP FIFOs of a channel, with the engine's side of the
// FIFOs running as the network engine runs them.
class XcmpFixture
{
public:
    // Declared first so that it is destroyed last: the FIFO pointers, the client and the spies
    // below all depend on it or on each other in this order.
    TTermFifoBank bank;
    TFifo *out = bank.fifo(TTermFifoBank::tx(Channel));
    TFifo *in = bank.fifo(TTermFifoBank::rx(Channel));
    TXcmp xcmp;
    // The spies are connected before the constructor body calls init and run, so a signal sent
    // while starting would be counted too. Tests that expect a count of 0 therefore also show that
    // starting is silent.
    QSignalSpy velt{&xcmp, &TXcmp::chgVelt};
    QSignalSpy disp{&xcmp, &TXcmp::chgDisp};
    QSignalSpy ind{&xcmp, &TXcmp::chgInd};
    QSignalSpy model{&xcmp, &TXcmp::chgModel};
    QSignalSpy txCtrl{&xcmp, &TXcmp::chgTxCtrl};

    XcmpFixture()
    {
        in->Run(true);
        xcmp.init(out, in);
        xcmp.run(true);
    }
    // On failure QVERIFY by default returns from feed only, not from the calling test, which is
    // marked as failed but goes on.
    void feed(const QByteArray &pdu) { QVERIFY(TFifoProbe::feed(in, pdu)); }
    // Sums the five spies. Comparing it with the count of the one expected signal shows that no
    // other signal was sent along with it.
    int signalCount() const
    {
        return velt.count() + disp.count() + ind.count() + model.count() + txCtrl.count();
    }
    // Counts the waiting records of the three queues by taking them, so the queues are empty
    // afterwards and a second call gives 0.
    int queued()
    {
        int n = 0;
        TXcmpRtpRec r;
        TXcmpDispRec d;
        TXcmpIndRec i;
        while (xcmp.takeVelt(&r))
            ++n;
        while (xcmp.takeDisp(&d))
            ++n;
        while (xcmp.takeInd(&i))
            ++n;
        return n;
    }
};

// QtTest pairs a slot with the one of the same name plus _data, so both must be renamed together.
// Each test function builds its own fixture, and since it runs once per row, no client state
// passes from one row to the next.
class TestXcmp : public QObject
{
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void sendVeltPdu_data();
    void sendVeltPdu();
    void requestsRefusedWhenStopped();
    void runFalseEmptiesState();
    void modelReply_data();
    void modelReply();
    void txCtrl_data();
    void txCtrl();
    void display_data();
    void display();
    void indicators_data();
    void indicators();
    void shortIndicatorRecordReadsZeros();
    void makerBroadcast_data();
    void makerBroadcast();
    void rxVelt_data();
    void rxVelt();
    void veltRoundTrip();
    void truncated_data();
    void truncated();
    void ignored_data();
    void ignored();
    void drainsEveryWaitingMessage();
    void oversizedMessageIsCut();
};

// Stored as int in the "op" column; requests() uses it to choose the method that gets the row's a
// and b.
enum Request { ReqStatus, ReqDisp, ReqInd, ReqTxCtrl, SendPui };

void TestXcmp::requests_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QByteArray>("pdu");
    QTest::newRow("status model") << int(ReqStatus) << 7 << 0 << hex("000e07");
    QTest::newRow("status 0") << int(ReqStatus) << 0 << 0 << hex("000e00");
    // The second argument goes out twice: 1 and 2 give 01 02 02 after the opcode.
    QTest::newRow("display 1,2") << int(ReqDisp) << 1 << 2 << hex("0401010202");
    QTest::newRow("display ff,80") << int(ReqDisp) << 0xFF << 0x80 << hex("0401ff8080");
    QTest::newRow("indicators 1,1") << int(ReqInd) << 1 << 1 << hex("04020101020000ff");
    QTest::newRow("tx control 80,ff") << int(ReqTxCtrl) << 0x80 << 0xFF << hex("041580ff");
    // sendPui goes out with the broadcast type b, not as a request. The 16-bit value follows two
    // zero bytes, then comes the state byte.
    QTest::newRow("pui 0123 pressed") << int(SendPui) << 0x0123 << 1 << hex("b40500000123010003");
    QTest::newRow("pui ptt released") << int(SendPui) << 1 << 0 << hex("b40500000001000003");
    QTest::newRow("pui ffff") << int(SendPui) << 0xFFFF << 1 << hex("b4050000ffff010003");
}

void TestXcmp::requests()
{
    QFETCH(int, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QByteArray, pdu);
    XcmpFixture f;
    switch (op) {
    case ReqStatus: f.xcmp.reqStatus(quint8(a)); break;
    case ReqDisp: f.xcmp.reqDisp(quint8(a), quint8(b)); break;
    case ReqInd: f.xcmp.reqInd(quint8(a), quint8(b)); break;
    case ReqTxCtrl: f.xcmp.reqTxCtrl(quint8(a), quint8(b)); break;
    case SendPui: f.xcmp.sendPui(quint16(a), quint8(b)); break;
    }
    // Comparing the whole list also proves that one call writes exactly one message.
    QCOMPARE(drain(f.out), QList<QByteArray>() << pdu);
}

void TestXcmp::sendVeltPdu_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("byReference");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("flag 1") << 1 << false << hex("bfff0001");
    // Only bit 0 of the flag is sent: 3 goes out as 01 and 2 as 00.
    QTest::newRow("flag 3 keeps bit 0") << 3 << false << hex("bfff0001");
    QTest::newRow("flag 2 keeps bit 0") << 2 << true << hex("bfff0000");
    QTest::newRow("flag 0 by reference") << 0 << true << hex("bfff0000");
}

void TestXcmp::sendVeltPdu()
{
    QFETCH(int, flag);
    QFETCH(bool, byReference);
    QFETCH(QByteArray, head);
    XcmpFixture f;
    TNetRtpTarget t;
    // On the wire the order differs from the struct: 30010 comes first as 75 3a, then a zero byte,
    // 96 as 60, and 1234 as 00 00 04 d2.
    t.entry[0] = {96, 0, 30010, 1234};
    if (byReference)
        f.xcmp.sendVelt(quint8(flag), t);
    else
        f.xcmp.sendVelt(quint8(flag), &t);
    // The 4 head bytes, one entry of 8 bytes and 32 zeros for the unused entries make the full 44
    // bytes.
    const QByteArray want = head + hex("753a0060000004d2") + QByteArray(32, '\0');
    QCOMPARE(drain(f.out), QList<QByteArray>() << want);

    // A null target must send nothing, rather than a PDU with empty entries.
    f.xcmp.sendVelt(1, nullptr);
    QVERIFY(drain(f.out).isEmpty());
}

void TestXcmp::requestsRefusedWhenStopped()
{
    XcmpFixture f;
    f.xcmp.run(false);
    TNetRtpTarget t;
    f.xcmp.reqStatus(7);
    f.xcmp.reqDisp(1, 1);
    f.xcmp.reqInd(1, 1);
    f.xcmp.reqTxCtrl(0x80, 0xFF);
    f.xcmp.sendPui(1, 1);
    f.xcmp.sendVelt(1, &t);
    f.out->Run(true);
    QVERIFY(drain(f.out).isEmpty());
    f.out->Run(false);

    // After a restart only the new request may appear. A request kept back while the client was
    // stopped would show up here as an extra message.
    f.xcmp.run(true);
    f.xcmp.reqStatus(7);
    QCOMPARE(drain(f.out), QList<QByteArray>() << hex("000e07"));
}

void TestXcmp::runFalseEmptiesState()
{
    XcmpFixture f;
    // One PDU for each kind of state the client holds: the three queues, the model text and the tx
    // control state.
    f.feed(displayBroadcast(1, utf16be("A")));
    f.feed(indBroadcast(1, 9, indEntry(1, 2, 3, 4, 5, 6)));
    f.feed(velt(2, 1, QByteArray()));
    f.feed(hex("800e0007") + "DM4600");
    f.feed(hex("b4150201"));
    QVERIFY(f.xcmp.txCtrl());
    QCOMPARE(QByteArray(reinterpret_cast<char *>(f.xcmp.model())), QByteArray("DM4600"));

    f.xcmp.run(false);
    TXcmpDispRec d;
    TXcmpIndRec i;
    TXcmpRtpRec r;
    QVERIFY(!f.xcmp.takeDisp(&d));
    QVERIFY(!f.xcmp.takeInd(&i));
    QVERIFY(!f.xcmp.takeVelt(&r));
    QVERIFY(!f.xcmp.txCtrl());
    // model() must stay a valid pointer to an empty, zero-terminated text after a stop, because
    // callers read it as a C string without a null check.
    QVERIFY(f.xcmp.model() != nullptr);
    QCOMPARE(f.xcmp.model()[0], quint8(0));
}

void TestXcmp::modelReply_data()
{
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<int>("emitted");
    QTest::newRow("model number") << hex("800e0007") + "M25RHF9AN5AE" << QByteArray("M25RHF9AN5AE") << 1;
    // Result 4 is accepted just like 0, while result 1 drops the reply. The display and indicator
    // replies follow the same rule, but a tx control reply with result 4 is dropped.
    QTest::newRow("result 4") << hex("800e0407") + "X" << QByteArray("X") << 1;
    QTest::newRow("result 1") << hex("800e0107") + "X" << QByteArray() << 0;
    // Byte 3 must repeat the 07 of the model request; a reply to another status item must not
    // overwrite the model.
    QTest::newRow("byte 3 is 6") << hex("800e0006") + "M25RHF9AN5AE" << QByteArray() << 0;
    // A reply without text sends no signal, so the shortest accepted model reply has 5 bytes.
    QTest::newRow("nothing after") << hex("800e0007") << QByteArray() << 0;
    QTest::newRow("request type") << hex("000e0007") + "X" << QByteArray() << 0;
    QTest::newRow("broadcast type") << hex("b00e0007") + "X" << QByteArray() << 0;
}

void TestXcmp::modelReply()
{
    QFETCH(QByteArray, pdu);
    QFETCH(QByteArray, model);
    QFETCH(int, emitted);
    XcmpFixture f;
    f.feed(pdu);
    QCOMPARE(f.model.count(), emitted);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(f.xcmp.model())), model);
    QCOMPARE(f.signalCount(), emitted);
}

void TestXcmp::txCtrl_data()
{
    QTest::addColumn<QList<QByteArray>>("pdus");
    QTest::addColumn<bool>("state");
    QTest::addColumn<int>("emitted");
    using L = QList<QByteArray>;
    QTest::newRow("broadcast sets") << L{hex("b4150201")} << true << 1;
    // The signal marks a change of state, not the arrival of a message, so the second identical
    // broadcast is silent.
    QTest::newRow("repeated emits once") << L{hex("b4150201"), hex("b4150201")} << true << 1;
    QTest::newRow("set then clear") << L{hex("b4150201"), hex("b4150101")} << false << 2;
    // The state is true for the pairs 2,1 and 0,2 shown here. The pairs 1,1, 0,0 and 2,3 leave it
    // false, so neither byte decides alone.
    QTest::newRow("a 0 b 2") << L{hex("b4150002")} << true << 1;
    QTest::newRow("a 0 b 0") << L{hex("b4150000")} << false << 0;
    QTest::newRow("a 2 b 3") << L{hex("b4150203")} << false << 0;
    // A broadcast may be longer than 4 bytes and the extra ones are ignored. A reply must have
    // exactly 6: the 7-byte row below changes nothing.
    QTest::newRow("broadcast longer") << L{hex("b415020100ff")} << true << 1;
    QTest::newRow("broadcast 3 bytes") << L{hex("b41502")} << false << 0;
    QTest::newRow("reply sets") << L{hex("841500800201")} << true << 1;
    QTest::newRow("reply result 4") << L{hex("841504800201")} << false << 0;
    QTest::newRow("reply mode not 80") << L{hex("841500810201")} << false << 0;
    QTest::newRow("reply 7 bytes") << L{hex("84150080020100")} << false << 0;
    QTest::newRow("reply 5 bytes") << L{hex("8415008002")} << false << 0;
    // Replies and broadcasts drive the same state: the broadcast sets it, the reply clears it, and
    // each change sends a signal.
    QTest::newRow("reply clears") << L{hex("b4150201"), hex("841500800101")} << false << 2;
}

void TestXcmp::txCtrl()
{
    QFETCH(QList<QByteArray>, pdus);
    QFETCH(bool, state);
    QFETCH(int, emitted);
    XcmpFixture f;
    for (const QByteArray &p : pdus)
        f.feed(p);
    QCOMPARE(f.xcmp.txCtrl(), state);
    QCOMPARE(f.txCtrl.count(), emitted);
    QCOMPARE(f.signalCount(), emitted);
}

void TestXcmp::display_data()
{
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    // Mixes Cyrillic, an escape character, a private-use code and a trailing zero. The text must
    // arrive unchanged, so the decoder has to go by the length field and not stop at the zero.
    const QString icons = QString::fromUtf8("Канал\x1b[2") + QChar(0xE012) + QChar(0);
    QTest::newRow("reply line 2") << displayReply(2, utf16be("AB")) << true << 1 << "AB";
    QTest::newRow("reply result 4") << displayReply(1, utf16be("x"), 4) << true << 0 << "x";
    QTest::newRow("reply result 2") << displayReply(1, utf16be("x"), 2) << false << 0 << "";
    QTest::newRow("reply line 0") << displayReply(0, utf16be("x")) << false << 0 << "";
    // Empty text is still a valid update and is queued, so a line can be blanked.
    QTest::newRow("reply empty text") << displayReply(3, QByteArray()) << true << 2 << "";
    QTest::newRow("broadcast icons") << displayBroadcast(1, utf16be(icons)) << true << 0 << icons;
    QTest::newRow("broadcast line 255") << displayBroadcast(255, utf16be("z")) << true << 254 << "z";
    QTest::newRow("broadcast line 0") << displayBroadcast(0, utf16be("x")) << false << 0 << "";
    // Length 3 covers one whole character and a half. The odd last byte is left out and "A"
    // remains.
    QTest::newRow("odd length") << hex("b40101000003") + utf16be("A") + hex("42") << true << 0 << "A";
    QTest::newRow("bytes after text") << displayBroadcast(1, utf16be("A")) + hex("0042") << true << 0
                                      << "A";
    // The length says 6 but only 4 bytes follow, so the whole message is dropped instead of giving
    // a shortened text.
    QTest::newRow("length past end") << hex("b40101000006") + utf16be("AB") << false << 0 << "";
    // The full reply has 16 bytes; cutting one leaves 3 of the 4 text bytes that the length
    // announces.
    QTest::newRow("reply length past end")
        << displayReply(1, utf16be("AB")).left(15) << false << 0 << "";
}

void TestXcmp::display()
{
    QFETCH(QByteArray, pdu);
    QFETCH(bool, queued);
    QFETCH(int, line);
    QFETCH(QString, text);
    XcmpFixture f;
    f.feed(pdu);
    TXcmpDispRec rec;
    QCOMPARE(f.xcmp.takeDisp(&rec), queued);
    QCOMPARE(f.disp.count(), queued ? 1 : 0);
    QCOMPARE(f.signalCount(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(int(rec.line), line);
        QCOMPARE(rec.text, text);
    }
    // Shows that a message queued one record at most, and that a dropped one left nothing behind.
    QVERIFY(!f.xcmp.takeDisp(&rec));
}

void TestXcmp::indicators_data()
{
    QTest::addColumn<QList<QByteArray>>("pdus");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("emitted");
    using L = QList<QByteArray>;
    using I = QList<int>;
    const QByteArray e1 = indEntry(0x0101, 1, 2, 0xAAAA, 500, 3);
    const QByteArray e2 = indEntry(0x0102, 0, 0, 0, 0, 0);
    const QByteArray e3 = indEntry(0x0203, 2, 16, 0x00FF, 100, 9);
    // The number of records is the smaller of the announced count and the whole records present:
    // 26 bytes at size 9 hold 2, although 3 are announced.
    QTest::newRow("reply count 3 holds 2") << L{indReply(3, 9, e1 + e2 + e3.left(8))} << I{0x101, 0x102}
                                           << 1;
    QTest::newRow("reply count 2 holds 3") << L{indReply(2, 9, e1 + e2 + e3)} << I{0x101, 0x102} << 1;
    QTest::newRow("reply result 4") << L{hex("84020400010900") + e1} << I{0x101} << 1;
    QTest::newRow("reply result 1") << L{hex("84020100010900") + e1} << I{} << 0;
    QTest::newRow("broadcast 3") << L{indBroadcast(3, 9, e1 + e2 + e3)} << I{0x101, 0x102, 0x203} << 1;
    // The announced size sets the step between records. With size 11 the first 9 bytes are decoded
    // and 2 skipped; a fixed step of 9 would read the second record from the eeee filler.
    QTest::newRow("broadcast longer records")
        << L{indBroadcast(2, 11, e1 + hex("eeee") + e3 + hex("eeee"))} << I{0x101, 0x203} << 1;
    QTest::newRow("count 0") << L{indBroadcast(0, 9, e1)} << I{} << 0;
    // Size 0 must be refused before it is used to work out how many records fit, since dividing by
    // it would fail.
    QTest::newRow("size 0") << L{indBroadcast(5, 0, e1)} << I{} << 0;
    QTest::newRow("no whole record") << L{indBroadcast(1, 9, e1.left(8))} << I{} << 0;
    // The second broadcast holds no whole record, yet a second signal is sent because the record
    // of the first is still waiting. The signal thus reports a queue that is not empty, and one
    // without earlier records stays silent.
    QTest::newRow("older records pending")
        << L{indBroadcast(1, 9, e1), indBroadcast(1, 9, e2.left(3))} << I{0x101} << 2;
}

void TestXcmp::indicators()
{
    QFETCH(QList<QByteArray>, pdus);
    QFETCH(QList<int>, ids);
    QFETCH(int, emitted);
    XcmpFixture f;
    for (const QByteArray &p : pdus)
        f.feed(p);
    QCOMPARE(f.ind.count(), emitted);
    QCOMPARE(f.signalCount(), emitted);
    QList<int> got;
    TXcmpIndRec rec;
    while (f.xcmp.takeInd(&rec)) {
        got << rec.id;
        // Fields are checked only for the ids whose entries carry distinct values; the all-zero
        // entry is checked by its id alone.
        if (rec.id == 0x101) {
            QCOMPARE(int(rec.state), 1);
            QCOMPARE(int(rec.bits), 2);
            QCOMPARE(int(rec.pattern), 0xAAAA);
            QCOMPARE(int(rec.time), 500);
            QCOMPARE(int(rec.repeat), 3);
        }
        if (rec.id == 0x203) {
            QCOMPARE(int(rec.state), 2);
            QCOMPARE(int(rec.bits), 16);
            QCOMPARE(int(rec.pattern), 0x00FF);
            QCOMPARE(int(rec.time), 100);
            QCOMPARE(int(rec.repeat), 9);
        }
    }
    QCOMPARE(got, ids);
}

void TestXcmp::shortIndicatorRecordReadsZeros()
{
    XcmpFixture f;
    // Two 5-byte records: id, state, bits and the high byte of the pattern.
    f.feed(indBroadcast(2, 5, hex("0301020412") + hex("0302000834")));
    TXcmpIndRec rec;
    QVERIFY(f.xcmp.takeInd(&rec));
    QCOMPARE(int(rec.id), 0x0301);
    QCOMPARE(int(rec.state), 2);
    QCOMPARE(int(rec.bits), 4);
    // The missing low byte reads as 0. Reading on past the record would take the 03 that starts
    // the next one and give 0x1203.
    QCOMPARE(int(rec.pattern), 0x1200);
    QCOMPARE(int(rec.time), 0);
    QCOMPARE(int(rec.repeat), 0);
    QVERIFY(f.xcmp.takeInd(&rec));
    QCOMPARE(int(rec.id), 0x0302);
    QCOMPARE(int(rec.pattern), 0x3400);
    QVERIFY(!f.xcmp.takeInd(&rec));
    // Both records came in one message, so there is one signal for two records; a receiver has to
    // take records until none is left.
    QCOMPARE(f.ind.count(), 1);
}

void TestXcmp::makerBroadcast_data()
{
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("kind");
    // Three entries of 8 bytes; velt() fills the other 16 with zeros, which must decode to the
    // default entries of the expected target.
    const QByteArray entries = hex("753a0060000004d2") + hex("1389ff61deadbeef") + hex("13890062000000ff");
    QTest::newRow("44 bytes") << velt(3, 1, entries) << true << 1 << 3;
    // As when sending, only bit 0 of the flag byte counts: ff gives 1 and 2 gives 0. The kind byte
    // is passed on unchanged.
    QTest::newRow("flag byte ff") << velt(2, 0xFF, entries) << true << 1 << 2;
    QTest::newRow("flag byte 2") << velt(1, 2, entries) << true << 0 << 1;
    // 44 bytes are the minimum, not an exact length: one more is ignored, one less drops the
    // message.
    QTest::newRow("45 bytes") << velt(0, 1, entries) + hex("77") << true << 1 << 0;
    QTest::newRow("43 bytes") << velt(3, 1, entries).left(43) << false << 0 << 0;
}

void TestXcmp::makerBroadcast()
{
    QFETCH(QByteArray, pdu);
    QFETCH(bool, queued);
    QFETCH(int, flag);
    QFETCH(int, kind);
    XcmpFixture f;
    f.feed(pdu);
    QCOMPARE(f.velt.count(), queued ? 1 : 0);
    QCOMPARE(f.signalCount(), queued ? 1 : 0);
    TXcmpRtpRec rec;
    QCOMPARE(f.xcmp.takeVelt(&rec), queued);
    if (!queued)
        return;
    QCOMPARE(int(rec.flag), flag);
    QCOMPARE(int(rec.kind), kind);
    TNetRtpTarget want;
    want.entry[0] = {96, 0, 30010, 1234};
    want.entry[1] = {0x61, 0, 5001, 0xDEADBEEF}; // the zero byte on the wire is not read
    want.entry[2] = {0x62, 0, 5001, 0xFF};
    QVERIFY(rec.target == want);
}

void TestXcmp::rxVelt_data()
{
    QTest::addColumn<int>("len");
    QTest::addColumn<bool>("queued");
    QTest::newRow("44") << 44 << true;
    QTest::newRow("43") << 43 << false;
    QTest::newRow("0") << 0 << false;
}

void TestXcmp::rxVelt()
{
    QFETCH(int, len);
    QFETCH(bool, queued);
    XcmpFixture f;
    // A copy of exactly len bytes: nothing beyond may be read.
    const QByteArray pdu = velt(1, 1, hex("753a0060000004d2"));
    std::unique_ptr<quint8[]> exact(new quint8[size_t(qMax(len, 1))]);
    memcpy(exact.get(), pdu.constData(), size_t(len));
    // Calls the decoder directly, without the FIFO, so that the buffer has exactly the length
    // under test and a memory checker can notice a read past its end.
    f.xcmp.rxVelt(exact.get(), quint16(len));
    // A null pointer with a valid length must add nothing, so the count below stays 1 for the
    // 44-byte row and 0 for the others.
    f.xcmp.rxVelt(nullptr, 44);
    QCOMPARE(f.velt.count(), queued ? 1 : 0);
    TXcmpRtpRec rec;
    QCOMPARE(f.xcmp.takeVelt(&rec), queued);
    if (queued) {
        QCOMPARE(int(rec.flag), 1);
        QCOMPARE(int(rec.target.entry[0].port), 30010);
    }
}

void TestXcmp::veltRoundTrip()
{
    XcmpFixture f;
    TNetRtpTarget t;
    for (int s = 0; s < TNetRtpTarget::Services; ++s)
        t.entry[s] = {quint8(96 + s), 0, quint16(40000 + s), 0x01020304u * quint32(s + 1)};
    f.xcmp.sendVelt(1, t);
    const QList<QByteArray> sent = drain(f.out);
    QCOMPARE(sent.size(), 1);
    f.feed(sent.first());
    TXcmpRtpRec rec;
    QVERIFY(f.xcmp.takeVelt(&rec));
    QVERIFY(rec.target == t);
    QCOMPARE(int(rec.flag), 1);
    // sendVelt has no argument for the kind and writes 0 there, so 0 comes back.
    QCOMPARE(int(rec.kind), 0);
}

void TestXcmp::truncated_data()
{
    // Each PDU decodes whole; every shorter prefix lacks a field it needs.
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("records");
    QTest::newRow("status reply") << hex("800e0007") + "M" << 0;
    QTest::newRow("display reply") << displayReply(1, utf16be("Hi")) << 1;
    QTest::newRow("display broadcast") << displayBroadcast(2, utf16be("Hi")) << 1;
    QTest::newRow("indicator reply") << indReply(1, 9, indEntry(1, 2, 3, 4, 5, 6)) << 1;
    QTest::newRow("indicator broadcast") << indBroadcast(1, 9, indEntry(1, 2, 3, 4, 5, 6)) << 1;
    QTest::newRow("tx control reply") << hex("841500800201") << 0;
    QTest::newRow("tx control broadcast") << hex("b4150201") << 0;
    QTest::newRow("maker broadcast") << velt(1, 1, hex("753a0060000004d2")) << 1;
}

void TestXcmp::truncated()
{
    QFETCH(QByteArray, pdu);
    QFETCH(int, records);
    XcmpFixture f;
    f.feed(pdu);
    QCOMPARE(f.signalCount(), 1);
    // Besides checking the count, this empties the queues. With an indicator record still waiting,
    // a cut indicator message would send a signal and the loop below would fail.
    QCOMPARE(f.queued(), records);
    // txCtrl stays set: a prefix decoded with missing bytes as 0 would clear it.
    const bool tx = f.xcmp.txCtrl();
    // Clears the signal of the whole PDU, so that in the loop any count above 0 comes from a
    // prefix.
    f.velt.clear();
    f.disp.clear();
    f.ind.clear();
    f.model.clear();
    f.txCtrl.clear();
    // Goes from one byte short down to the empty message, on the same client, so a prefix that
    // left something behind would also disturb the later ones.
    for (int k = pdu.size() - 1; k >= 0; --k) {
        f.feed(pdu.left(k));
        QVERIFY2(f.signalCount() == 0, qPrintable(QString("prefix of %1 bytes").arg(k)));
        QCOMPARE(f.queued(), 0);
        QCOMPARE(f.xcmp.txCtrl(), tx);
    }
}

void TestXcmp::ignored_data()
{
    QTest::addColumn<QByteArray>("pdu");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << hex("b4");
    QTest::newRow("request type") << hex("0401010200000000") + utf16be("AB");
    QTest::newRow("type 1") << hex("1401010000020041");
    // Only the type differs from a valid display reply: 84 becomes 94 and the remaining bytes stay
    // the same.
    QTest::newRow("type 9") << displayReply(1, utf16be("A")).replace(0, 1, hex("94"));
    QTest::newRow("unknown reply opcode") << hex("84050001020304");
    // These are the bytes sendPui writes; the client does not act on them when they come in.
    QTest::newRow("unknown broadcast opcode") << hex("b40500000123010003");
    QTest::newRow("reply with no result") << hex("8401");
}

void TestXcmp::ignored()
{
    QFETCH(QByteArray, pdu);
    XcmpFixture f;
    f.feed(pdu);
    QCOMPARE(f.signalCount(), 0);
    QCOMPARE(f.queued(), 0);
    // The stream goes on after it.
    f.feed(displayBroadcast(1, utf16be("ok")));
    QCOMPARE(f.disp.count(), 1);
}

void TestXcmp::drainsEveryWaitingMessage()
{
    XcmpFixture f;
    // With its signals blocked the FIFO cannot announce new data, so four messages pile up
    // undecoded, as if they had arrived before the client got to run.
    f.in->blockSignals(true);
    f.feed(displayBroadcast(1, utf16be("one")));
    f.feed(QByteArray());
    f.feed(displayBroadcast(2, utf16be("two")));
    f.feed(hex("b4150201"));
    f.in->blockSignals(false);
    QCOMPARE(f.signalCount(), 0);
    // One notification has to be enough for all the waiting messages. The empty one in the middle
    // must not be taken for the end of the queue, or "two" and the tx control change would be left
    // behind.
    emit f.in->Data();
    QCOMPARE(f.disp.count(), 2);
    QCOMPARE(f.txCtrl.count(), 1);
    TXcmpDispRec rec;
    QVERIFY(f.xcmp.takeDisp(&rec));
    QCOMPARE(rec.text, QString("one"));
    QVERIFY(f.xcmp.takeDisp(&rec));
    QCOMPARE(rec.text, QString("two"));
    QCOMPARE(int(rec.line), 1);
}

void TestXcmp::oversizedMessageIsCut()
{
    XcmpFixture f;
    // 1600 bytes whose text runs to the end: the client reads 1500 bytes and
    // the text field then lies beyond them.
    const QByteArray longText = utf16be(QString(797, QChar('x')));
    f.feed(displayBroadcast(1, longText));
    QCOMPARE(f.signalCount(), 0);
    // The largest text that fits: 747 characters are 1494 bytes, and with the 6-byte header
    // exactly 1500. It also shows that the cut message before it left no remainder in the stream.
    const QByteArray fits = utf16be(QString(747, QChar('y')));
    f.feed(displayBroadcast(1, fits));
    TXcmpDispRec rec;
    QVERIFY(f.xcmp.takeDisp(&rec));
    QCOMPARE(rec.text.size(), 747);
}

// Runs the tests with a QCoreApplication, without a display. The .moc include after it is needed
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestXcmp)
#include "tst_xcmp.moc"
