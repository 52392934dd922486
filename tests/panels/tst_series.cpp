/*
 * Feeds protocol messages to the SM, GM and DM panels and checks the faces they build and the
 * frames they send back. Most tests open a panel on a Rig, put a model reply, which builds the
 * face, and then drain the channel's transmit FIFO. Keying also needs a target from rtpSrc first,
 * and leftover frames must be drained before an exact comparison. The last test runs the same
 * exchange through the network thread and a loopback peer, where frames gain a two-byte length and
 * the checks have to wait.
 */
#include <QtTest>

#include <QGraphicsProxyWidget>

#include "link/TCrc16.h"
#include "support/TLoopbackXcmpPeer.h"
#include "terminal/panels/TTermDm.h"
#include "terminal/panels/TTermGm.h"
#include "terminal/panels/TTermSm.h"

#include "panels/TPanelRig.h"

// Q_INIT_RESOURCE declares the resource function where it is expanded, so it has to stand outside
// any namespace; inside one the name would not link.
static void initResources() { Q_INIT_RESOURCE(k516); }

namespace {

QByteArray modelReply(const QByteArray &model) { return hex("800e0007") + model; }

// One indicator entry in an indicator broadcast.
QByteArray indicator(quint16 id, quint8 state, quint8 bits = 0, quint16 pattern = 0, quint16 time = 0,
                     quint8 rep = 0)
{
    // Layout of the entry: id in bytes 0-1, state in 2, pattern length in 3, pattern in 4-5, time
    // in 6-7, repeat in 8, numbers high byte first.
    QByteArray e(9, '\0');
    auto *p = reinterpret_cast<quint8 *>(e.data());
    putBe16(p, id);
    p[2] = state;
    p[3] = bits;
    putBe16(p + 4, pattern);
    putBe16(p + 6, time);
    p[8] = rep;
    // The 9 is the size of the entry. Zero bytes are added as char, since a C string would end at
    // them. indicator(11, 1) gives b402 01 09 00, then 000b 01 00 0000 0000 00.
    return hex("b402") + char(1) + char(9) + char(0) + e;
}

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

// Low byte first, unlike the other numbers here: "x" becomes 78 00. It adds neither a length nor a
// byte order mark, and a character outside the basic plane goes as its two surrogates.
QByteArray utf16(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

// A text-message frame as the engine hands it over: CRC, address, 0, PDU.
QByteArray tmsFrame(quint32 address, int h0, const QByteArray &rest)
{
    // The PDU length counts the header byte, the zero byte and the rest, but not itself: with one
    // byte of rest it is 3.
    const QByteArray pdu = be16(2 + rest.size()) + char(h0) + char(0) + rest;
    const QByteArray body = be32(address) + hex("0000") + pdu;
    // The CRC covers the address, the two zero bytes and the PDU, so it is computed last although
    // it goes out first.
    const quint16 crc = crc16Ccitt(reinterpret_cast<const quint8 *>(body.constData()), unsigned(body.size()));
    return be16(crc) + body;
}

// Keeps the order of faceIds(), so a comparison with range() checks the order of the keys as well
// as their presence.
QList<int> keyIds(TTermRad *p)
{
    QList<int> ids;
    for (quint16 id : p->faceIds())
        if (id < TTermRad::Keys)
            ids.append(id);
    return ids;
}

// Tells LEDs by widget type and not by id, so it needs no knowledge of the id ranges. Each id in
// faceIds() must have an item, as the result is used unchecked.
int ledCount(TTermRad *p)
{
    int n = 0;
    for (quint16 id : p->faceIds())
        if (qobject_cast<TTermLed *>(p->faceItem(id)->widget()))
            ++n;
    return n;
}

// Both ends are included; a start above the end gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r.append(i);
    return r;
}

// Qt's warnings while it lives, the platform plugin's own aside.
struct WarningTrap
{
    // Static because a Qt message handler is a plain function without an object. The list outlives
    // the trap, so a test has to clear it before relying on it.
    static QStringList &caught()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        const bool plugin = QByteArray(ctx.category).startsWith("qt.qpa")
            || msg.startsWith(QLatin1String("This plugin does not support"));
        // Warnings and worse are stored here and not passed to the previous handler, so they don't
        // appear in the test output.
        if (type != QtDebugMsg && type != QtInfoMsg && !plugin)
            caught().append(msg);
    }
    // The initialiser installs the handler and keeps the old one for the destructor, so traps must
    // end in the reverse order of their creation.
    QtMessageHandler previous = qInstallMessageHandler(handler);
    ~WarningTrap() { qInstallMessageHandler(previous); }
};

} // namespace

class TestSeries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initResources();
        // The signal rtpSrc carries this type; queued delivery between threads and QSignalSpy both
        // need it known to the meta-object system.
        qRegisterMetaType<TNetRtpTarget>();
        // A QSettings built without arguments takes its place from these two names, which keeps
        // test settings apart from others.
        QCoreApplication::setOrganizationName(QStringLiteral("K516 tests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_series"));
    }

    void models_data();
    void models();
    void requests_data();
    void requests();
    void indicators();
    void indicatorsDrained_data();
    void indicatorsDrained();
    void ptt_data();
    void ptt();
    void dmMessages_data();
    void dmMessages();
    void rebuilds();
    void gmOverLoopback();
};

// The rows vary one part of the model text at a time. Without the leading M the label loses its
// brand prefix but the panel stays the same; with a wrong series number the band and power are
// still decoded while the variant falls to 0. A known variant can also have a label and no face,
// as variant 2 of the DM class shows.
void TestSeries::models_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("shape");   // DM variant or GM layout; -1 SM
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("leds");
    QTest::addColumn<int>("lines");   // display lines placed; 0 none

    const QList<int> dmKeys = range(0, 8);
    QTest::newRow("DM4601") << 3 << QByteArray("M28QNN?K") << "MOTOROLA DM4601, 403-470 МГц, 1-25 Вт" << 5
                            << dmKeys << 3 << 4;
    QTest::newRow("DM4400") << 3 << QByteArray("M28QNC?J") << "MOTOROLA DM4400, 403-470 МГц, 1-25 Вт" << 2
                            << QList<int>{} << 0 << 0;
    QTest::newRow("no M") << 3 << QByteArray("X28QNN?K") << "DM4601, 403-470 МГц, 1-25 Вт" << 5 << dmKeys
                          << 3 << 4;
    QTest::newRow("not 28") << 3 << QByteArray("M27QNN?K") << "MOTOROLA DMxxxx, 403-470 МГц, 1-25 Вт" << 0
                            << QList<int>{} << 0 << 0;
    QTest::newRow("DM empty") << 3 << QByteArray() << "DMxxxx" << 0 << QList<int>{} << 0 << 0;
    QTest::newRow("DM M") << 3 << QByteArray("M") << "MOTOROLA DMxxxx" << 0 << QList<int>{} << 0 << 0;
    QTest::newRow("DM46x0") << 3 << QByteArray("M28JMN") << "MOTOROLA DM460x, 136-174 МГц, 10-35 Вт" << 4
                            << dmKeys << 3 << 4;
    QTest::newRow("GM360") << 2 << QByteArray("M25RHF9AN5AE") << "MOTOROLA GM360, 403-470 МГц, 1-25 Вт" << 2
                           << range(0, 10) << 3 << 2;
    QTest::newRow("GM1280") << 2 << QByteArray("M25KHN9CK5AE") << "MOTOROLA GM1280, 136-174 МГц, 1-25 Вт"
                            << 3 << range(0, 25) << 3 << 5;
    // This layout has the most LEDs and no display, and its key ids have a gap, so neither keys
    // nor LEDs can be assumed from the other layouts.
    QTest::newRow("GM140") << 2 << QByteArray("M25RKC9AA5AE") << "MOTOROLA GM140, 403-470 МГц, 25-40 Вт" << 1
                           << (QList<int>{0, 1, 2, 11, 12, 13, 14}) << 9 << 0;
    QTest::newRow("GM no row") << 2 << QByteArray("M25RHN9AA5AE") << "MOTOROLA GM, 403-470 МГц, 1-25 Вт" << 0
                               << QList<int>{} << 0 << 0;
    QTest::newRow("M26") << 2 << QByteArray("M26THF9AN") << "MOTOROLA 360, 1-25 Вт" << 2 << range(0, 10) << 3
                         << 2;
    QTest::newRow("GM empty") << 2 << QByteArray() << "" << 0 << QList<int>{} << 0 << 0;
    // The SM label and face don't depend on the model text, so an arbitrary and an empty one
    // expect the same result.
    QTest::newRow("SM") << 1 << QByteArray("anything") << "Управление радиостанцией через аксессуарный порт" << -1
                        << (QList<int>{0, 1, 2, 3, 4, 5, 6}) << 3 << 3;
    QTest::newRow("SM empty") << 1 << QByteArray() << "Управление радиостанцией через аксессуарный порт" << -1
                              << (QList<int>{0, 1, 2, 3, 4, 5, 6}) << 3 << 3;
}

void TestSeries::models()
{
    QFETCH(int, cls);
    QFETCH(QByteArray, model);
    QFETCH(QString, label);
    QFETCH(int, shape);
    QFETCH(QList<int>, keys);
    QFETCH(int, leds);
    QFETCH(int, lines);

    Rig r;
    TTermRad *p = r.open(2, cls, true);
    // The client drops a reply without a model text; the panel still reads an
    // empty model safely.
    if (model.isEmpty())
        QVERIFY(QMetaObject::invokeMethod(p, "XcmpModel"));
    else
        r.put(2, modelReply(model));
    QCOMPARE(p->modelLabel().text(), QStringLiteral("<b><bold>") + label.toHtmlEscaped() + QStringLiteral("</b>"));
    // The cast gives null for other classes, so shape is compared only where it means something;
    // the -1 of the SM rows is never checked.
    if (auto *dm = qobject_cast<TTermDm *>(p))
        QCOMPARE(dm->panelVariant(), shape);
    if (auto *gm = qobject_cast<TTermGm *>(p))
        QCOMPARE(gm->keypadLayout(), shape);
    QCOMPARE(keyIds(p), keys);
    QCOMPARE(ledCount(p), leds);
    // A face exists exactly when the row expects keys, and the display is active exactly when it
    // expects lines. The two differ: GM layout 1 has a face but no display.
    QCOMPARE(p->hasFace(), !keys.isEmpty());
    QCOMPARE(p->radioDisplay().isActive(), lines > 0);
    if (lines)
        QCOMPARE(int(p->radioDisplay().lines()), lines);
    if (p->hasFace()) {
        QVERIFY(p->key(0).isCheckable());
        QCOMPARE(p->key(0).toolTip(), QStringLiteral("PTT"));
    }
}

void TestSeries::requests_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QList<QByteArray>>("sent");

    // Both queries are common to every panel with a face. The line queries follow the display
    // size: DM with 4 lines asks for 1 to 4, while SM with 3 asks for 2 and 3, and GM with 5 asks
    // for 2 to 5. DM sends them before the common queries, the others after.
    const QByteArray tx = hex("041580ff"), ind = hex("04020101020000ff");
    QTest::newRow("DM") << 3 << QByteArray("M28QNN?K")
                        << QList<QByteArray>{hex("0401010101"), hex("0401010202"), hex("0401010303"),
                                             hex("0401010404"), tx, ind};
    QTest::newRow("SM") << 1 << QByteArray("x") << QList<QByteArray>{tx, ind, hex("0401010202"), hex("0401010303")};
    QTest::newRow("GM layout 1") << 2 << QByteArray("M25RKC9AA5AE") << QList<QByteArray>{tx, ind};
    QTest::newRow("GM layout 2") << 2 << QByteArray("M25RHF9AN5AE")
                                 << QList<QByteArray>{tx, ind, hex("0401010202")};
    QTest::newRow("GM layout 3") << 2 << QByteArray("M25KHN9CK5AE")
                                 << QList<QByteArray>{tx, ind, hex("0401010202"), hex("0401010303"),
                                                      hex("0401010404"), hex("0401010505")};
    QTest::newRow("DM4400") << 3 << QByteArray("M28QNC?J") << QList<QByteArray>{};
}

void TestSeries::requests()
{
    QFETCH(int, cls);
    QFETCH(QByteArray, model);
    QFETCH(QList<QByteArray>, sent);
    Rig r;
    r.open(2, cls, true);
    r.put(2, modelReply(model));
    // The whole list is compared, so an extra frame or a changed order fails too.
    QCOMPARE(TNetTestSetup::drain(r.tx(2)), sent);
}

void TestSeries::indicators()
{
    Rig r;
    // DM: a pattern length of 1 reaches the LED as 2; Bluetooth; ids of others nothing.
    TTermRad *dm = r.open(1, WTerm::ClassDm, true);
    r.put(1, modelReply("M28QNN?K"));
    // Length 1 becomes 2 on this panel, so pattern 0x1 has a lit step 0 and a dark step 1. The
    // three timeouts below show steps 0, 1 and 0 again, and the repeat of 0 keeps it going.
    r.put(1, indicator(11, 1, 1, 0x1, 4, 0));
    QVERIFY(dm->led(6).timer().isActive());
    QTimer *blink = dm->led(6).findChild<QTimer *>(QStringLiteral("blinkTimer"));
    // Invoking the signal by name runs the connected slots at once, without waiting for the
    // interval.
    QVERIFY(QMetaObject::invokeMethod(blink, "timeout", Qt::DirectConnection));
    QVERIFY(QMetaObject::invokeMethod(blink, "timeout", Qt::DirectConnection));
    QCOMPARE(dm->led(6).fill(), QColor(Qt::lightGray));    // step 1 of 2: dark
    QVERIFY(QMetaObject::invokeMethod(blink, "timeout", Qt::DirectConnection));
    QCOMPARE(dm->led(6).fill(), QColor(Qt::red));          // back to step 0
    r.put(1, indicator(175, 1));
    QCOMPARE(dm->radioDisplay().indicators().shownItems().size(), 1);
    for (quint16 id : {2, 52, 71, 99})
        r.put(1, indicator(id, 1));
    QCOMPARE(dm->radioDisplay().indicators().shownItems().size(), 1);
    // Ids 14 and 1 each add an item to the one left by 175, which makes three; the four ids before
    // them added none.
    r.put(1, indicator(14, 6));
    r.put(1, indicator(1, 1));
    QCOMPARE(dm->radioDisplay().indicators().shownItems().size(), 3);

    // SM: byte 3 unchanged; only 11, 12, 15.
    TTermRad *sm = r.open(2, WTerm::ClassSm, true);
    r.put(2, modelReply("x"));
    // The same entry as for DM. Here the length stays 1, so each timeout lands on step 0 and the
    // LED is still lit after two, where the DM one was dark.
    r.put(2, indicator(15, 1, 1, 0x1, 4, 0));
    blink = sm->led(7).findChild<QTimer *>(QStringLiteral("blinkTimer"));
    QVERIFY(QMetaObject::invokeMethod(blink, "timeout", Qt::DirectConnection));
    QVERIFY(QMetaObject::invokeMethod(blink, "timeout", Qt::DirectConnection));
    QCOMPARE(sm->led(7).fill(), QColor(Qt::yellow));       // a one-step pattern: always lit
    r.put(2, indicator(1, 1));
    r.put(2, indicator(13, 1));
    QVERIFY(sm->radioDisplay().indicators().shownItems().isEmpty());
    r.put(2, indicator(12, 1));
    QCOMPARE(sm->led(8).fill(), QColor(Qt::green));

    // GM layout 1: display off, LED 0 from 0x8005.
    TTermRad *gm = r.open(3, WTerm::ClassGm, true);
    // This layout has no active display, yet radioDisplay() can still be asked and must stay
    // without items.
    r.put(3, modelReply("M25RKC9AA5AE"));
    r.put(3, indicator(1, 1));
    QVERIFY(gm->radioDisplay().indicators().shownItems().isEmpty());
    r.put(3, indicator(0x8005, 1));
    QCOMPARE(gm->led(0).fill(), QColor(Qt::red));
    r.put(3, indicator(0x8004, 1));
    QCOMPARE(gm->led(5).fill(), QColor(Qt::red));
    // GM layout 2: the display indicators.
    TTermRad *gm2 = r.open(4, WTerm::ClassGm, true);
    r.put(4, modelReply("M25RHF9AN5AE"));
    // Eight different ids give eight items. Ids 2, 52 and 71 are among them, although the DM panel
    // shows nothing for these.
    for (quint16 id : {1, 2, 4, 7, 13, 14, 52, 71})
        r.put(4, indicator(id, 1));
    QCOMPARE(gm2->radioDisplay().indicators().shownItems().size(), 8);
}

void TestSeries::indicatorsDrained_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("audio transit") << int(WTerm::ClassAud) << QByteArray("x");
    QTest::newRow("SM") << int(WTerm::ClassSm) << QByteArray("x");
    QTest::newRow("GM") << int(WTerm::ClassGm) << QByteArray("M25RHF9AN5AE");
    QTest::newRow("DM") << int(WTerm::ClassDm) << QByteArray("M28QNN?K");
}

// Every panel takes the indicators its client queues, shown or not.
void TestSeries::indicatorsDrained()
{
    QFETCH(int, cls);
    QFETCH(QByteArray, model);
    Rig r;
    TTermRad *p = r.open(0, cls, true);
    emit r.net.rtpSrc(0, target(5000, 0x5000));
    r.put(0, modelReply(model));
    // Fifty rounds of ids 0 to 19 mix ids that a panel shows with ids it ignores. If ignored
    // entries were left in the client's queue, takeInd would still find one at the end.
    for (int i = 0; i < 1000; ++i)
        r.put(0, indicator(quint16(i % 20), 1));
    TXcmpIndRec left;
    QVERIFY(!p->xcmpClient().takeInd(&left));
}

void TestSeries::ptt_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("DM") << 3 << QByteArray("M28QNN?K");
    QTest::newRow("SM") << 1 << QByteArray("x");
    QTest::newRow("GM") << 2 << QByteArray("M25RHF9AN5AE");
}

void TestSeries::ptt()
{
    QFETCH(int, cls);
    QFETCH(QByteArray, model);
    Rig r;
    TTermRad *p = r.open(0, cls, true);
    r.put(0, modelReply(model));
    p->setPtt(true);                       // not up yet: ignored
    QVERIFY(!p->getPtt());
    // The target brings the channel up; only from here on does setPtt have an effect.
    emit r.net.rtpSrc(0, target(5000, 0x5000));
    // Removes the queries sent after the model reply, so that the comparisons below see key frames
    // only.
    TNetTestSetup::drain(r.tx(0));
    QSignalSpy change(p, &TTermRad::PttChange);

    p->setPtt(true);
    QVERIFY(p->getPtt());
    QCOMPARE(change.size(), 1);
    // The sixth byte is the key code and the seventh is 1 for pressed, 0 for released; the release
    // frame below differs in that byte alone.
    QCOMPARE(TNetTestSetup::drain(r.tx(0)), (QList<QByteArray>{hex("b40500000001010003")}));
    auto *timer = p->findChild<QTimer *>(QStringLiteral("pttTimer"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 120000);
    QCOMPARE(r.ptt.last().at(1).toBool(), true);    // the dock passed it on
    // Each channel has its own bit in the mask; channel 0 gives 1.
    QCOMPARE(r.dock.pttMask(), quint16(1));

    // Emitting timeout by hand doesn't stop a QTimer, so the inactive timer checked below shows
    // that the release itself stopped it.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    QVERIFY(!p->getPtt());
    QCOMPARE(change.size(), 2);
    QCOMPARE(TNetTestSetup::drain(r.tx(0)), (QList<QByteArray>{hex("b40500000001000003")}));
    QVERIFY(!timer->isActive());

    // Transmit control: true keeps the key, false releases it.
    p->key(0).click();
    QVERIFY(p->getPtt());
    r.put(0, hex("b4150001"));
    QVERIFY(p->getPtt());
    r.put(0, hex("b4150000"));
    QVERIFY(!p->getPtt());
    QCOMPARE(change.size(), 4);
    QCOMPARE(r.dock.pttMask(), quint16(0));

    // A model reply rebuilds the face: a held key is released first.
    p->setPtt(true);
    TNetTestSetup::drain(r.tx(0));
    r.put(0, modelReply(model));
    QVERIFY(!p->getPtt());
    // The count was 4 before; the press makes 5 and the release by the rebuild makes 6.
    QCOMPARE(change.size(), 6);
    QCOMPARE(r.dock.pttMask(), quint16(0));
    QCOMPARE(r.ptt.last().at(1).toBool(), false);
    // Only the first frame is compared, because the queries of the new face follow. The release
    // has to go out ahead of them.
    QCOMPARE(TNetTestSetup::drain(r.tx(0)).first(), hex("b40500000001000003"));
    QVERIFY(!timer->isActive());
    p->setPtt(true);                       // the new face's key works
    QVERIFY(p->getPtt());
    QCOMPARE(r.dock.pttMask(), quint16(1));
    p->setPtt(false);

    // Not ready: setPtt ignored.
    r.put(0, velt(cls, false, target(4000)));
    p->setPtt(true);
    QVERIFY(!p->getPtt());
}

void TestSeries::dmMessages_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 8") << 8;
    QTest::newRow("level 10") << 10;
}

void TestSeries::dmMessages()
{
    QFETCH(int, level);
    Rig r;
    // The mode must be set before the panel is opened: a panel keeps the level it was created
    // with, as the check on the plain panel shows.
    r.dock.setMode(level);
    auto *dm = qobject_cast<TTermDm *>(r.open(6, WTerm::ClassDm, true));
    QVERIFY(dm);
    emit r.net.rtpSrc(6, target(5006, 0x6000));
    r.put(6, modelReply("M28QNN?K"));
    for (quint16 id : {106, 107, 108, 109, 110, 111, 112, 113, 114, 115})
        QVERIFY2(dm->faceItem(id), qPrintable(QString::number(id)));
    TFifo *tmsOut = r.bank.fifo(TTermFifoBank::tx(6, 2));
    QList<QByteArray> frames = TNetTestSetup::drain(tmsOut);
    QCOMPARE(frames.size(), 1);                      // the fixed message of the rebuild
    // The last five bytes are the PDU: length 3, header d0, a zero byte and 03. Taking them from
    // the right skips the CRC and the address.
    QCOMPARE(frames.at(0).right(5), hex("0003d00003"));

    dm->caiField().setText(QStringLiteral("12"));
    dm->idField().setText(QStringLiteral("345"));
    dm->messageField().setPlainText(QString());      // an empty text goes too
    emit dm->sendButton().pressed();
    frames = TNetTestSetup::drain(tmsOut);
    QCOMPARE(frames.size(), 1);
    // The first field goes into the top byte and the second into the low 24 bits. 345 is 1 * 256 +
    // 89, which is why the log shows 12.0.1.89. The offset of 2 skips the CRC.
    QCOMPARE(frames.at(0).mid(2, 4), be32(12u << 24 | 345));
    QCOMPARE(dm->nextSeq(), quint8(1));
    // With the send above this makes 256 messages, so the one-byte sequence number is back at 0.
    for (int i = 1; i < 256; ++i)
        emit dm->sendButton().pressed();
    QCOMPARE(dm->nextSeq(), quint8(0));              // the 257th carries 0 again
    TNetTestSetup::drain(tmsOut);

    TFifo *tmsIn = r.bank.fifo(TTermFifoBank::rx(6, 2));
    const quint32 from = 12u << 24 | 345;            // 12.0.1.89
    auto put = [tmsIn](const QByteArray &f) { tmsIn->Put(f.constData(), quint16(f.size())); };
    // A text is needed here, or the difference between keeping and clearing the field would not
    // show.
    dm->messageField().setPlainText(QStringLiteral("keep"));
    put(tmsFrame(from, 0xDF, hex("03")));            // negative: kept
    QCOMPARE(dm->messageField().toPlainText(), QStringLiteral("keep"));
    put(tmsFrame(from, 0x9F, hex("04")));            // positive: cleared
    QVERIFY(dm->messageField().toPlainText().isEmpty());
    // The first two characters of the text are dropped, so the dots don't reach the log. The tags
    // must appear literally: inserted as HTML, they would leave just x in the plain text.
    put(tmsFrame(from, 0x80, hex("05") + utf16(QStringLiteral("..<b>x</b>"))));
    // The newest entry comes first, so the three messages are checked in the reverse order of
    // their arrival.
    const QStringList log = dm->messageLog().toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(log.size(), 3);
    QVERIFY2(log.at(0).endsWith(QStringLiteral("->SeqN=5; Address=12.0.1.89; Text=<b>x</b>")), qPrintable(log.at(0)));
    QVERIFY(log.at(1).endsWith(QStringLiteral("->SeqN=4; Address=12.0.1.89; Ack=YES")));
    QVERIFY(log.at(2).endsWith(QStringLiteral("->SeqN=3; Address=12.0.1.89; Ack=NO")));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d->")).match(log.at(0)).hasMatch());

    // Other levels place neither test nor messages.
    auto *plain = r.open(7, WTerm::ClassDm, true);
    r.dock.setMode(1);
    r.put(7, modelReply("M28QNN?K"));
    QCOMPARE(plain->serviceLevel(), level);          // the level at its creation
    // A second Rig without setMode gives a panel at the default level, whose face ends with the
    // display.
    Rig other;
    TTermRad *lv1 = other.open(7, WTerm::ClassDm, true);
    other.put(7, modelReply("M28QNN?K"));
    QVERIFY(lv1->faceIds().last() == TTermDm::IdDisplay);
}

// Three model replies build one face; destruction before any reply and after
// a 5 -> 2 change tears down cleanly.
void TestSeries::rebuilds()
{
    // Declared before the Rig, so it is destroyed after it and still catches warnings from the
    // Rig's teardown.
    WarningTrap trap;
    WarningTrap::caught().clear();
    Rig r;
    TTermRad *p = r.open(1, WTerm::ClassGm, true);
    emit r.net.rtpSrc(1, target(5001, 0x1000));
    for (int i = 0; i < 3; ++i)
        r.put(1, modelReply("M25RHF9AN5AE"));
    TNetTestSetup::drain(r.tx(1));
    // The count after three replies is the reference. A fourth must not change it, or old face
    // items would be piling up in the scene.
    const int proxies = p->faceScene().items().size();
    r.put(1, modelReply("M25RHF9AN5AE"));
    QCOMPARE(p->faceScene().items().size(), proxies);
    TNetTestSetup::drain(r.tx(1));
    // Each signal must send exactly one frame; a connection left from an earlier build would send
    // it twice.
    emit p->key(7).pressed();
    emit p->key(7).released();
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(TNetTestSetup::drain(r.tx(1)),
             (QList<QByteArray>{hex("b40500000087010003"), hex("b40500000087000003")}));
    p->key(0).click();
    QCOMPARE(TNetTestSetup::drain(r.tx(1)), (QList<QByteArray>{hex("b40500000001010003")}));
    // A layout change and back.
    r.put(1, modelReply("M25KHN9CK5AE"));
    QCOMPARE(keyIds(p), range(0, 25));
    emit p->key(22).pressed();
    // Uses contains because the frames of the rebuild were not drained and share the FIFO with
    // this one.
    QVERIFY(TNetTestSetup::drain(r.tx(1)).contains(hex("b40500000023010003")));
    r.put(1, modelReply("M25RKC9AA5AE"));
    QCOMPARE(keyIds(p), (QList<int>{0, 1, 2, 11, 12, 13, 14}));

    // DM: 5, then 2 (label only), then destroyed.
    TTermRad *dm = r.open(2, WTerm::ClassDm, true);
    r.put(2, modelReply("M28QNN?K"));
    r.put(2, modelReply("M28QNC?J"));
    QCOMPARE(qobject_cast<TTermDm *>(dm)->panelVariant(), 2);
    // A variant without a face of its own leaves the earlier face in place. As the first reply it
    // would build none, as models() checks.
    QVERIFY(dm->hasFace());
    r.open(3, WTerm::ClassSm, true);              // never a reply
    // Closes all three panels in their different states: rebuilt several times, changed from 5 to
    // 2, and never answered. The deferred deletions must run before the window list can be empty.
    for (int ch : {1, 2, 3})
        emit r.net.setSts(uchar(ch), NetSts_Off);
    flushDeletes();
    QVERIFY(r.mdi.subWindowList().isEmpty());
    QCOMPARE(WarningTrap::caught(), QStringList());
}

void TestSeries::gmOverLoopback()
{
    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net(nullptr, &bank);
    TThreadAud aud(nullptr, &bank);
    QMdiArea mdi;
    TLoopbackXcmpPeer ctrl;
    // The dock holds pointers to the objects above, so it is declared after them and destroyed
    // first.
    WTerm dock(nullptr, &mdi, &net, &aud, &bank, 1);
    // The spy has to exist before the button is checked, or the signal could come before anything
    // counts it.
    QSignalSpy src(&net, &TThreadNet::rtpSrc);
    const int ch = 5;
    TTermNetCfg cfg = TNetTestSetup::cfg(ctrl.port());
    for (quint16 &t : cfg.rtcpTimer)
        t = 100;
    net.setCfg(ch, cfg);
    dock.channelButton(ch)->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(ctrl.current() != nullptr, 10000);
    TNetRtpTarget far;
    far.entry[TNetRtpTarget::Audio] = {120, 0, 40000, 0x22220000};
    // On the wire each message is preceded by its length in two bytes, high byte first, so 44 must
    // equal the size of the message built by velt.
    ctrl.send(be16(44) + velt(2, true, far));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TTermGm *>(dock.panel(ch)), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(src.count(), 1, 10000);
    // Waits for the panel's model request before answering it. Only the end is compared, since
    // other bytes may come before.
    QTRY_VERIFY_WITH_TIMEOUT(ctrl.received().endsWith(hex("0003000e07")), 10000);
    ctrl.clearReceived();
    // 0x10 is 16: four header bytes and twelve characters of model text.
    ctrl.send(hex("0010800e0007") + QByteArray("M25RHF9AN5AE"));
    const QByteArray want = hex("0004041580ff") + hex("000804020101020000ff") + hex("00050401010202");
    // The received bytes may grow in steps, so the comparison is repeated until the whole buffer
    // matches or ten seconds pass. Hex makes a mismatch readable.
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.received().toHex(), want.toHex(), 10000);
    ctrl.clearReceived();
    TTermRad *p = dock.panel(ch);
    emit p->key(7).pressed();
    emit p->key(7).released();
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.received().toHex(),
                              (hex("0009b40500000087010003") + hex("0009b40500000087000003")).toHex(), 10000);
}

QTEST_MAIN(TestSeries)
#include "tst_series.moc"
