// The pages of the general and network report windows: every value at the
// offset of its row, the load bars, the link texts, the ARP table.
#include <QtTest>

#include <functional>
#include <memory>

#include "controller/reports/WDevLtReportGeneralSys.h"
#include "controller/reports/WDevLtReportNetApp.h"
#include "controller/reports/WDevLtReportNetIp.h"
#include "controller/reports/WDevLtReportNetMac.h"
#include "controller/reports/WDevLtReportNetUdp.h"
#include "controller/reports/WDevNtReportGeneralSys.h"
#include "controller/reports/WDevNtReportNetApp.h"
#include "controller/reports/WDevNtReportNetArp.h"
#include "controller/reports/WDevNtReportNetIp.h"
#include "controller/reports/WDevNtReportNetMac.h"
#include "controller/reports/WDevNtReportNetUdp.h"
#include "controller/reports/WDevReportGeneralExt.h"
#include "controller/reports/WDevReportGeneralPhy.h"
#include "tests/reports/TReportProbe.h"

using namespace TReportProbe;

namespace {

using Maker = std::function<WDevReportPage *(QWidget *)>;

// Turns a page class into a function that builds it on a given tab widget. This lets pages whose
// constructors take the same arguments sit in one table and be picked by name. The id is the
// record tag the page will answer to.
template <class P>
Maker maker(quint8 id)
{
    // The id is captured by value because the function is stored and called long after maker() has
    // returned.
    return [id](QWidget *tabs) { return new P(tabs, 10, id); };
}

const QMap<QString, Maker> &pages()
{
    // The table holds functions and builds no widget itself, so it may be filled before a page is
    // wanted. General pages get tag 0 and network pages tag 4. The Lt or Nt at the start of a name
    // is also read by netOffsets() to choose the body size.
    static const QMap<QString, Maker> m{
        {"LtSys", maker<WDevLtReportGeneralSys>(0)}, {"NtSys", maker<WDevNtReportGeneralSys>(0)},
        {"Phy", maker<WDevReportGeneralPhy>(0)},     {"Ext", maker<WDevReportGeneralExt>(0)},
        {"LtMac", maker<WDevLtReportNetMac>(4)},     {"NtMac", maker<WDevNtReportNetMac>(4)},
        {"LtIp", maker<WDevLtReportNetIp>(4)},       {"NtIp", maker<WDevNtReportNetIp>(4)},
        {"LtUdp", maker<WDevLtReportNetUdp>(4)},     {"NtUdp", maker<WDevNtReportNetUdp>(4)},
        {"LtApp", maker<WDevLtReportNetApp>(4)},     {"NtApp", maker<WDevNtReportNetApp>(4)},
        {"Arp", maker<WDevNtReportNetArp>(4)},
    };
    return m;
}

// A page on a tab widget of the report windows' size.
struct Page
{
    // The order of these two members matters. Members are destroyed in reverse, so the page goes
    // first and takes itself off its parent. The other way round the tab widget would delete its
    // child and the unique_ptr would delete it again.
    QTabWidget tabs;
    std::unique_ptr<WDevReportPage> p;

    explicit Page(const QString &name)
    {
        // The size is fixed before the page is made, because a page takes its fixed size from the
        // tab widget when it is built.
        tabs.setFixedSize(380, 290);
        // A name that is not in the table yields an empty std::function, and calling that throws
        // std::bad_function_call.
        p.reset(pages().value(name)(&tabs));
    }
    // No length is passed on. The page reads at fixed offsets from the pointer, so the record has
    // to reach as far as the rows of that page do.
    void feed(quint8 id, const QByteArray &record) { p->setReport(id, reinterpret_cast<const quint8 *>(record.constData())); }
    // Column 1 holds the values and column 0 the captions, so most callers can leave the column
    // out.
    QString at(int row, int col = 1) const { return text(p.get(), row, col); }
};

// A general report record as the link builds it, every u32 holding its own
// record offset; byte 0 bit 0 the edition.
QByteArray generalRecord(bool nt)
{
    // The NT record is 28 + 16 + 32 + 28 = 104 bytes. The LT one lacks the 32-byte block and has 8
    // bytes in place of 16, which gives 64.
    QByteArray r = fromWire(offsetBody(nt ? 104 : 64));
    r[0] = nt ? 1 : 0;
    return r;
}

// A general record with the DSP and MCU values given.
QByteArray sysRecord(quint32 dspT, quint32 dspN, quint32 mcuT = 0, quint32 mcuN = 0)
{
    // The DSP time and count lie at 28 and 32, the MCU pair at 44 and 48. Words are written in the
    // controller's order first and converted as a whole afterwards, so the edition byte is set
    // last, straight in the record.
    QByteArray wire(104, '\0');
    putWire32(wire, 28, dspT);
    putWire32(wire, 32, dspN);
    putWire32(wire, 44, mcuT);
    putWire32(wire, 48, mcuN);
    QByteArray r = fromWire(wire);
    r[0] = 1;
    return r;
}

QByteArray ethRecord(bool nt, quint32 flags)
{
    QByteArray wire = offsetBody(104);
    // The flags word opens the Ethernet block, at 76 on NT and 36 on LT. Conversion swaps bytes
    // inside 16-bit words, so a block keeps the same offset before and after it.
    putWire32(wire, nt ? 76 : 36, flags);
    QByteArray r = fromWire(wire);
    r[0] = nt ? 1 : 0;
    return r;
}

} // namespace

class TestReportPages : public QObject
{
    Q_OBJECT

private slots:
    void dashesBeforeFirstRecord_data();
    void dashesBeforeFirstRecord();
    void otherIdsChangeNothing_data();
    void otherIdsChangeNothing();
    void load_data();
    void load();
    void loadBar();
    void operatingTimes();
    void link_data();
    void link();
    void generalOffsets_data();
    void generalOffsets();
    void errorsOfNtOnly();
    void captions();
    void netOffsets_data();
    void netOffsets();
    void netByteOrder();
    void arpEntries_data();
    void arpEntries();
    void arpPlaceholders();
};

void TestReportPages::dashesBeforeFirstRecord_data()
{
    QTest::addColumn<QString>("page");
    // The ARP page is left out because it starts with zero-filled addresses and times, not dashes.
    // arpPlaceholders() checks those.
    for (const QString &k : pages().keys())
        if (k != QLatin1String("Arp"))
            QTest::newRow(qPrintable(k)) << k;
}

void TestReportPages::dashesBeforeFirstRecord()
{
    QFETCH(QString, page);
    Page p(page);
    const QStringList values = allValues(p.p.get());
    QVERIFY(!values.isEmpty());
    // The list mixes labels and bars, so both "-" and "0" pass here. The two loops below then hold
    // each kind to its own starting value.
    for (const QString &v : values)
        QVERIFY2(v == QLatin1String("-") || v == QLatin1String("0"), qPrintable(v));
    // Bars start at 0, labels at "-".
    for (QProgressBar *b : p.p->findChildren<QProgressBar *>())
        QCOMPARE(b->value(), 0);
    for (QLabel *l : p.p->findChildren<QLabel *>())
        QVERIFY(l->text() != QLatin1String("0"));
}

void TestReportPages::otherIdsChangeNothing_data()
{
    QTest::addColumn<QString>("page");
    for (const QString &k : pages().keys())
        QTest::newRow(qPrintable(k)) << k;
}

void TestReportPages::otherIdsChangeNothing()
{
    QFETCH(QString, page);
    Page p(page);
    const quint8 own = p.p->pageId();
    // 400 bytes is longer than the 316-byte network body, the longest record used by these pages,
    // so each page can read its rows from it.
    QByteArray rec = fromWire(offsetBody(400));
    rec[0] = 1;   // an NT record for the general pages
    const QStringList before = allValues(p.p.get());
    for (quint8 id : {quint8(0), quint8(4), quint8(9)})
        if (id != own)
            p.feed(id, rec);
    QCOMPARE(allValues(p.p.get()), before);
    p.feed(own, rec);
    // Feeding the same record under the page's own tag must change something. Without this, a
    // record that shows nothing on the page would also pass the check above.
    QVERIFY(allValues(p.p.get()) != before);
}

// The results fit 100 − n × k / 960000 with the fraction cut towards zero, and t = 0 gives 0
// whatever n is. For example, 4000000 × 29 / 960000 = 120.83, so the load is -20.83 and is
// returned as -20.
void TestReportPages::load_data()
{
    QTest::addColumn<quint32>("t");
    QTest::addColumn<quint32>("n");
    QTest::addColumn<quint32>("k");
    QTest::addColumn<int>("load");
    QTest::newRow("t 0") << 0u << 1234u << 29u << 0;
    QTest::newRow("n 0") << 5u << 0u << 29u << 100;
    // 1655172 × 29 = 47999988, which leaves a hair over 50 percent. The next row uses the same
    // count with factor 15: 24827580 / 960000 = 25.86, so 74.14 is cut to 74.
    QTest::newRow("half DSP") << 5u << 1655172u << 29u << 50;
    QTest::newRow("MCU") << 5u << 1655172u << 15u << 74;
    // 148102321 × 29 = 2^32 + 13: the 32-bit product is 13.
    QTest::newRow("product wraps") << 5u << 148102321u << 29u << 99;
    // 3310346 × 29 = 96000034: -0.0000354 truncates to 0, not -1.
    QTest::newRow("just above") << 5u << 3310346u << 29u << 0;
    QTest::newRow("negative") << 5u << 4000000u << 29u << -20;
}

void TestReportPages::load()
{
    QFETCH(quint32, t);
    QFETCH(quint32, n);
    QFETCH(quint32, k);
    QFETCH(int, load);
    QCOMPARE(WDevReportSysPage::load(t, n, k), load);
}

void TestReportPages::loadBar()
{
    Page p(QStringLiteral("NtSys"));
    // Rows: 1 DSP heading, 2 time, 3 load, 4 MCU heading, 5 time, 6 load.
    p.feed(0, sysRecord(5, 1655172, 5, 1655172));
    // Both processors get the same time and count. Only the factor differs, 29 for DSP and 15 for
    // MCU, so bars of 50 and 74 show that each row uses its own.
    QCOMPARE(bar(p.p.get(), 3), 50);
    QCOMPARE(bar(p.p.get(), 6), 74);
    // A negative load is ignored by the bar: it keeps 50.
    p.feed(0, sysRecord(5, 4000000, 5, 0));
    QCOMPARE(bar(p.p.get(), 3), 50);
    // With a count of 0 the MCU load is 100, the top of the bar's range.
    QCOMPARE(bar(p.p.get(), 6), 100);
    // Just above the interval: truncation gives 0 and the bar moves there.
    p.feed(0, sysRecord(5, 3310346, 0, 7));
    QCOMPARE(bar(p.p.get(), 3), 0);
    // The MCU time is 0 here, so its bar must fall from 100 to 0 although the count is 7.
    QCOMPARE(bar(p.p.get(), 6), 0);
    // The wrapped 32-bit product.
    p.feed(0, sysRecord(5, 148102321));
    QCOMPARE(bar(p.p.get(), 3), 99);
    auto *b = qobject_cast<QProgressBar *>(cell(p.p.get(), 3, 1));
    // The bar is 35 percent of the page's inner width, with the fraction of a pixel cut off.
    QCOMPARE(b->width(), int(p.p->contentsRect().width() * 0.35));
}

void TestReportPages::operatingTimes()
{
    Page nt(QStringLiteral("NtSys"));
    // A time with all bits set has to print as an unsigned number; through a signed int it would
    // read -1.
    nt.feed(0, sysRecord(4294967295u, 0, 258, 0));
    QCOMPARE(nt.at(2), QStringLiteral("4294967295"));
    QCOMPARE(nt.at(5), QStringLiteral("258"));
    Page lt(QStringLiteral("LtSys"));
    QByteArray rec = sysRecord(4294967295u, 0);
    // sysRecord() marks its record as NT, so the edition byte is cleared to make it an LT one. The
    // count of 0 is what puts the bar at 100 below.
    rec[0] = 0;
    lt.feed(0, rec);
    QCOMPARE(lt.at(2), QStringLiteral("4294967295"));
    QCOMPARE(bar(lt.p.get(), 3), 100);
    QCOMPARE(lt.at(4, 0), QStringLiteral("<none>"));   // one processor only
}

void TestReportPages::link_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QStringList>("shown");
    const QString on = QString::fromUtf8("Включен");
    const QString off = QString::fromUtf8("Отключен");
    // Both editions are tried because the flags word lies at a different offset in each.
    for (bool nt : {false, true}) {
        const char *e = nt ? "NT " : "LT ";
        QTest::newRow(QByteArray(e).append("1").constData()) << nt << 1u << QStringList{on, "10BASE-T", "Half duplex"};
        QTest::newRow(QByteArray(e).append("7").constData()) << nt << 7u << QStringList{on, "100BASE-TX", "Full duplex"};
        // Bits 1 and 2 are set but bit 0 is clear: with the link off, speed and duplex must show
        // dashes whatever their bits say.
        QTest::newRow(QByteArray(e).append("6").constData()) << nt << 6u << QStringList{off, "-", "-"};
        // 0xFFFFFFF9 ends in binary 1001, so bit 0 is set and bits 1 and 2 are clear. The result
        // must equal that of plain 1, which shows that the bits above these three are not read.
        QTest::newRow(QByteArray(e).append("high bits").constData())
            << nt << 0xFFFFFFF9u << QStringList{on, "10BASE-T", "Half duplex"};
    }
}

void TestReportPages::link()
{
    QFETCH(bool, nt);
    QFETCH(quint32, flags);
    QFETCH(QStringList, shown);
    Page p(QStringLiteral("Phy"));
    p.feed(0, ethRecord(nt, flags));
    // The counter checked next lies 12 bytes into the Ethernet block, so it shows 76 + 12 = 88 on
    // NT and 36 + 12 = 48 on LT, also when the flags say the link is off.
    QCOMPARE((QStringList{p.at(2), p.at(3), p.at(4)}), shown);
    // The counters follow whatever the link state.
    QCOMPARE(p.at(6), QString::number((nt ? 76 : 36) + 12));
}

void TestReportPages::generalOffsets_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("nt");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("offsets");   // record offsets
    // The LT and NT offsets of a row differ by 40, the distance between the two block starts. Row
    // 7, for example, reads 40 on LT and 80 on NT.
    QTest::newRow("Phy LT") << "Phy" << false << QList<int>{6, 7, 8, 10, 11, 12} << QList<int>{48, 40, 44, 60, 52, 56};
    QTest::newRow("Phy NT") << "Phy" << true << QList<int>{6, 7, 8, 10, 11, 12} << QList<int>{88, 80, 84, 100, 92, 96};
    QTest::newRow("Ext NT") << "Ext" << true << QList<int>{2, 3, 4, 6, 7, 8, 9, 10}
                            << QList<int>{68, 64, 72, 56, 52, 60, 36, 40};
    QTest::newRow("Sys NT") << "NtSys" << true << QList<int>{2, 5} << QList<int>{28, 44};
    QTest::newRow("Sys LT") << "LtSys" << false << QList<int>{2} << QList<int>{28};
}

void TestReportPages::generalOffsets()
{
    QFETCH(QString, page);
    QFETCH(bool, nt);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, offsets);
    Page p(page);
    // Each u32 holds its own offset, so a failed comparison names the place the page really read.
    QByteArray rec = generalRecord(nt);
    p.feed(0, rec);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(p.at(rows.at(i)), QString::number(offsets.at(i)));
}

void TestReportPages::errorsOfNtOnly()
{
    Page p(QStringLiteral("Ext"));
    p.feed(0, generalRecord(false));
    // The page stays on dashes for an LT record. Feeding an NT record to the same page afterwards
    // shows that the LT one did not leave it stuck.
    for (const QString &v : allValues(p.p.get()))
        QCOMPARE(v, QStringLiteral("-"));
    p.feed(0, generalRecord(true));
    QCOMPARE(p.at(2), QStringLiteral("68"));
}

void TestReportPages::captions()
{
    // Captions are joined from their pieces as the controller's user knows them.
    Page phy(QStringLiteral("Phy"));
    QCOMPARE(phy.p->objectName(), QStringLiteral("Ethernet"));
    // Labels hold rich text, so headings are compared with their tags, while plain captions end in
    // a colon.
    QCOMPARE(phy.at(1, 0), QString::fromUtf8("<b><bold>Интерфейс</b>"));
    QCOMPARE(phy.at(7, 0), QString::fromUtf8("Количество единичных коллизии:"));
    QCOMPARE(phy.at(11, 0), QString::fromUtf8("Количество ошибок CRC:"));
    Page ext(QStringLiteral("Ext"));
    QCOMPARE(ext.p->objectName(), QString::fromUtf8("Ошибки"));
    QCOMPARE(ext.at(5, 0), QString::fromUtf8("<b><bold>Интерфейс DSP-MCU</b>"));
    QCOMPARE(ext.at(10, 0), QString::fromUtf8("Количество перегрузок DSP->MCU:"));
    Page sys(QStringLiteral("NtSys"));
    QCOMPARE(sys.p->objectName(), QString::fromUtf8("Система"));
    QCOMPARE(sys.at(4, 0), QString::fromUtf8("<b><bold>Процессор MCU</b>"));
    QCOMPARE(sys.at(5, 0), QString::fromUtf8("Время работы, сек.:"));
    QCOMPARE(sys.at(6, 0), QString::fromUtf8("Загрузка процессора, %:"));
    Page mac(QStringLiteral("NtMac"));
    // The same caption stands in rows 4 and 9, on either side of the heading in row 5, so only the
    // row number tells the two counters apart.
    QCOMPARE(mac.at(4, 0), QString::fromUtf8("Блокировано пакетов:"));
    QCOMPARE(mac.at(9, 0), QString::fromUtf8("Блокировано пакетов:"));
    QCOMPARE(mac.at(5, 0), QString::fromUtf8("<b><bold>Информация приемника</b>"));
    Page app(QStringLiteral("LtApp"));
    QCOMPARE(app.p->objectName(), QString::fromUtf8("Приложения"));
    QCOMPARE(app.at(1, 0), QString::fromUtf8("Пакетов с ошибками протокола TCP:"));
    QCOMPARE(app.at(4, 0), QString::fromUtf8("Блокировано пакетов RTP/LCP:"));
    QCOMPARE(app.at(6, 0), QString::fromUtf8("Отправлено XCMP данных, байт:"));
    QCOMPARE(app.at(11, 0), QString::fromUtf8("Принято RTP/AUDIO пакетов:"));
    Page ip(QStringLiteral("LtIp"));
    QCOMPARE(ip.p->objectName(), QStringLiteral("IP"));
    QCOMPARE(ip.at(8, 0), QString::fromUtf8("Блокировано пакетов:"));
    QCOMPARE(ip.at(9, 0), QStringLiteral("<none>"));
}

void TestReportPages::netOffsets_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("offsets");   // body offsets; -1: "-"
    const QList<int> macRows{2, 3, 4, 6, 7, 8, 9};
    // The first two rows read the block in swapped order: row 2 takes offset 4 and row 3 offset 0.
    // Rows 6 and 7 do the same with 16 and 12.
    const QList<int> macOffsets{4, 0, 8, 16, 12, 20, 24};
    QTest::newRow("MAC LT") << "LtMac" << macRows << macOffsets;
    QTest::newRow("MAC NT") << "NtMac" << macRows << macOffsets;
    const QList<int> tRows{2, 3, 5, 6, 7, 8};
    // IP and UDP blocks share one layout of six u32 values, 24 bytes. For a block at 28 the rows
    // read 32, 28, 40, 36, 44 and 48. UDP follows IP directly: 28 + 24 = 52 and 220 + 24 = 244.
    auto at = [](int block) { return QList<int>{block + 4, block, block + 12, block + 8, block + 16, block + 20}; };
    QTest::newRow("IP LT") << "LtIp" << tRows << at(28);
    QTest::newRow("IP NT") << "NtIp" << tRows << at(220);
    QTest::newRow("UDP LT") << "LtUdp" << tRows << at(52);
    QTest::newRow("UDP NT") << "NtUdp" << tRows << at(244);
    QList<int> appRows, lt, nt;
    // On LT the first two rows have no value, marked -1, and row 3 starts at 76. On NT row 1
    // starts at 268. Row 12 is the last u32 of either body: 76 + 4 × 9 = 112 and 268 + 4 × 11 =
    // 312.
    for (int r = 1; r <= 12; ++r) {
        appRows << r;
        lt << (r <= 2 ? -1 : 76 + 4 * (r - 3));
        nt << 268 + 4 * (r - 1);
    }
    QTest::newRow("App LT") << "LtApp" << appRows << lt;
    QTest::newRow("App NT") << "NtApp" << appRows << nt;
}

void TestReportPages::netOffsets()
{
    QFETCH(QString, page);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, offsets);
    Page p(page);
    const bool nt = page.startsWith(QLatin1String("Nt"));
    const QByteArray body = fromWire(offsetBody(nt ? 316 : 116));
    p.feed(4, body);
    p.feed(4, body);   // the LT application page sets its "-" rows again each time
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(p.at(rows.at(i)), offsets.at(i) < 0 ? QStringLiteral("-") : QString::number(offsets.at(i)));
}

void TestReportPages::netByteOrder()
{
    QByteArray wire(316, '\0');
    // Offset 284 is row 5 of the NT application page, 268 + 4 × 4. The controller sends the high
    // byte first, so 00 00 01 02 is 258.
    wire.replace(284, 4, QByteArray::fromHex("00000102"));
    wire.replace(0, 4, QByteArray::fromHex("FFFFFFFF"));
    const QByteArray body = fromWire(wire);
    // The link swaps the bytes inside each 16-bit word and leaves the words in place, so a u32
    // arrives neither big- nor little-endian and pages have to join it from two words.
    QCOMPARE(body.mid(284, 4), QByteArray::fromHex("00000201"));
    Page app(QStringLiteral("NtApp"));
    app.feed(4, body);
    QCOMPARE(app.at(5), QStringLiteral("258"));
    QCOMPARE(app.at(1), QStringLiteral("0"));
    Page mac(QStringLiteral("LtMac"));
    // An NT body can be fed to the LT page here because the MAC block starts at 0 in both. Its row
    // 3 reads offset 0, where all bits are set, and must print as unsigned.
    mac.feed(4, body);
    QCOMPARE(mac.at(3), QStringLiteral("4294967295"));
}

void TestReportPages::arpEntries_data()
{
    QTest::addColumn<int>("entry");
    // The first and last of sixteen entries cover both ends of the table. Entry 15 takes bytes 208
    // to 219 and borders directly on the IP block at 220.
    QTest::newRow("entry 0") << 0;
    QTest::newRow("entry 15") << 15;
}

void TestReportPages::arpEntries()
{
    QFETCH(int, entry);
    // Everything else, the IP block at 220 included, holds other bytes.
    QByteArray wire(316, '\x77');
    const QByteArray e = QByteArray::fromHex("C000020A012C0A1B2C3D4E5F");
    wire.replace(28 + 12 * entry, 12, e);
    const QByteArray body = fromWire(wire);
    QCOMPARE(body.mid(28 + 12 * entry, 12), QByteArray::fromHex("00C00A022C011B0A3D2C5F4E"));
    Page p(QStringLiteral("Arp"));
    p.feed(4, body);
    // Row 0 holds the headings, so entry n is shown in row n + 1, and column 0 repeats that
    // number.
    const int row = entry + 1;
    QCOMPARE(p.at(row, 0), QString::number(row));
    QCOMPARE(p.at(row, 1), QStringLiteral("192.0.2.10"));
    QCOMPARE(p.at(row, 2), QStringLiteral("0A:1B:2C:3D:4E:5F"));
    QCOMPARE(p.at(row, 3), QStringLiteral("300"));
    // A neighbouring row is checked as well. It holds the filler byte 0x77, decimal 119, so a
    // shifted offset or stride would show in one of the two rows.
    const int other = entry == 0 ? 2 : 1;
    QCOMPARE(p.at(other, 1), QStringLiteral("119.119.119.119"));
    QCOMPARE(p.at(other, 2), QStringLiteral("77:77:77:77:77:77"));
    // Time FF FF, and an empty entry.
    wire.replace(28 + 12 * entry + 4, 2, QByteArray::fromHex("FFFF"));
    // The row number is turned back into an entry number by taking 1 off. Clearing that entry
    // leaves the tested one beside it untouched.
    wire.replace(28 + 12 * (other - 1), 12, QByteArray(12, '\0'));
    p.feed(4, fromWire(wire));
    QCOMPARE(p.at(row, 3), QStringLiteral("65535"));
    QCOMPARE((QStringList{p.at(other, 1), p.at(other, 2), p.at(other, 3)}),
             (QStringList{"0.0.0.0", "00:00:00:00:00:00", "0"}));
}

void TestReportPages::arpPlaceholders()
{
    Page p(QStringLiteral("Arp"));
    QCOMPARE(p.p->objectName(), QStringLiteral("ARP"));
    QCOMPARE((QStringList{p.at(0, 0), p.at(0, 1), p.at(0, 2), p.at(0, 3)}),
             (QStringList{"<b><bold>N</b>", "<b><bold>IP</b>", "<b><bold>MAC</b>", "<b><bold>Time</b>"}));
    for (int row = 1; row <= 16; ++row)
        QCOMPARE((QStringList{p.at(row, 1), p.at(row, 2), p.at(row, 3)}),
                 (QStringList{"000.000.000.000", "00:00:00:00:00:00", "0000"}));
    // layout() returns the base type QLayout, and itemAtPosition() belongs to the grid, hence the
    // cast. The ARP page has its whole table in the first panel.
    auto *g = static_cast<QGridLayout *>(panels(p.p.get()).at(0)->layout());
    QCOMPARE(g->itemAtPosition(5, 2)->alignment(), Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
    // Another tag leaves the placeholders.
    p.feed(9, fromWire(offsetBody(316)));
    QCOMPARE(p.at(1, 1), QStringLiteral("000.000.000.000"));
}

QTEST_MAIN(TestReportPages)
#include "tst_reportpages.moc"
