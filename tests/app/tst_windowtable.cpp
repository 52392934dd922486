// The registration table of the numbered windows, window numbers and the
// level rule, without a main window.
#include <QtTest>

#include "app/TWinNum.h"
#include "app/TWindowTable.h"
#include "ui/TLevels.h"

// Three data-driven tests and one plain test compare the window functions with expectations
// written out by hand. One test sweeps over kinds, ids and indexes and asks only whether a window
// opens. Another looks at single controller windows and checks the offsets, index and FIFO handed
// back. The rest turn window numbers into their parts and back, and check which levels unlock
// which features and task items. The expectations share no code with the table under test, so a
// new or moved window has to be entered in both places.
class TestWindowTable : public QObject
{
    Q_OBJECT
private slots:
    void registered_data();
    void registered();
    void controllerParts_data();
    void controllerParts();
    void numbers_data();
    void numbers();
    void levelRule();
    void taskItems_data();
    void taskItems();
};

namespace {

// One expected window: indexes 0 to count - 1 open it in the editions given, so {0, 25, Both, 4}
// stands for indexes 0 to 3 and index 4 must be refused.
struct Registered
{
    int kind;
    int id;
    int editions;   // TWindowTable edition bits
    int count;
};

// Short names keep the list below readable. The bits are tested with &, so a row marked Both
// counts in the LT pass and in the NT pass.
const int Lt = TWindowTable::EditionLt;
const int Nt = TWindowTable::EditionNt;
const int Both = TWindowTable::EditionBoth;

// Every window a number opens, with its editions and its number of indexes.
const Registered registeredWindows[] = {
    {0, 4, Both, 1}, {0, 5, Both, 1}, {0, 6, Nt, 1}, {0, 7, Both, 8}, {0, 8, Both, 1},
    {0, 9, Both, 1}, {0, 10, Both, 1}, {0, 11, Both, 1}, {0, 12, Both, 2}, {0, 13, Both, 2},
    {0, 14, Both, 2}, {0, 15, Lt, 1}, {0, 16, Lt, 1}, {0, 17, Both, 2}, {0, 18, Nt, 2},
    {0, 19, Both, 8}, {0, 20, Both, 1}, {0, 21, Both, 1}, {0, 22, Both, 2}, {0, 23, Both, 1},
    {0, 24, Both, 8}, {0, 25, Both, 4}, {0, 28, Both, 1}, {0, 31, Both, 1},
    {1, 7, Both, 8}, {1, 13, Both, 1}, {1, 14, Both, 8}, {1, 23, Both, 8}, {1, 26, Both, 1},
    {1, 27, Both, 8}, {1, 29, Both, 1}, {1, 30, Both, 1},
    {2, 1, Both, 1}, {2, 2, Both, 1}, {2, 3, Both, 1}, {2, 31, Both, 1},
};

// Whether index of (kind, id) opens a window of the edition, by the table.
bool opens(int kind, quint16 id, quint8 index, bool nt)
{
    // The lookup depends on the edition: an id known to one edition alone gives null for the
    // other, and then no index opens.
    const TWinRow *row = TWindowTable::find(kind, id, nt);
    if (!row)
        return false;
    // For controller windows the table's own function decides on the index. Only its answer
    // matters here, so no part is asked for; controllerParts() checks the parts.
    if (kind == TWinNum::Controller)
        return TWindowTable::controller(nt, id, index, nullptr);
    // The other kinds have no such function, so the row's count is the limit: with a count of 8,
    // index 7 opens and index 8 does not.
    return index < row->count;
}

} // namespace

void TestWindowTable::registered_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("nt");
    // Kind 3 has no entry in the list, so its two rows expect every id to open nothing. Four kinds
    // in two editions make eight rows.
    for (int kind = 0; kind < 4; ++kind)
        for (bool nt : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("kind %1 %2").arg(kind).arg(nt ? "NT" : "LT")))
                << kind << nt;
}

void TestWindowTable::registered()
{
    // Every id of the kind opens exactly the indexes its window takes in
    // that edition; any other combination opens nothing.
    QFETCH(int, kind);
    QFETCH(bool, nt);
    // The row's flag becomes the bit that the editions of the list are tested against.
    const int edition = TWindowTable::editionBit(nt);
    // The sweep goes past the highest listed id, 31, and past the largest count, 8, so that an
    // entry too many in the table is noticed as well as one missing.
    for (int id = 0; id < 64; ++id) {
        int count = 0;
        // The count stays 0 unless kind, id and edition all match. Id 18 of kind 0 is NT only: the
        // NT pass expects indexes 0 and 1 to open, the LT pass expects none.
        for (const Registered &r : registeredWindows)
            if (r.kind == kind && r.id == id && (r.editions & edition))
                count = r.count;
        for (int index = 0; index < 10; ++index)
            QVERIFY2(opens(kind, quint16(id), quint8(index), nt) == (index < count),
                     qPrintable(QStringLiteral("id %1 index %2").arg(id).arg(index)));
    }
}

void TestWindowTable::controllerParts_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("offset2");
    QTest::addColumn<int>("passed");
    QTest::addColumn<int>("fifo");
    // The expected answer for one window: the two offsets, the index passed on and the FIFO, with
    // -1 where a window has no such part. In rows with opens false the last four numbers are
    // fillers and are not compared.
    struct Row
    {
        const char *name;
        bool nt;
        int id, index;
        bool opens;
        int offset, offset2, passed, fifo;
    };
    // The rows that open have either an offset or a FIFO number, not both; the recoder alone has a
    // second offset, and it differs between the editions (686 and 682). The index passed on is
    // mostly the window's own, but the LT output of port 1 turns index 0 into 2, while the output
    // of port 2 keeps 1.
    const Row rows[] = {
        {"NT write", true, 4, 0, true, 0, -1, 0, -1},
        {"LT identity load", false, 5, 0, true, 2218, -1, 0, -1},
        {"NT ARP", true, 6, 0, true, 2128, -1, 0, -1},
        {"LT ARP", false, 6, 0, false, 0, 0, 0, 0},
        {"NT channel 3", true, 7, 2, true, 1132, -1, 2, -1},
        {"LT channel 8", false, 7, 7, true, 1116, -1, 7, -1},
        {"NT channel 9", true, 7, 8, false, 0, 0, 0, 0},
        {"NT switch", true, 8, 0, true, 800, -1, 0, -1},
        {"LT switch", false, 8, 0, true, 780, -1, 0, -1},
        {"NT MAC", true, 9, 0, true, 2130, -1, 0, -1},
        {"LT MAC", false, 9, 0, true, 1164, -1, 0, -1},
        {"NT PHY", true, 10, 0, true, 2154, -1, 0, -1},
        {"LT PHY", false, 10, 0, true, 1188, -1, 0, -1},
        {"NT codec", true, 11, 0, true, 570, -1, 0, -1},
        {"LT codec", false, 11, 0, true, 566, -1, 0, -1},
        {"NT port 2", true, 12, 1, true, 306, -1, 1, -1},
        {"LT port 2", false, 12, 1, true, 304, -1, 1, -1},
        {"NT input 2", true, 13, 1, true, 628, -1, 1, -1},
        {"LT input 1", false, 13, 0, true, 606, -1, 0, -1},
        {"NT input 3", true, 13, 2, false, 0, 0, 0, 0},
        {"NT output 2", true, 14, 1, true, 656, -1, 1, -1},
        {"LT output of port 1", false, 14, 0, true, 662, -1, 2, -1},
        {"LT output of port 2", false, 14, 1, true, 652, -1, 1, -1},
        {"LT output index 2", false, 14, 2, false, 0, 0, 0, 0},
        {"LT amplifier", false, 15, 0, true, 702, -1, 0, -1},
        {"NT amplifier", true, 15, 0, false, 0, 0, 0, 0},
        {"LT headset", false, 16, 0, true, 642, -1, 0, -1},
        {"LT headset index 1", false, 16, 1, false, 0, 0, 0, 0},
        {"NT headset", true, 16, 0, false, 0, 0, 0, 0},
        {"NT encoder 2", true, 17, 1, true, 722, -1, 1, -1},
        {"NT back encoder 1", true, 18, 0, true, 732, -1, 0, -1},
        {"LT back encoder", false, 18, 0, false, 0, 0, 0, 0},
        {"NT decoder 8", true, 19, 7, true, 794, -1, 7, -1},
        {"LT decoder 1", false, 19, 0, true, 732, -1, 0, -1},
        {"NT recoder", true, 20, 0, true, 706, 686, 0, -1},
        {"LT recoder", false, 20, 0, true, 706, 682, 0, -1},
        {"general report", true, 21, 0, true, -1, -1, 0, 5},
        {"port report 2", false, 22, 1, true, -1, -1, 1, 7},
        {"network report", true, 23, 0, true, -1, -1, 0, 8},
        {"channel report 8", true, 24, 7, true, -1, -1, 7, 16},
        {"monitor 4", true, 25, 3, true, -1, -1, 3, 3},
        {"monitor 5", true, 25, 4, false, 0, 0, 0, 0},
        {"trace", false, 28, 0, true, -1, -1, 0, 4},
        {"identity", true, 31, 0, true, 2218, -1, 0, -1},
        {"id 26", true, 26, 0, false, 0, 0, 0, 0},
        {"id 3", true, 3, 0, false, 0, 0, 0, 0},
        {"id 0", false, 0, 0, false, 0, 0, 0, 0},
    };
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.nt << r.id << r.index << r.opens << r.offset << r.offset2 << r.passed << r.fifo;
}

void TestWindowTable::controllerParts()
{
    QFETCH(bool, nt);
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(bool, opens);
    QFETCH(int, offset);
    QFETCH(int, offset2);
    QFETCH(int, passed);
    QFETCH(int, fifo);
    TWinPart p;
    QCOMPARE(TWindowTable::controller(nt, quint16(id), quint8(index), &p), opens);
    // For a refused window the content of the part is not part of the contract, so the test ends
    // after the answer itself.
    if (!opens)
        return;
    QCOMPARE(p.offset, offset);
    QCOMPARE(p.offset2, offset2);
    QCOMPARE(p.index, passed);
    QCOMPARE(p.fifo, fifo);
}

void TestWindowTable::numbers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("number");
    // The index takes the low 8 bits, the id the 16 bits above them and the kind starts at bit 24:
    // kind 2, id 1, index 0 gives 0x2000000 + 0x100 = 0x2000100.
    QTest::newRow("read task") << 2 << 1 << 0 << 0x2000100;
    QTest::newRow("write") << 0 << 4 << 0 << 0x400;
    QTest::newRow("about") << 2 << 31 << 0 << 0x2001F00;
    QTest::newRow("NT channel 3") << 0 << 7 << 2 << 0x702;
    QTest::newRow("audio input") << 1 << 13 << 0 << 0x1000D00;
    QTest::newRow("output 8") << 1 << 27 << 7 << 0x1001B07;
    // Id and index with all their bits set show that neither spills into its neighbour.
    QTest::newRow("widest") << 2 << 0xFFFF << 0xFF << 0x2FFFFFF;
}

void TestWindowTable::numbers()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(int, number);
    // The number is built from its parts, taken apart again and rebuilt, so an error in one
    // direction cannot hide behind the same error in the other.
    QCOMPARE(TWinNum::encode(kind, id, index), number);
    const TWinNum n = TWinNum::decode(number);
    QCOMPARE(n.kind, kind);
    // QCOMPARE wants the same type on both sides, hence the conversion to int.
    QCOMPARE(int(n.id), id);
    QCOMPARE(int(n.index), index);
    QCOMPARE(n.code(), number);
}

void TestWindowTable::levelRule()
{
    // Each of levels 2 to 9 unlocks its own feature, 10 every one; level 1
    // and any level out of range only what needs no level.
    struct Row
    {
        TLevelFeature feature;
        // The levels that unlock the feature; any level from 0 to 11 left out of the list must
        // not.
        QList<int> levels;
    };
    // Level 9 stands in two rows: besides its own feature it unlocks Firmware, as level 2 does.
    const Row rows[] = {
        {TLevelFeature::None, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {TLevelFeature::Firmware, {2, 9, 10}},
        {TLevelFeature::BoardId, {3, 10}},
        {TLevelFeature::NetPages, {4, 10}},
        {TLevelFeature::Trace, {5, 10}},
        {TLevelFeature::CoderExtras, {6, 10}},
        {TLevelFeature::RadioExtras, {7, 10}},
        {TLevelFeature::PanelExtra, {8, 10}},
        {TLevelFeature::NoVersionCheck, {9, 10}},
        {TLevelFeature::Full, {10}},
    };
    for (const Row &r : rows)
        for (int level = 0; level <= 11; ++level)
            QVERIFY2(TLevels::unlocks(level, r.feature) == r.levels.contains(level),
                     qPrintable(QStringLiteral("feature %1 level %2").arg(int(r.feature)).arg(level)));
    // Levels 0 and 11 are invalid, although the loop above expects them to unlock the feature
    // None.
    for (int level = 0; level <= 11; ++level)
        QCOMPARE(TLevels::valid(level), level >= 1 && level <= 10);
}

void TestWindowTable::taskItems_data()
{
    // Read, Write, DSP, MCU, ID: the task items in tree order.
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("items");
    for (int level = 1; level <= 10; ++level) {
        // These two conditions repeat the Firmware and BoardId rows of levelRule(), so a change of
        // those levels has to be made here too.
        const bool firmware = level == 2 || level == 9 || level == 10;
        const bool id = level == 3 || level == 10;
        for (bool loaded : {false, true}) {
            const QString tag = QStringLiteral("level %1 %2").arg(level).arg(loaded ? "loaded" : "none");
            // Without a connection only the DSP item can appear, and a loaded image makes no
            // difference to it.
            QTest::newRow(qPrintable(tag + QStringLiteral(" offline")))
                << false << loaded << level << QString(firmware ? "D" : "");
            // Connected, Read is there at every level, Write needs a loaded image, DSP and MCU
            // need a firmware level, and ID needs both the image and its level. Level 10 with an
            // image gives "RWDMI", level 3 without one just "R".
            QString on = QStringLiteral("R");
            if (loaded)
                on += QLatin1Char('W');
            if (firmware)
                on += QStringLiteral("DM");
            if (loaded && id)
                on += QLatin1Char('I');
            QTest::newRow(qPrintable(tag + QStringLiteral(" connected"))) << true << loaded << level << on;
        }
    }
}

void TestWindowTable::taskItems()
{
    QFETCH(bool, connected);
    QFETCH(bool, loaded);
    QFETCH(int, level);
    QFETCH(QString, items);
    const TTaskItems t = TLevels::taskItems(level, connected, loaded);
    // The flags are joined in the same order as the expected string, so one comparison covers all
    // five and a failure shows both sets of items.
    QString shown;
    if (t.read)
        shown += QLatin1Char('R');
    if (t.write)
        shown += QLatin1Char('W');
    if (t.dsp)
        shown += QLatin1Char('D');
    if (t.mcu)
        shown += QLatin1Char('M');
    if (t.id)
        shown += QLatin1Char('I');
    QCOMPARE(shown, items);
}

// No widgets are created, so the test gets a QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(TestWindowTable)
#include "tst_windowtable.moc"
