// The controller report windows opened from the main window, polling the
// simulated controller through the real USB worker.
#include <QtTest>

#include <QPushButton>

#include "controller/reports/WDevReportGeneral.h"
#include "controller/reports/WDevReportNet.h"
#include "controller/reports/WDevReportNetCh.h"
#include "tests/reports/TChannelBodies.h"
#include "tests/reports/TReportProbe.h"
#include "tests/reports/TReportShell.h"
#include "tests/support/TSimFault.h"

using namespace TReportProbe;

namespace {

// A wire body whose u32 at offset o holds base + o.
QByteArray valued(int size, quint32 base)
{
    // Bytes past the last whole u32 keep the zero fill, because the loop stops once o + 4 exceeds
    // size. Giving each block its own base makes a shown number tell both block and offset: 2008
    // can come only from the base 2000 body at offset 8.
    QByteArray b(size, '\0');
    for (int o = 0; o + 4 <= size; o += 4)
        putWire32(b, o, base + quint32(o));
    return b;
}

// %1 takes the edition, NT or LT, and %2 the report name. Both go into one two-argument arg()
// call, so text put in for %1 is not searched again for %2.
const QString Title = QString::fromUtf8(" K-516%1 - Статистика - %2");

} // namespace

// QObject has to be the first base, since moc does not accept it in a later place. The shell comes
// second and brings the link, the simulated controller and the helpers that open windows.
class TestReportLink : public QObject, public TReportShell
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    // Qt Test runs this after each data row, also when the row failed, so each row starts again
    // with its own linkUp(). Anything linkDown() returns fails the row.
    void cleanup() { QCOMPARE(linkDown(), QStringList()); }

    void channelJitterBuffer();
    void general_data();
    void general();
    void network_data();
    void network();
    void shortNetworkReply();
    void channelProtocols();
};

// The body holds the four u32 values 65536, 32768, 3 and 1. The first two are shown as value ×
// 1000 / 65536, giving 1000.00 and 500.00. The loss is 1 / 3, shown as 33.3333 percent.
void TestReportLink::channelJitterBuffer()
{
    QVERIFY(linkUp(P::Nt));
    reports->setBody(9, 2, QByteArray::fromHex("00010000000080000000000300000001"));
    // The last digit of the code counts channels from zero while the title counts from one: 0x1802
    // opens channel 3, and 0x1800 further down opens channel 1.
    auto *win = open<WDevReportNetCh>(0x1802, QString::fromUtf8(" K-516NT - Статистика - IP Канал 3"));
    QVERIFY(win);
    QPushButton *run = win->runButton();
    QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), LinkWaitMs);
    // The log is emptied before the start so that its first two entries are the requests of this
    // report, not traffic from bringing the link up.
    ctl->clearLog();
    startHeld(win);
    QTRY_COMPARE_WITH_TIMEOUT(text(page(win, QString::fromUtf8("Аудио")), 7), QStringLiteral("33.3333"), LinkWaitMs);
    WDevReportPage *audio = page(win, QString::fromUtf8("Аудио"));
    // The protocol request comes before the jitter-buffer request. The last number, 2, is the
    // zero-based channel of the window. Comparing just the first two entries leaves room for later
    // polls.
    QCOMPARE(sent().mid(0, 2), (QStringList{"4.4.2", "9.2.2"}));
    QCOMPARE((QStringList{text(audio, 2), text(audio, 5), text(audio, 4), text(audio, 6)}),
             (QStringList{"1000.00", "500.00", "3", "1"}));
    // The controller leaves during the channel report: the link is down, Unavailable.
    ctl->addFault(TSimFault::make(TSimFault::UnplugAfterWrite, 4, 4));
    // The slot is called directly so the poll goes out now and not at the next tick. The fault has
    // to be in place before this call, or the request would pass without meeting it.
    QVERIFY(QMetaObject::invokeMethod(win, "Timer"));
    QTRY_VERIFY_WITH_TIMEOUT(!run->isEnabled(), LinkWaitMs);
    QVERIFY(!run->isChecked());
    // After a stop the text begins with a Latin C, so it is joined from two pieces here. An
    // all-Cyrillic literal looks the same and would not compare equal.
    QCOMPARE(run->text(), QStringLiteral("C") + QString::fromUtf8("тарт"));
}

// The errors tab needs two conditions together, an NT controller and level 10. Each of the other
// two rows drops one of them and must end up with the two common tabs.
void TestReportLink::general_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("tabs");
    const QStringList two{QString::fromUtf8("Система"), QStringLiteral("Ethernet")};
    QTest::newRow("NT 10") << true << 10 << (two + QStringList{QString::fromUtf8("Ошибки")});
    QTest::newRow("NT 1") << true << 1 << two;
    QTest::newRow("LT 10") << false << 10 << two;
}

void TestReportLink::general()
{
    QFETCH(bool, nt);
    QFETCH(int, level);
    QFETCH(QStringList, tabs);
    QVERIFY(linkUp(nt ? P::Nt : P::Lt));
    // The NT body is 16 bytes and the LT body 8. In the joined record this block starts at 28, so
    // the Ethernet block starts at 36 on LT, and at 76 on NT, where the 32-byte block of the next
    // line also lies between.
    reports->setBody(0, 5, valued(nt ? 16 : 8, 1000));
    reports->setBody(6, 2, valued(32, 2000));
    QByteArray eth = valued(28, 3000);
    // The first Ethernet word holds the link flags. 7 has the three low bits set, which the page
    // must show as enabled, 100BASE-TX and full duplex.
    putWire32(eth, 0, 7);
    reports->setBody(1, 3, eth);
    // The level is set before the window opens, because the report window takes it as a
    // constructor argument.
    w->serviceLevel().setLevel(level);
    auto *win = open<WDevReportGeneral>(0x1500, Title.arg(nt ? "NT" : "LT", QString::fromUtf8("Общая")));
    QVERIFY(win);
    QTRY_VERIFY_WITH_TIMEOUT(win->runButton()->isEnabled(), LinkWaitMs);
    startHeld(win);
    // The window has no tabs until its first record arrives, so the captions are waited for before
    // a page is looked up.
    QTRY_COMPARE_WITH_TIMEOUT(captions(win), tabs, LinkWaitMs);
    WDevReportPage *sys = page(win, QString::fromUtf8("Система"));
    QTRY_COMPARE_WITH_TIMEOUT(text(sys, 2), QStringLiteral("1000"), LinkWaitMs);
    QCOMPARE(text(sys, 5), nt ? QStringLiteral("2000") : QStringLiteral("<none>"));
    WDevReportPage *phy = page(win, QStringLiteral("Ethernet"));
    QCOMPARE((QStringList{text(phy, 2), text(phy, 3), text(phy, 4)}),
             (QStringList{QString::fromUtf8("Включен"), "100BASE-TX", "Full duplex"}));
    // Each counter is 3000 plus its offset in the Ethernet body: row 6 reads offset 12, row 7
    // offset 4 and row 10 offset 24.
    QCOMPARE((QStringList{text(phy, 6), text(phy, 7), text(phy, 10)}), (QStringList{"3012", "3004", "3024"}));
    // page() gives null when the tab does not exist, so these checks run for the NT row with level
    // 10 and are skipped for the other two. Rows 2 and 7 come from the base 2000 body, rows 9 and
    // 10 from the base 1000 body.
    if (WDevReportPage *ext = page(win, QString::fromUtf8("Ошибки"))) {
        QCOMPARE((QStringList{text(ext, 2), text(ext, 7), text(ext, 9), text(ext, 10)}),
                 (QStringList{"2024", "2008", "1008", "1012"}));
    }
    win->runButton()->click();
}

void TestReportLink::network_data()
{
    QTest::addColumn<bool>("nt");
    QTest::newRow("NT") << true;
    QTest::newRow("LT") << false;
}

void TestReportLink::network()
{
    QFETCH(bool, nt);
    QVERIFY(linkUp(nt ? P::Nt : P::Lt));
    // With base 0 each shown number is the body offset it was read from. The NT body is 200 bytes
    // longer: 192 for sixteen ARP entries of 12 bytes, and 8 for two more application counters.
    reports->setBody(4, 2, valued(nt ? 316 : 116, 0));
    auto *win = open<WDevReportNet>(0x1700, Title.arg(nt ? "NT" : "LT", QString::fromUtf8("Сеть")));
    QVERIFY(win);
    QTRY_VERIFY_WITH_TIMEOUT(win->runButton()->isEnabled(), LinkWaitMs);
    startHeld(win);
    const QString app = QString::fromUtf8("Приложения");
    // The page is built with dashes before its values are set, so finding it is not enough. The
    // wait ends when the last row, read from the end of the body, has a number.
    QTRY_VERIFY_WITH_TIMEOUT(page(win, app) && text(page(win, app), 12) != QLatin1String("-"), LinkWaitMs);
    QCOMPARE(captions(win), nt ? (QStringList{"MAC", "ARP", "IP", "UDP", app}) : (QStringList{"MAC", "IP", "UDP", app}));
    QCOMPARE(text(page(win, "MAC"), 2), QStringLiteral("4"));
    // Row 2 reads 4 bytes into the IP block, which starts at 220 on NT and at 28 on LT. The UDP
    // block follows 24 bytes later, and its row 5 reads 12 bytes in: 256 or 64.
    QCOMPARE(text(page(win, "IP"), 2), QString::number(nt ? 224 : 32));
    QCOMPARE(text(page(win, "UDP"), 5), QString::number(nt ? 256 : 64));
    QCOMPARE(text(page(win, app), 12), QString::number(nt ? 312 : 112));
    QCOMPARE(text(page(win, app), 1), nt ? QStringLiteral("268") : QStringLiteral("-"));
    win->runButton()->click();
}

void TestReportLink::shortNetworkReply()
{
    // One full NT reply, then the standing 200-byte body: what the short body
    // does not reach reads 0, never the earlier reply's values.
    QVERIFY(linkUp(P::Nt));
    TSimReports::Reply full;
    full.data = valued(316, 0);
    reports->script(4, 2, full);
    reports->setBody(4, 2, valued(200, 5000));
    auto *win = open<WDevReportNet>(0x1700, Title.arg("NT", QString::fromUtf8("Сеть")));
    QVERIFY(win);
    QTRY_VERIFY_WITH_TIMEOUT(win->runButton()->isEnabled(), LinkWaitMs);
    startHeld(win);
    const QString app = QString::fromUtf8("Приложения");
    // The full reply has to be on the page before the next poll. Otherwise the zeros checked below
    // would not show that old values were replaced.
    QTRY_COMPARE_WITH_TIMEOUT(text(page(win, app), 1), QStringLiteral("268"), LinkWaitMs);
    QVERIFY(QMetaObject::invokeMethod(win, "Timer"));
    QTRY_COMPARE_WITH_TIMEOUT(text(page(win, "MAC"), 3), QStringLiteral("5000"), LinkWaitMs);
    // The twelve application counters lie at 268 to 315, wholly past the 200 bytes received, so
    // each row must turn from its earlier offset value to 0.
    for (int row = 1; row <= 12; ++row)
        QCOMPARE(text(page(win, app), row), QStringLiteral("0"));
    WDevReportPage *arp = page(win, "ARP");
    // Entry 0: the u32 at body 28 holds 5028 (0x13A4).
    QCOMPARE(text(arp, 1, 1), QStringLiteral("0.0.19.164"));
    // Entry 15 lies at 208..219, past the 200 bytes: zeros.
    QCOMPARE(text(arp, 16, 1), QStringLiteral("0.0.0.0"));
    QCOMPARE(text(page(win, "IP"), 2), QStringLiteral("0"));
    win->runButton()->click();
}

void TestReportLink::channelProtocols()
{
    // The 550-byte reply needs more than the default transfer size.
    QVERIFY(linkUp(P::Nt, 1536));
    TSimReports::Reply r;
    // The three scripted replies make the protocol go 1, 0, 1, so the second and third poll each
    // change it. The fourth poll gets the standing body with protocol 1 again and must leave the
    // pages alone.
    for (quint16 protocol : {1, 0, 1}) {
        r.data = TChannelBodies::body(protocol);
        reports->script(4, 4, r);
    }
    reports->setBody(4, 4, TChannelBodies::body(1));
    reports->setBody(9, 2, QByteArray::fromHex("00010000000080000000000300000001"));
    auto *win = open<WDevReportNetCh>(0x1800, QString::fromUtf8(" K-516NT - Статистика - IP Канал 1"));
    QVERIFY(win);
    QTRY_VERIFY_WITH_TIMEOUT(win->runButton()->isEnabled(), LinkWaitMs);
    const QString audio = QString::fromUtf8("Аудио");
    const QStringList tcp{"TCP", "RTP", "AUD", "ARS", "TMS", "LOC", "TEL", audio};
    startHeld(win);
    // The jitter-buffer request follows the protocol request, so a value on the audio page means
    // the tab set for this poll has already been built.
    QTRY_COMPARE_WITH_TIMEOUT(text(page(win, audio), 4), QStringLiteral("3"), LinkWaitMs);
    QCOMPARE(captions(win), tcp);
    // Every block at its offset, through the link's byte order.
    QCOMPARE(text(page(win, "TCP"), 1), QStringLiteral("0.0.0.4 [2]"));
    QCOMPARE(text(page(win, "TCP"), 1, 2, 1), QStringLiteral("22"));
    // The 92-byte blocks start at 80. The fifth begins at 80 + 4 × 92 = 448, and 4 bytes further
    // is 452, shown in hex as 0x1c4. The LOC block is the fourth, at 356, and TEL is the fifth, at
    // 448.
    QCOMPARE(text(page(win, "RTP"), 13, 2), QStringLiteral("0x") + QString::number(80 + 92 * 4 + 4, 16));
    QCOMPARE(text(page(win, "LOC"), 2, 1), QString::number(356 + 52));
    QCOMPARE(text(page(win, "TEL"), 5, 3), QString::number(448 + 88));
    // A QPointer turns null when its page is deleted, which tells a rebuilt audio page from one
    // that was kept under the same caption.
    QPointer<WDevReportPage> first = page(win, audio);

    QVERIFY(QMetaObject::invokeMethod(win, "Timer"));
    QTRY_COMPARE_WITH_TIMEOUT(captions(win), (QStringList{"LCP", audio}), LinkWaitMs);
    QVERIFY(first.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(text(page(win, audio), 4), QStringLiteral("3"), LinkWaitMs);
    QCOMPARE(text(page(win, "LCP"), 7, 1, 1), QStringLiteral("66"));
    QCOMPARE(bar(page(win, "LCP"), 6), 87);
    QPointer<WDevReportPage> second = page(win, audio);

    QVERIFY(QMetaObject::invokeMethod(win, "Timer"));
    QTRY_COMPARE_WITH_TIMEOUT(captions(win), tcp, LinkWaitMs);
    QVERIFY(second.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(text(page(win, audio), 4), QStringLiteral("3"), LinkWaitMs);
    QPointer<WDevReportPage> third = page(win, audio);
    QPointer<WDevReportPage> tcpPage = page(win, "TCP");
    // The same protocol and the jitter-buffer records between: no rebuild.
    reports->setBody(9, 2, QByteArray::fromHex("00010000000080000000000400000001"));
    // The decoded count in the new body is 4 where it was 3. The changed number shows that this
    // poll has been handled, as a wait for 3 would succeed at once on the old text.
    QVERIFY(QMetaObject::invokeMethod(win, "Timer"));
    QTRY_VERIFY_WITH_TIMEOUT(third && text(third, 4) == QLatin1String("4"), LinkWaitMs);
    QVERIFY(tcpPage);
    QCOMPARE(captions(win), tcp);
    win->runButton()->click();
}

QTEST_MAIN(TestReportLink)
#include "tst_reportlink.moc"
