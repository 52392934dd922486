// The pages of the channel report window: TCP, LCP, RTP and the five RTCP
// pages, each label at the offset its row reads and in its format.
#include <QtTest>

#include <QPointer>
#include <QPushButton>
#include <memory>

#include "controller/reports/WDevReportNetCh.h"
#include "controller/reports/WDevReportNetChLcp.h"
#include "controller/reports/WDevReportNetChRtp.h"
#include "controller/reports/WDevReportNetChRtpc.h"
#include "controller/reports/WDevReportNetChTcp.h"
#include "tests/reports/TChannelBodies.h"
#include "tests/reports/TReportProbe.h"

using namespace TReportProbe;
using namespace TChannelBodies;

namespace {

// A channel window on its FIFO, started.
struct Channel
{
    // Declared before w, which gets its address: members are destroyed in reverse order, so the
    // window goes while its FIFO still exists.
    TFifo fifo{2048};
    WDevReportNetCh w{nullptr, &fifo, 0, 1};

    // Checking the run button starts the window, so a test can put records as soon as the object
    // is built.
    Channel() { w.runButton()->setChecked(true); }
    // Builds the record as tag word, protocol word, data. The two words take 4 bytes, which is why
    // a page's data offset is the record offset less 4. The tag is written in host order, while
    // the body is swapped pairwise from wire order. The tests read the labels right after this
    // returns, without running an event loop.
    void put(quint16 tag, const QByteArray &wire)
    {
        const QByteArray r = words({tag}) + fromWire(wire);
        fifo.Put(r.constData(), quint16(r.size()));
    }
    // Looks the page up by its tab caption and gives nullptr when no such tab exists. The
    // namespace must be spelled out because this member hides the free function of the same name.
    WDevReportPage *page(const QString &name) const { return TReportProbe::page(&w, name); }
};

// One expected label. The initialisers run panel, row, column, text, whereas text() takes the
// panel last.
struct Cell
{
    int panel;
    int row;
    int col;
    QString text;
};

// Expected texts come from the page's own formatter, so the offset rows check which word a label
// reads. The format itself is pinned by literals in ntpTexts().
QString fix16(quint32 v)
{
    return WDevReportNetChRtpc::txtFix16(v);
}

// As fix16(), for a 64-bit time with whole seconds in the high half and the fraction in the low
// half.
QString ntp(quint64 t)
{
    return WDevReportNetChRtpc::txtNtp(t);
}

// A wire body with some fields set (data offset, width, value).
QByteArray with(quint16 protocol, const QList<std::tuple<int, int, quint32>> &fields)
{
    // Fields that are not listed stay 0, so a label under test depends only on the values given. A
    // value of width 2 is cut to its low 16 bits by put().
    QByteArray wire(protocol == 1 ? 542 : 72, '\0');
    putBe16(reinterpret_cast<quint8 *>(wire.data()), protocol);
    for (const auto &f : fields)
        put(wire, std::get<0>(f), std::get<1>(f), std::get<2>(f));
    return wire;
}

} // namespace

// Lets QList of Cell travel through a test data column. It must stand outside the unnamed
// namespace, since it specialises a Qt template. The QList of int columns need no such line.
Q_DECLARE_METATYPE(QList<Cell>)

class TestReportChannel : public QObject
{
    Q_OBJECT

private slots:
    void offsets_data();
    void offsets();
    void tcpVectors_data();
    void tcpVectors();
    void barKeepsItsValuePastFull_data();
    void barKeepsItsValuePastFull();
    void rtpValues();
    void rtcpValues();
    void ntpTexts_data();
    void ntpTexts();
    void rtcpPagesAndTheirBlocks();
    void jitterRecordsChangeNothing();
    void dashesBeforeFirstRecord();
};

void TestReportChannel::offsets_data()
{
    QTest::addColumn<quint16>("protocol");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<Cell>>("cells");

    QTest::newRow("TCP") << quint16(1) << "TCP"
                         << QList<Cell>{{0, 1, 1, "0.0.0.4 [2]"}, {0, 2, 1, "0.0.0.10 [8]"}, {0, 3, 1, "Listen"},
                                        {0, 4, 1, "50"},          {0, 5, 1, "0.0008"},       {1, 1, 1, "26"},
                                        {1, 1, 2, "22"},          {1, 2, 1, "34"},           {1, 2, 2, "30"},
                                        {1, 3, 1, "38"},          {1, 4, 1, "42"},           {1, 5, 1, "46"},
                                        {1, 6, 1, "1.8125"}};
    QTest::newRow("LCP") << quint16(0) << "LCP"
                         << QList<Cell>{{0, 1, 1, "0.0.0.4 [2]"}, {0, 2, 1, "0.0.0.10 [8]"}, {0, 3, 1, "Listen"},
                                        {0, 4, 1, "18"},          {0, 5, 1, "0.0003"},       {1, 1, 1, "26"},
                                        {1, 1, 2, "30"},          {1, 2, 1, "42"},           {1, 2, 2, "46"},
                                        {1, 3, 1, "34"},          {1, 4, 1, "1.1875"},       {1, 5, 1, "50"},
                                        {1, 5, 2, "54"},          {1, 6, 1, "58"},           {1, 6, 2, "62"},
                                        {1, 7, 1, "66"}};
    QList<Cell> rtp{{0, 1, 1, "0.0.0.62"}, {0, 1, 3, "0.0.0.76"}};
    // Each service has a 2-byte receiver port in the table at 66 and a 92-byte block from 80. For
    // k = 1 the block starts at 172: receiver row 4 shows 68, 0xd8 (216) and 220, transmitter row
    // 10 shows 172, 0xb0 (176) and 180.
    for (int k = 0; k < 5; ++k) {
        const int b = 80 + 92 * k;
        rtp << Cell{0, 3 + k, 1, QString::number(66 + 2 * k)}
            << Cell{0, 3 + k, 2, QStringLiteral("0x") + QString::number(b + 44, 16)}
            << Cell{0, 3 + k, 3, QString::number(b + 48)} << Cell{0, 9 + k, 1, QString::number(b)}
            << Cell{0, 9 + k, 2, QStringLiteral("0x") + QString::number(b + 4, 16)}
            << Cell{0, 9 + k, 3, QString::number(b + 8)};
    }
    QTest::newRow("RTP") << quint16(1) << "RTP" << rtp;
    // The order is that of the blocks on the wire, and the names are also the tab captions. The
    // blocks start at 80, 172, 264, 356 and 448.
    const char *const names[] = {"AUD", "ARS", "TMS", "LOC", "TEL"};
    for (int s = 0; s < 5; ++s) {
        const quint32 b = quint32(80 + 92 * s);
        auto n = [](quint32 v) { return QString::number(v); };
        // The word at b + 24 feeds two cells: its low 24 bits are the loss count in row 9, its top
        // byte the percentage in row 10. Offsets here stay far below 2^24, so the count shows the
        // whole offset and the percentage is 0.00. The word at b + 36 is the middle of a 64-bit
        // time, hence the shift by 16.
        QTest::newRow(names[s]) << quint16(1) << names[s]
                                << QList<Cell>{{0, 2, 1, n(b + 52)},
                                               {0, 2, 3, ntp(quint64(b + 72) << 32 | (b + 76))},
                                               {0, 3, 1, fix16(b + 64)},
                                               {0, 3, 3, fix16(b + 80)},
                                               {0, 4, 1, n(b + 56)},
                                               {0, 4, 3, n(b + 84)},
                                               {0, 5, 1, n(b + 68)},
                                               {0, 5, 3, n(b + 88)},
                                               {0, 6, 1, n(b + 60)},
                                               {0, 8, 1, n(b + 12)},
                                               {0, 8, 3, n(b + 28)},
                                               {0, 9, 1, n(b + 16)},
                                               {0, 9, 3, n(b + 24)},
                                               {0, 10, 1, n(b + 20)},
                                               {0, 10, 3, "0.00"},
                                               {0, 11, 3, fix16(b + 32)},
                                               {0, 12, 3, ntp(quint64(b + 36) << 16)},
                                               {0, 13, 3, fix16(b + 40)}};
    }
}

// Feeds one self-describing body and compares the listed cells of one page.
void TestReportChannel::offsets()
{
    QFETCH(quint16, protocol);
    QFETCH(QString, page);
    QFETCH(QList<Cell>, cells);
    // Set before the window is built, so that both construction and update run under a locale
    // whose decimal separator is a comma.
    QLocale::setDefault(QLocale(QLocale::Russian));   // decimals keep their point
    Channel c;
    c.put(4, body(protocol));
    // Restored before the first check: a failing check returns at once and would leave the Russian
    // locale to the rows that follow.
    QLocale::setDefault(QLocale::c());
    WDevReportPage *p = c.page(page);
    QVERIFY(p);
    for (const Cell &cell : cells)
        QCOMPARE(text(p, cell.row, cell.col, cell.panel), cell.text);
    // bar() gives -1 when the cell holds no progress bar, so the 0 also shows that the bar is
    // there.
    if (page == QLatin1String("TCP")) {
        // Size before fill: 16 of 14 and 20 of 18 exceed 100, the bars keep 0.
        QCOMPARE(bar(p, 6), 0);
        QCOMPARE(bar(p, 7), 0);
    } else if (page == QLatin1String("LCP")) {
        // Fill before size: 14 of 16.
        QCOMPARE(bar(p, 6), 87);
    }
}

// A row number carries its panel as well: 106 means panel 1, row 6. The field column is a flat
// list of offset, width, value triples, so one row can set an address and its port together.
void TestReportChannel::tcpVectors_data()
{
    QTest::addColumn<quint16>("protocol");
    QTest::addColumn<QList<int>>("field");   // data offset, width, value; ...
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    // The position in the list is the state value on the wire. The two protocols number their
    // states differently: Connected is 3 for TCP and 2 for LCP.
    const QStringList tcpStates{"Listen",   "SynSent",   "SynRecv", "Connected", "FinWait1",
                                "FinWait2", "CloseWait", "LastAck", "Close"};
    for (int s = 0; s < tcpStates.size(); ++s)
        QTest::newRow(qPrintable(QStringLiteral("TCP state %1").arg(s))) << quint16(1) << QList<int>{0, 2, s} << 3
                                                                         << tcpStates.at(s);
    // The first value past the list and the largest 16-bit value both have to give Error.
    QTest::newRow("TCP state 9") << quint16(1) << QList<int>{0, 2, 9} << 3 << "Error";
    QTest::newRow("TCP state 65535") << quint16(1) << QList<int>{0, 2, 65535} << 3 << "Error";
    const QStringList lcpStates{"Listen", "SynSent", "Connected"};
    for (int s = 0; s < lcpStates.size(); ++s)
        QTest::newRow(qPrintable(QStringLiteral("LCP state %1").arg(s))) << quint16(0) << QList<int>{0, 2, s} << 3
                                                                         << lcpStates.at(s);
    QTest::newRow("LCP state 3") << quint16(0) << QList<int>{0, 2, 3} << 3 << "Error";
    QTest::newRow("LCP state 65535") << quint16(0) << QList<int>{0, 2, 65535} << 3 << "Error";
    for (quint16 p : {quint16(0), quint16(1)}) {
        const char *e = p ? "TCP " : "LCP ";
        // Returns a QByteArray by value. The temporary lives to the end of the statement, so the
        // pointer handed to newRow() is valid during the call.
        auto name = [e](const char *what) { return QByteArray(e).append(what); };
        QTest::newRow(name("address 0")) << p << QList<int>{4, 4, 0, 2, 2, 0} << 1 << "0.0.0.0 [0]";
        QTest::newRow(name("peer 0")) << p << QList<int>{10, 4, 0, 8, 2, 0} << 2 << "0.0.0.0 [0]";
        const int delayAt = p ? 54 : 22;
        const int timerAt = p ? 58 : 38;
        // The delay is in units of 1/65536 s: 98304 / 65536 = 1.5.
        QTest::newRow(name("delay 98304")) << p << QList<int>{delayAt, 4, 98304} << 5 << "1.5000";
        QTest::newRow(name("delay 1")) << p << QList<int>{delayAt, 4, 1} << 5 << "0.0000";
        // -1 becomes 0xFFFFFFFF in tcpVectors(). 4294967295 / 65536 lies just under 65536 and
        // rounds up to it at four decimals.
        QTest::newRow(name("delay max")) << p << QList<int>{delayAt, 4, -1} << 5 << "65536.0000";
        // The timer is row 4 (LCP) or 6 (TCP) of the counters panel: rows + 100.
        const int timerRow = p ? 106 : 104;
        // The timer counts in 1/32 steps: 48 / 32 = 1.5 and 2 / 32 = 0.0625.
        QTest::newRow(name("timer 32")) << p << QList<int>{timerAt, 4, 32} << timerRow << "1.0000";
        QTest::newRow(name("timer 48")) << p << QList<int>{timerAt, 4, 48} << timerRow << "1.5000";
        QTest::newRow(name("timer 2")) << p << QList<int>{timerAt, 4, 2} << timerRow << "0.0625";
        QTest::newRow(name("timer 0")) << p << QList<int>{timerAt, 4, 0} << timerRow << "0.0000";
        // Row 105 for TCP (offset 46) and 103 for LCP (offset 34), both in panel 1. The counter
        // must print as unsigned, not as -1.
        QTest::newRow(name("counter max")) << p << QList<int>{p ? 46 : 34, 4, -1} << 105 - (p ? 0 : 2)
                                           << "4294967295";
    }
    // Addresses as the controller sends them: C6 33 64 07 and C0 00 02 0A.
    QTest::newRow("TCP 198.51.100.7") << quint16(1) << QList<int>{4, 4, int(0xC6336407u), 2, 2, 443} << 1
                                      << "198.51.100.7 [443]";
    // The casts to int avoid a narrowing error in the braced list, and the bits come back
    // unchanged through quint32. The peer sits at 10 with its port at 8, and is shown in row 2.
    QTest::newRow("LCP 192.0.2.10") << quint16(0) << QList<int>{10, 4, int(0xC000020Au), 8, 2, 5000} << 2
                                    << "192.0.2.10 [5000]";
}

void TestReportChannel::tcpVectors()
{
    QFETCH(quint16, protocol);
    QFETCH(QList<int>, field);
    QFETCH(int, row);
    QFETCH(QString, shown);
    QList<std::tuple<int, int, quint32>> fields;
    // Takes the list three numbers at a time; the bound keeps the reads of i + 1 and i + 2 inside
    // it.
    for (int i = 0; i + 2 < field.size(); i += 3)
        fields << std::make_tuple(field.at(i), field.at(i + 1), quint32(field.at(i + 2)));
    Channel c;
    c.put(4, with(protocol, fields));
    WDevReportPage *p = c.page(protocol ? QStringLiteral("TCP") : QStringLiteral("LCP"));
    // Splits the coded row: 106 gives row 6 of panel 1, and 3 gives row 3 of panel 0. A missing
    // page yields the text for no label, so the comparison fails without a null access.
    QCOMPARE(text(p, row % 100, 1, row / 100), shown);
}

// The TCP body holds size before fill for both buffers, the LCP body fill before size, so the
// offsets swap in the last row.
void TestReportChannel::barKeepsItsValuePastFull_data()
{
    QTest::addColumn<quint16>("protocol");
    QTest::addColumn<int>("sizeAt");
    QTest::addColumn<int>("fillAt");
    QTest::addColumn<int>("row");
    QTest::newRow("TCP receive") << quint16(1) << 14 << 16 << 6;
    QTest::newRow("TCP transmit") << quint16(1) << 18 << 20 << 7;
    QTest::newRow("LCP transmit") << quint16(0) << 16 << 14 << 6;
}

// The steps share one window and their order matters, because the overfull step checks that the
// value of the step before it survives.
void TestReportChannel::barKeepsItsValuePastFull()
{
    QFETCH(quint16, protocol);
    QFETCH(int, sizeAt);
    QFETCH(int, fillAt);
    QFETCH(int, row);
    Channel c;
    WDevReportPage *p = nullptr;
    // Sends one record with the given size and fill and returns what the bar then shows. The page
    // is looked up after each put rather than held across records.
    auto feed = [&](quint32 size, quint32 fill) {
        c.put(4, with(protocol, {std::make_tuple(sizeAt, 2, size), std::make_tuple(fillAt, 2, fill)}));
        p = c.page(protocol ? QStringLiteral("TCP") : QStringLiteral("LCP"));
        return bar(p, row);
    };
    QCOMPARE(feed(1000, 300), 30);
    // A size of 0 must show 0 rather than divide by it.
    QCOMPARE(feed(0, 500), 0);
    // 1999 * 100 / 2000 = 99.95 is cut to 99, so the bar reaches 100 only when the buffer is
    // really full.
    QCOMPARE(feed(2000, 1999), 99);
    QCOMPARE(feed(1000, 1500), 99);   // more than 100: the bar keeps its value
    // 65535 * 100 does not fit in 16 bits, so the product has to be formed in a wider type.
    QCOMPARE(feed(65535, 65535), 100);
}

// Fixed values where offsets could mislead: zero, hex letters and numbers at or past the 16-bit
// limit. The address at 76 is left unset and must read 0.0.0.0.
void TestReportChannel::rtpValues()
{
    Channel c;
    c.put(4, with(1, {std::make_tuple(62, 4, 0xC000020Au), std::make_tuple(80 + 4, 4, 0u),
                      std::make_tuple(80 + 44, 4, 0x12ABu), std::make_tuple(80 + 92, 4, 65536u),
                      std::make_tuple(80 + 48, 4, 96u), std::make_tuple(66, 2, 65535u)}));
    WDevReportPage *p = c.page(QStringLiteral("RTP"));
    QCOMPARE(text(p, 1, 1), QStringLiteral("192.0.2.10"));
    QCOMPARE(text(p, 1, 3), QStringLiteral("0.0.0.0"));
    // text() returns the label's source string, so headings are compared with their markup,
    // character for character.
    QCOMPARE(text(p, 1, 2), QString::fromUtf8("<b><bold>Адрес Tx</b>"));
    QCOMPARE(text(p, 9, 2), QStringLiteral("0x0"));
    QCOMPARE(text(p, 3, 2), QStringLiteral("0x12ab"));
    // This is the first word of the second block (172). Unlike the receiver ports it is 4 bytes
    // wide, so 65536 must not wrap to 0.
    QCOMPARE(text(p, 10, 1), QStringLiteral("65536"));
    QCOMPARE(text(p, 3, 3), QStringLiteral("96"));
    QCOMPARE(text(p, 3, 1), QStringLiteral("65535"));
    // The row labels are longer than the tab captions but keep the same service order, and they
    // appear in both the receiver and the transmitter group.
    const QStringList services{QString::fromUtf8("Аудио:"), "ARS:", "TMS:", "Location:", "Telemetry:"};
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(text(p, 3 + k, 0), services.at(k));
        QCOMPARE(text(p, 9 + k, 0), services.at(k));
    }
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{text(p, 2, 0), text(p, 2, 1), text(p, 2, 2), text(p, 2, 3)}),
             (QStringList{QString::fromUtf8("<b><bold>Приемник</b>"), QString::fromUtf8("<b><bold>Порт</b>"),
                          "<b><bold>SSRC</b>", "<b><bold>PT</b>"}));
    QCOMPARE(text(p, 8, 0), QString::fromUtf8("<b><bold>Передатчик</b>"));
}

// Checks how the word at b + 24 is split. The top byte is a fraction of 256: 128 gives 50.00, 255
// gives 99.61 and 1 gives 0.39. The low 24 bits are the count, shown unsigned, so 0x00FFFFFF reads
// 16777215.
void TestReportChannel::rtcpValues()
{
    const struct
    {
        quint32 word;
        const char *lost;
        const char *percent;
    } vectors[] = {{128u << 24, "0", "50.00"},
                   {255u << 24, "0", "99.61"},
                   {1u << 24, "0", "0.39"},
                   {0, "0", "0.00"},
                   {(128u << 24) | 5, "5", "50.00"},
                   {0x00FFFFFF, "16777215", "0.00"}};
    Channel c;
    for (const auto &v : vectors) {
        c.put(4, with(1, {std::make_tuple(80 + 24, 4, v.word)}));
        WDevReportPage *p = c.page(QStringLiteral("AUD"));
        QCOMPARE(text(p, 9, 3), QString::fromLatin1(v.lost));
        QCOMPARE(text(p, 10, 3), QString::fromLatin1(v.percent));
    }
    // The last SR time: high half 3600 s, low half 32768.
    c.put(4, with(1, {std::make_tuple(80 + 36, 4, (3600u << 16) | 32768u)}));
    QCOMPARE(text(c.page(QStringLiteral("AUD")), 12, 3), QStringLiteral("1900:0:0:1:0:0,5000"));
    WDevReportPage *p = c.page(QStringLiteral("AUD"));
    QCOMPARE(text(p, 10, 2), QString::fromUtf8("Потеряно %:"));
    QCOMPARE(text(p, 1, 2), QStringLiteral("<b><bold>RTPC SR</b>"));
    QCOMPARE(text(p, 7, 2), QStringLiteral("<b><bold>RTPC RR</b>"));
    QCOMPARE(text(p, 3, 2), QString::fromUtf8("Время RTP:"));
    QCOMPARE(text(p, 13, 2), QString::fromUtf8("Задержка отч.:"));
}

// The text is year, month, day, hour, minute, second, then ten-thousandths. Months and days count
// from 0, and no part is padded, so 0.05 s ends in 500.
void TestReportChannel::ntpTexts_data()
{
    QTest::addColumn<quint64>("t");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << quint64(0) << "1900:0:0:0:0:0,0";
    QTest::newRow("an hour and a half second") << (quint64(3600) << 32 | 0x80000000u) << "1900:0:0:1:0:0,5000";
    QTest::newRow("0.05 s") << quint64(214748365) << "1900:0:0:0:0:0,500";
    // The high word is 2209022881 s. Seventy years of 31556926 s leave 38061 s, which is 10:34:21.
    // dashesBeforeFirstRecord() expects this same text on a page that has had no record.
    QTest::newRow("initial") << quint64(0x83AB03A1EB020B3Aull) << "1970:0:0:10:34:21,9179";
    // The largest fraction shows as 10000 and does not carry into the seconds.
    QTest::newRow("all ones") << ~quint64(0) << "2036:1:6:21:26:56,10000";
}

void TestReportChannel::ntpTexts()
{
    QFETCH(quint64, t);
    QFETCH(QString, shown);
    QCOMPARE(WDevReportNetChRtpc::txtNtp(t), shown);
    // These do not depend on the data row and are repeated with each one. They pin the format that
    // fix16() borrows for expected texts.
    QCOMPARE(WDevReportNetChRtpc::txtFix16(98304), QStringLiteral("1.5000"));
    QCOMPARE(WDevReportNetChRtpc::txtFix16(1), QStringLiteral("0.0000"));
    QCOMPARE(WDevReportNetChRtpc::txtFix16(4294967295u), QStringLiteral("65536.0000"));
}

// Shows that the RTCP pages are independent: each page follows its own block and ignores the other
// four.
void TestReportChannel::rtcpPagesAndTheirBlocks()
{
    Channel c;
    QByteArray wire = body(1);
    c.put(4, wire);
    const QStringList names{"AUD", "ARS", "TMS", "LOC", "TEL"};
    // One record updates all five pages, each from its own block.
    for (int s = 0; s < 5; ++s) {
        WDevReportPage *p = c.page(names.at(s));
        // The page id is the block number, 0 for AUD to 4 for TEL.
        QCOMPARE(p->pageId(), quint8(s));
        QCOMPARE(text(p, 2, 1), QString::number(80 + 92 * s + 52));
    }
    // LOC reads data offset 356 and nothing else.
    WDevReportPage *loc = c.page(QStringLiteral("LOC"));
    const QStringList before = allValues(loc);
    // Overwrites all 23 words of the other four blocks. LOC is block 3, at 80 + 92 * 3 = 356, and
    // keeps its bytes.
    for (int s : {0, 1, 2, 4})
        for (int i = 0; i < 23; ++i)
            put(wire, 80 + 92 * s + 4 * i, 4, 0xDEADBEEFu);
    c.put(4, wire);
    QCOMPARE(allValues(loc), before);
    // Proves that the second record was taken, since unchanged LOC values would mean nothing
    // otherwise. 3735928559 is 0xDEADBEEF.
    QCOMPARE(text(c.page(QStringLiteral("TEL")), 2, 1), QStringLiteral("3735928559"));
    // A change inside its own block must still reach LOC, on the page object found before.
    put(wire, 356 + 52, 4, 7);
    c.put(4, wire);
    QCOMPARE(text(loc, 2, 1), QStringLiteral("7"));
}

void TestReportChannel::jitterRecordsChangeNothing()
{
    Channel c;
    c.put(4, body(1));
    // QPointer turns null if a page is deleted, so a record that rebuilt the pages would fail the
    // check below instead of leaving a dangling pointer.
    QList<QPointer<WDevReportPage>> set;
    QList<QStringList> before;
    for (const char *name : {"TCP", "RTP", "AUD", "ARS", "TMS", "LOC", "TEL"}) {
        set << c.page(QString::fromLatin1(name));
        before << allValues(set.last());
    }
    // Tag 9 instead of 4: the same window takes this record, but its bytes must not end up in the
    // channel pages.
    c.put(9, QByteArray(16, '\x11'));
    for (int i = 0; i < set.size(); ++i) {
        QVERIFY(set.at(i));
        QCOMPARE(allValues(set.at(i)), before.at(i));
    }
    // A record of the tag alone, two bytes with no body behind them.
    c.put(0, QByteArray());
    // The LCP page is tried in a second window, fed with a protocol 0 body first.
    Channel l;
    l.put(4, body(0));
    const QStringList lcp = allValues(l.page(QStringLiteral("LCP")));
    l.put(9, QByteArray(16, '\x11'));
    QCOMPARE(allValues(l.page(QStringLiteral("LCP"))), lcp);
}

// Builds pages directly, with no window or FIFO, to see their labels before a record arrives.
void TestReportChannel::dashesBeforeFirstRecord()
{
    QTabWidget tabs;
    tabs.setFixedSize(380, 290);
    // Declared after tabs, so the pages are destroyed first. Each then leaves its parent, and tabs
    // does not delete it a second time.
    std::unique_ptr<WDevReportPage> pages[] = {
        std::unique_ptr<WDevReportPage>(new WDevReportNetChTcp(&tabs, 1, 4)),
        std::unique_ptr<WDevReportPage>(new WDevReportNetChLcp(&tabs, 1, 4)),
        std::unique_ptr<WDevReportPage>(new WDevReportNetChRtp(&tabs, 1, 4)),
        std::unique_ptr<WDevReportPage>(new WDevReportNetChRtpc(&tabs, 1, 2))};
    for (const auto &p : pages) {
        int dashes = 0;
        // allValues() starts at column 1 and so also returns headings and captions. These are let
        // through by their leading bracket or trailing colon; besides them only a dash, 0, the
        // initial time or an empty text may appear.
        for (const QString &v : allValues(p.get())) {
            if (v == QLatin1String("-"))
                ++dashes;
            else if (v != QLatin1String("0") && v != QLatin1String("1970:0:0:10:34:21,9179") && !v.startsWith('<')
                     && !v.endsWith(':') && !v.isEmpty())
                QFAIL(qPrintable(v));
        }
        // Without this a page with no labels at all would pass the loop.
        QVERIFY(dashes > 0);
    }
    // The time cell has no dash but the text of a preset time. Index 2 in the constructor gives
    // the third service name, TMS.
    QCOMPARE(text(pages[3].get(), 2, 3), QStringLiteral("1970:0:0:10:34:21,9179"));
    QCOMPARE(pages[3]->objectName(), QStringLiteral("TMS"));
}

// With the widgets module in use this creates a QApplication first, which must exist before a test
// builds a widget.
QTEST_MAIN(TestReportChannel)
#include "tst_reportchannel.moc"
