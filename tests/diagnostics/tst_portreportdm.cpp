// The NT DM page set of the port report window: the DM page, its eight
// level-10 sub-pages, and a simulated DM controller through the main window.
#include <QtTest>

#include <QPushButton>
#include <QTabWidget>

#include "controller/diagnostics/WDevReportPort.h"
#include "controller/diagnostics/WDevReportPortNtDm.h"
#include "controller/diagnostics/WDevReportPortNtDmApp.h"
#include "controller/diagnostics/WDevReportPortNtDmCdc.h"
#include "controller/diagnostics/WDevReportPortNtDmIp.h"
#include "controller/diagnostics/WDevReportPortNtDmMac.h"
#include "controller/diagnostics/WDevReportPortNtDmOtg.h"
#include "controller/diagnostics/WDevReportPortNtDmTcp.h"
#include "controller/diagnostics/WDevReportPortNtDmUdp.h"
#include "controller/diagnostics/WDevReportPortNtDmXnl.h"
#include "link/TFifo.h"
#include "tests/diagnostics/TPortRecord.h"
#include "tests/reports/TReportShell.h"

using namespace TPortPage;

namespace {
// A timeout in milliseconds for the waits in the main window test. It only bounds a failure, since
// a QTRY macro returns as soon as its condition holds.
const int Generous = 10000;
// The order matters: it is compared with the tab texts as a whole list, and throughTheMainWindow()
// picks its pages by the same positions, 0 for the common page up to 8 for OTG.
const QStringList Tabs{"Общая", "XNL", "Приложения", "TCP", "UDP", "IP", "MAC", "CDC", "OTG"};

// The second argument selects the page set: 3 gives the DM pages, while pageSets() passes 2 to get
// the GM page. Fields that a test does not set read as zero on the pages.
TPortRecord dm() { return TPortRecord(true, 3); }

QStringList repeated(int n, const char *text)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(text);
    return out;
}

// A page alone on a tab widget of the window's size.
template <class P>
struct Page
{
    // The scoped pointer owns the tab widget only. The page is held as a raw pointer and is handed
    // the tab widget as its first constructor argument, so it must not be used after this object
    // is gone.
    Page() : tabs(new QTabWidget)
    {
        tabs->setFixedSize(380, 300);
        page = new P(tabs.data(), 10, 0);
    }
    // The 0 is the report id that the pages accept; beforeFirstRecord() shows that a record passed
    // with id 1 changes nothing.
    void show(const TPortRecord &r) { page->setReport(0, r.data()); }
    // Every value cell's text, in the order of the page's labels.
    QStringList values() const
    {
        QStringList out;
        // Labels come in child order, and the grid column tells captions (column 0) from value
        // cells. Column headings also sit right of column 0 and are therefore included, which is
        // why some callers drop the first entries with mid(). Each label must lie in its parent's
        // grid layout.
        for (QLabel *l : page->template findChildren<QLabel *>()) {
            auto *g = qobject_cast<QGridLayout *>(l->parentWidget()->layout());
            int row, col, rs, cs;
            g->getItemPosition(g->indexOf(l), &row, &col, &rs, &cs);
            if (col > 0)
                out << l->text();
        }
        return out;
    }
    QScopedPointer<QTabWidget> tabs;
    P *page;
};

// The record with every byte from..to set.
TPortRecord filled(int from, int to)
{
    // Both ends are included. The fill byte is non-zero, so a page that read even one counter from
    // this range would show something other than 0.
    TPortRecord r = dm();
    for (int i = from; i <= to; ++i)
        r.bytes[i] = char(0xA5);
    return r;
}
}

class TestPortReportDm : public QObject, TReportShell
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }

    void pageSets();
    void dmPage();
    void dmVolts_data();
    void dmVolts();
    void applications();
    void cdc();
    void mac();
    void layers();
    void otg();
    void tcp();
    void tcpBars_data();
    void tcpBars();
    void untouchedBytes();
    void beforeFirstRecord();
    void throughTheMainWindow();
};

void TestPortReportDm::pageSets()
{
    // The same record is shown at two levels: 10 opens all nine tabs, 5 leaves just the common
    // one.
    for (int level : {10, 5}) {
        TFifo fifo(65536);
        WDevReportPort w(nullptr, &fifo, 0, level);
        w.setRdy(true);
        w.runButton()->click();
        // Put() reaches the window before it returns, so the tabs can be read at once without
        // running the event loop.
        fifo.Put(dm().data(), TPortRecord::Size);
        QStringList tabs;
        for (int i = 0; i < w.tabWidget()->count(); ++i)
            tabs << w.tabWidget()->tabText(i);
        QCOMPARE(tabs, level == 10 ? Tabs : QStringList{"Общая"});
        // DM -> GM: all DM pages go before the GM record is shown.
        QList<QPointer<QWidget>> old;
        for (int i = 0; i < w.tabWidget()->count(); ++i)
            old << w.tabWidget()->widget(i);
        fifo.Put(TPortRecord(true, 2).u16(30, 0x0002).data(), TPortRecord::Size);
        for (const QPointer<QWidget> &p : old)
            QVERIFY(p.isNull());
        QCOMPARE(w.tabWidget()->count(), 1);
        QCOMPARE(QString::fromLatin1(w.tabWidget()->widget(0)->metaObject()->className()),
                 QStringLiteral("WDevReportPortNtGm"));
        // The strip is read lowest bit first: 0x0002 has bit 1 set, so the second lamp from the
        // left is on.
        QCOMPARE(leds(w.tabWidget()->widget(0), QStringLiteral("Подключение к IP каналам:")), QStringLiteral("01000000"));
    }
}

void TestPortReportDm::dmPage()
{
    Page<WDevReportPortNtDm> p;
    const QString link = QStringLiteral("C") + QStringLiteral("оединение с радиостанцией:");
    const QString terms = QStringLiteral("Подключение терминалов управления:");
    const QString ptt = QStringLiteral("Управление РТТ:");
    QCOMPARE(text(p.page, QStringLiteral("Режим интерфейса:")), QStringLiteral("MOTOROLA DM"));
    QVERIFY(captionLabel(p.page, QStringLiteral("<b><bold>Интерфейс USB</b>")));
    // RXD takes its fill from 32 and its size from 34, 3 of 4 = 75 %; TXD uses 36 and 38, 1 of 2 =
    // 50 %. The words 40 and 42 form one signed 32-bit counter, so all ones read as -1. Bits 0 and
    // 7 of 0x0081 light the outer PTT lamps.
    p.show(dm().u16(44, 0x0100).u16(46, 0x0081).u16(32, 3).u16(34, 4).u16(36, 1).u16(38, 2).u16(40, 0xFFFF).u16(42, 0xFFFF));
    QCOMPARE(leds(p.page, link), QStringLiteral("1"));
    QCOMPARE(leds(p.page, terms), QStringLiteral("00000000"));
    QCOMPARE(leds(p.page, ptt), QStringLiteral("10000001"));
    QCOMPARE(bar(p.page, QStringLiteral("Загрузка буфера RXD:")), 75);
    QCOMPARE(bar(p.page, QStringLiteral("Загрузка буфера TXD:")), 50);
    QCOMPARE(text(p.page, QStringLiteral("Счетчик сброса синхронизации IP каналов:")), QStringLiteral("-1"));
    // The TXD bar sits above the RXD bar; a size of 0 sets a bar to 0.
    QCOMPARE(rowOf(p.page, QStringLiteral("Загрузка буфера TXD:")) + 1,
             rowOf(p.page, QStringLiteral("Загрузка буфера RXD:")));
    // The same page gets a second record, so the bars start from 75 and 50. RXD has size 0 and
    // drops to 0, while TXD comes to 300 * 100 / 2 = 15000 and stays where it was.
    p.show(dm().u16(32, 3).u16(34, 0).u16(36, 300).u16(38, 2));
    QCOMPARE(bar(p.page, QStringLiteral("Загрузка буфера RXD:")), 0);
    QCOMPARE(bar(p.page, QStringLiteral("Загрузка буфера TXD:")), 50);   // 15000 % keeps it
}

void TestPortReportDm::dmVolts_data()
{
    QTest::addColumn<int>("adc");
    QTest::addColumn<QString>("volts");
    // The conversion is linear with four decimals: 4095 gives 22.3330, so 2048 gives 2048 / 4095 *
    // 22.3330 = 11.1692.
    QTest::newRow("1000") << 1000 << "5.4537";
    QTest::newRow("2048") << 2048 << "11.1692";
    QTest::newRow("4095") << 4095 << "22.3330";
    QTest::newRow("0") << 0 << "0.0000";
}

void TestPortReportDm::dmVolts()
{
    QFETCH(int, adc);
    QFETCH(QString, volts);
    Page<WDevReportPortNtDm> p;
    // The two lines get complementary readings, so a page that swapped 48 and 50 would fail in
    // each row. Even 2048 against 2047 differs in the four decimals shown.
    p.show(dm().u16(48, quint16(adc)).u16(50, quint16(4095 - adc)));
    QCOMPARE(text(p.page, QStringLiteral("Напряжение линии VUSB, В:")), volts);
    // The expected text comes from the page's own conversion, so this compare checks which word is
    // read; the formula itself is checked by the fixed VUSB texts.
    QCOMPARE(text(p.page, QStringLiteral("Напряжение линии PTT, В:")),
             WDevReportPage::txtVolt(quint16(4095 - adc)));
}

void TestPortReportDm::applications()
{
    Page<WDevReportPortNtDmApp> p;
    QCOMPARE(text(p.page, QStringLiteral("Приложения"), 1), QStringLiteral("Кол-во"));
    QCOMPARE(text(p.page, QStringLiteral("Приложения"), 2), QStringLiteral("Байт"));
    // Counters are 32 bits wide with the high word first: 1 at 206 and 2 at 208 make 1 * 65536 + 2
    // = 65538. They are unsigned here, so all ones show as 4294967295 and not as -1.
    p.show(dm().u16(206, 0x0001).u16(208, 0x0002).u16(294, 0xFFFF).u16(296, 0xFFFF).u32(226, 9).u32(270, 4));
    QCOMPARE(text(p.page, QStringLiteral("XNL, отправлено пакетов:")), QStringLiteral("65538"));
    QCOMPARE(text(p.page, QStringLiteral("XNL, отправлено пакетов:"), 2), QStringLiteral("0"));
    QCOMPARE(text(p.page, QStringLiteral("DHCP, отправлено пакетов:"), 2), QStringLiteral("9"));
    QCOMPARE(text(p.page, QStringLiteral("Location, отправлено пакетов:")), QStringLiteral("4"));
    QCOMPARE(text(p.page, QStringLiteral("Telemetry, принято пакетов:")), QStringLiteral("4294967295"));
}

void TestPortReportDm::cdc()
{
    Page<WDevReportPortNtDmCdc> p;
    QVERIFY(captionLabel(p.page, QStringLiteral("<b><bold>Драйвер CDC</b>")));
    // The word pair 0x8000, 0x0000 is the smallest value with the top bit set; it must show as
    // 2147483648, which a signed conversion would turn negative.
    p.show(dm().u16(366, 0x0000).u16(368, 0x0010).u16(478, 0x8000).u16(480, 0x0000).u32(318, 5).u32(422, 6));
    QCOMPARE(text(p.page, QStringLiteral("Канал прерываний, транзакций:")), QStringLiteral("16"));
    QCOMPARE(text(p.page, QStringLiteral("Канал передачи данных, ошибки:")), QStringLiteral("2147483648"));
    QCOMPARE(text(p.page, QStringLiteral("Канал управления, принято пакетов:")), QStringLiteral("5"));
    QCOMPARE(text(p.page, QStringLiteral("Канал приема данных, нет данных:")), QStringLiteral("6"));
    QCOMPARE(text(p.page, QStringLiteral("Канал управления, ошибки:")), QStringLiteral("0"));
}

void TestPortReportDm::mac()
{
    Page<WDevReportPortNtDmMac> p;
    QVERIFY(captionLabel(p.page, QStringLiteral("<b><bold>Информация передатчика</b>")));
    // The record holds bytes before packets, the page shows them the other way round: the counter
    // at 52 appears in the second row. The seven counters fill 52 to 79, so 76 is the last row.
    p.show(dm().u16(52, 0x0001).u16(54, 0x0000).u16(76, 0xFFFF).u16(78, 0xFFFF));
    // Rows in page order: packets above bytes.
    QCOMPARE(p.values(), (QStringList{"0", "65536", "0", "0", "0", "0", "4294967295"}));
}

void TestPortReportDm::layers()
{
    Page<WDevReportPortNtDmIp> ip;
    Page<WDevReportPortNtDmUdp> udp;
    Page<WDevReportPortNtDmXnl> xnl;
    QCOMPARE(ip.page->objectName(), QStringLiteral("IP"));
    QCOMPARE(udp.page->objectName(), QStringLiteral("UDP"));
    // One record feeds all three pages, each of which must pick out its own counters. The UDP
    // value at 108 lands in the first row although it is not the first UDP counter, the same swap
    // of bytes and packets as on the MAC page.
    const TPortRecord r = dm().u16(80, 0x0001).u16(82, 0).u16(96, 0xFFFF).u16(98, 0xFFFF).u16(108, 0).u16(110, 7)
                              .u16(306, 0).u16(308, 3).u32(302, 1).u32(310, 2);
    ip.show(r);
    udp.show(r);
    xnl.show(r);
    QCOMPARE(text(ip.page, QStringLiteral("Отправлено данных, байт:")), QStringLiteral("65536"));
    QCOMPARE(text(ip.page, QStringLiteral("Пакетов с ошибками:")), QStringLiteral("4294967295"));
    QCOMPARE(ip.values(), (QStringList{"0", "65536", "0", "0", "4294967295", "0"}));
    QCOMPARE(udp.values(), (QStringList{"7", "0", "0", "0", "0", "0"}));
    // The XNL rows keep the record's order, 302, 306, 310, and the three different values would
    // expose any exchange.
    QCOMPARE(xnl.values(), (QStringList{"1", "3", "2"}));
    QCOMPARE(text(xnl.page, QStringLiteral("Количество ошибок при подтверждении:")), QStringLiteral("3"));
}

void TestPortReportDm::otg()
{
    Page<WDevReportPortNtDmOtg> p;
    QCOMPARE(text(p.page, QStringLiteral("<b><bold>REG/CH</b>"), 1), QStringLiteral("<b><bold>CTRL</b>"));
    QCOMPARE(text(p.page, QStringLiteral("<b><bold>REG/CH</b>"), 4), QStringLiteral("<b><bold>TXD</b>"));
    // Each column reads its own block of counters, the same counter lying 52 bytes further on for
    // the next column: AHBERR is at 326 for column 1 and at 378 for column 2. NYET at 514 precedes
    // NAK at 518 in the record, but NAK stands above it on the page.
    p.show(dm().u16(326, 0).u16(328, 2).u16(518, 0).u16(520, 1).u32(514, 9).u16(378, 0xFFFF).u16(380, 0xFFFF)
               .u32(418 + 4 * 6, 6));
    QCOMPARE(text(p.page, QStringLiteral("AHBERR"), 1), QStringLiteral("2"));
    QCOMPARE(text(p.page, QStringLiteral("NAK"), 4), QStringLiteral("1"));
    QCOMPARE(text(p.page, QStringLiteral("NYET"), 4), QStringLiteral("9"));
    QCOMPARE(text(p.page, QStringLiteral("AHBERR"), 2), QStringLiteral("4294967295"));
    QCOMPARE(text(p.page, QStringLiteral("STALL"), 3), QStringLiteral("6"));
    // NAK is row 9, NYET row 10.
    QCOMPARE(rowOf(p.page, QStringLiteral("NAK")) + 1, rowOf(p.page, QStringLiteral("NYET")));
    QCOMPARE(rowOf(p.page, QStringLiteral("XERR")) + 1, rowOf(p.page, QStringLiteral("NAK")));
}

void TestPortReportDm::tcp()
{
    Page<WDevReportPortNtDmTcp> p;
    const QString near = QStringLiteral("IP адрес[порт] контроллера:");
    const QString far = QStringLiteral("IP адрес[порт] получателя:");
    const QString state = QStringLiteral("Состояние соединения:");
    const QString delay = QStringLiteral("Среднее время задержки в сети, сек.:");
    const QString timer = QStringLiteral("Таймер повторной передачи, сек.:");
    // The address is taken high byte first: 0xC0A8, 0x0001 is 192.168.0.1. The delay counts
    // 1/65536 s, so 0x00018000 = 98304 gives 1.5; the timer counts 1/32 s, so 16 gives 0.5. Here
    // too the bytes at 150 come before the packets at 154.
    p.show(dm().u16(132, 0xC0A8).u16(134, 0x0001).u16(130, 502).u16(128, 3).u16(182, 0x0001).u16(184, 0x8000)
               .u32(186, 16).u16(150, 0xFFFF).u16(152, 0xFFFF).u32(154, 3).u32(178, 2).u32(174, 11));
    QCOMPARE(text(p.page, near), QStringLiteral("192.168.0.1 [502]"));
    QCOMPARE(text(p.page, far), QStringLiteral("0.0.0.0 [0]"));
    QCOMPARE(text(p.page, state), QStringLiteral("Connected"));
    QCOMPARE(text(p.page, delay), QStringLiteral("1.5000"));
    QCOMPARE(text(p.page, timer), QStringLiteral("0.5000"));
    QCOMPARE(text(p.page, QStringLiteral("Отправлено пакетов/байт:"), 1), QStringLiteral("3"));
    QCOMPARE(text(p.page, QStringLiteral("Отправлено пакетов/байт:"), 2), QStringLiteral("4294967295"));
    QCOMPARE(text(p.page, QStringLiteral("Количество установленных соединений:")), QStringLiteral("2"));
    QCOMPARE(text(p.page, QStringLiteral("Количество повторных передач:")), QStringLiteral("11"));
    // State 9 is the first value past the nine named ones. The delay is absent from this record
    // and falls back to 0.0000, so nothing is carried over from the previous one; the timer shows
    // 100 / 32 = 3.1250.
    p.show(dm().u16(128, 9).u32(186, 100));
    QCOMPARE(text(p.page, state), QStringLiteral("Error"));
    QCOMPARE(text(p.page, delay), QStringLiteral("0.0000"));
    QCOMPARE(text(p.page, timer), QStringLiteral("3.1250"));
    p.show(dm().u16(128, 0xFFFF));
    QCOMPARE(text(p.page, state), QStringLiteral("Error"));
    const QStringList names{"Listen", "SynSent", "SynRecv", "Connected", "FinWait1", "FinWait2", "CloseWait",
                            "LastAck", "Close"};
    for (int v = 0; v < names.size(); ++v) {
        p.show(dm().u16(128, quint16(v)));
        QCOMPARE(text(p.page, state), names[v]);
    }
}

void TestPortReportDm::tcpBars_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("value");   // after 40 %
    // 5 * 100 / 8 = 62.5 is cut to 62, not rounded. In the rows that keep the old value the result
    // exceeds 100, by just one in the case of 202 of 200.
    QTest::newRow("8/5") << 8 << 5 << 62;
    QTest::newRow("200 of 200 full") << 200 << 200 << 100;
    QTest::newRow("202 of 200 keeps") << 200 << 202 << 40;
    QTest::newRow("size 0") << 0 << 5 << 0;
    QTest::newRow("10/20 keeps") << 10 << 20 << 40;
}

void TestPortReportDm::tcpBars()
{
    QFETCH(int, size);
    QFETCH(int, fill);
    QFETCH(int, value);
    Page<WDevReportPortNtDmTcp> p;
    const QString rx = QStringLiteral("Загрузка приемного буфера:");
    const QString tx = QStringLiteral("Загрузка передающего буфера:");
    // Both bars are first set to 4 of 10 = 40 %, a value that no row computes, so a bar that kept
    // its value can be told from one set to 0 or 100. Here the size comes before the fill, unlike
    // on the DM page.
    p.show(dm().u16(142, 10).u16(144, 4).u16(146, 10).u16(148, 4));
    QCOMPARE(bar(p.page, rx), 40);
    p.show(dm().u16(142, quint16(size)).u16(144, quint16(fill)).u16(146, quint16(size)).u16(148, quint16(fill)));
    QCOMPARE(bar(p.page, rx), value);
    QCOMPARE(bar(p.page, tx), value);
}

void TestPortReportDm::untouchedBytes()
{
    // Bytes a page does not show never change it.
    Page<WDevReportPortNtDmApp> app;
    // The filled range ends right before 206, where the application counters begin. mid(2) skips
    // the two column headings, leaving 24 counters.
    app.show(filled(190, 205));
    QCOMPARE(app.values().mid(2), repeated(24, "0"));
    Page<WDevReportPortNtDmCdc> cdc;
    // These 40 bytes are the OTG page's first column, which lies between two groups of CDC
    // counters.
    cdc.show(filled(326, 365));
    QCOMPARE(cdc.values(), repeated(12, "0"));
    Page<WDevReportPortNtDmOtg> otg;
    // The range stops one byte short of the first OTG counter at 326. mid(4) drops the four column
    // headings.
    otg.show(filled(314, 325));
    QCOMPARE(otg.values().mid(4), repeated(40, "0"));
    Page<WDevReportPortNtDmIp> ip;
    ip.show(filled(104, 127));
    QCOMPARE(ip.values(), repeated(6, "0"));
}

void TestPortReportDm::beforeFirstRecord()
{
    Page<WDevReportPortNtDm> dmPage;
    Page<WDevReportPortNtDmTcp> tcp;
    Page<WDevReportPortNtDmOtg> otg;
    // A dash means that no record has come yet, as opposed to a received 0. mid(1) skips the
    // interface mode, which is filled in from the start.
    QCOMPARE(dmPage.values().mid(1), repeated(3, "-"));
    QCOMPARE(tcp.values(), repeated(13, "-"));
    QCOMPARE(otg.values().mid(4), repeated(40, "-"));
    // A call with id 1 leaves everything.
    otg.page->setReport(1, dm().u32(326, 5).data());
    tcp.page->setReport(1, dm().u16(128, 3).data());
    QCOMPARE(otg.values().mid(4), repeated(40, "-"));
    QCOMPARE(tcp.values(), repeated(13, "-"));
}

void TestPortReportDm::throughTheMainWindow()
{
    // Identification runs at connect below level 9 only: connect at 1, then raise.
    QVERIFY(linkUp(P::Nt, 600));
    w->setLevel(10);
    // Each page gets its own number, 21 to 27. The UDP, IP and MAC pages share a caption, so only
    // these numbers prove that a tab reads the right counters.
    TPortRecord body = dm().u16(30, 0x0011).u32(56, 21).u32(84, 22).u32(108, 23).u32(206, 24).u16(128, 3)
                           .u32(302, 25).u32(314, 26).u32(326, 27);
    reports->setBody(7, 2, body.wire().left(516));
    auto *win = open<WDevReportPort>(0x1600, QStringLiteral(" K-516NT - Статистика - Радио 1"));
    QVERIFY(win);
    QTRY_VERIFY(win->runButton()->isEnabled());
    win->runButton()->click();
    // The tabs are built from the first record, so their count shows that one has travelled from
    // the simulated controller to the window.
    QTRY_COMPARE_WITH_TIMEOUT(win->tabWidget()->count(), 9, Generous);
    QTabWidget *t = win->tabWidget();
    // 0x0011 lights lamps 1 and 5. The compares below do not wait, so they rely on the record that
    // lit these lamps having reached the other pages too.
    QTRY_COMPARE_WITH_TIMEOUT(leds(t->widget(0), QStringLiteral("Подключение к IP каналам:")),
                              QStringLiteral("10001000"), Generous);
    QCOMPARE(text(t->widget(1), QStringLiteral("Количество ошибок при приеме:")), QStringLiteral("25"));
    QCOMPARE(text(t->widget(2), QStringLiteral("XNL, отправлено пакетов:")), QStringLiteral("24"));
    QCOMPARE(text(t->widget(3), QStringLiteral("Состояние соединения:")), QStringLiteral("Connected"));
    QCOMPARE(text(t->widget(4), QStringLiteral("Отправлено пакетов:")), QStringLiteral("23"));
    QCOMPARE(text(t->widget(5), QStringLiteral("Отправлено пакетов:")), QStringLiteral("22"));
    QCOMPARE(text(t->widget(6), QStringLiteral("Отправлено пакетов:")), QStringLiteral("21"));
    QCOMPARE(text(t->widget(7), QStringLiteral("Канал управления, отправлено пакетов:")), QStringLiteral("26"));
    QCOMPARE(text(t->widget(8), QStringLiteral("AHBERR"), 1), QStringLiteral("27"));
    QPointer<WDevReportPort> guard(win);
    win->quitButton()->click();
    // The window is destroyed some time after the click, so the test waits for the guard to turn
    // null before it takes the link down.
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(linkDown(), QStringList());
}

QTEST_MAIN(TestPortReportDm)
#include "tst_portreportdm.moc"
