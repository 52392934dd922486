// Radio-port pages of the DM, GM and SM modes, through the real window:
// the mode is chosen in the mode page's combo and the window saved.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cstring>

#include "controller/ports/WDevRadioLtGm.h"
#include "controller/ports/WDevRadioLtSm.h"
#include "controller/ports/WDevRadioNtDm.h"
#include "controller/ports/WDevRadioNtDmTcp.h"
#include "controller/ports/WDevRadioNtGm.h"
#include "controller/ports/WDevRadioNtSm.h"
#include "tests/ports/TRadioPortFixture.h"
#include "tests/support/TScriptedDialogs.h"

namespace {
// The SM tests expect these twelve bytes at offsets 8 to 19 after a save, though the record held
// zeros there.
const QByteArray FixedModel = QByteArray::fromHex("354D5230464E413932414E41");

// Copies n bytes starting at offset from within the record, so the result is not affected by a
// later save.
QByteArray bytes(const quint8 *p, int from, int n)
{
    return QByteArray(reinterpret_cast<const char *>(p + from), n);
}

// Words of the DM block that the pages fill, with the values a zeroed
// block saved at once must get.
struct DmWord
{
    int offset;
    quint16 value;
};
// The service ports come in pairs that get one number: words 50 and 40, 46 and 36, 48 and 38, 52
// and 42. The timeouts at 74, 80 and 82 count units of 31.25 ms, so 8 stands for 250 ms.
const DmWord DmDefaults[] = {
    {8, 0},     {22, 1500}, {24, 127},  {50, 4001}, {46, 4005}, {48, 4007}, {52, 4008}, {40, 4001},
    {36, 4005}, {38, 4007}, {42, 4008}, {44, 67},   {34, 68},   {62, 8002}, {64, 8002}, {66, 0},
    {68, 5},    {70, 1},    {72, 5},    {74, 8},    {76, 10},   {78, 5},    {80, 2},    {82, 16},
    {84, 2},
};

// The characters of count words, high byte first.
QByteArray chars(const quint8 *rec, int from, int count)
{
    // Reading through word() undoes the byte order of the file: the text "M2" is one word and lies
    // in the record as "2M".
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out.append(char(word(rec, from + 2 * i) >> 8));
        out.append(char(word(rec, from + 2 * i) & 0xFF));
    }
    return out;
}

// Collects the four words at 22, 24, 26 and 28, which the GM page derives from the model number.
QList<quint16> codeWords(const quint8 *rec)
{
    QList<quint16> w;
    for (int i = 0; i < 4; ++i)
        w << word(rec, 22 + 2 * i);
    return w;
}

// The inverse of chars() for a model number, stored from offset 10. It reads exactly twelve
// characters, and the quint8 casts keep a negative char from spreading its sign into the other
// byte.
void setModelWords(quint8 *rec, const char *twelve)
{
    for (int i = 0; i < 6; ++i)
        setWord(rec, 10 + 2 * i, quint16((quint8(twelve[2 * i]) << 8) | quint8(twelve[2 * i + 1])));
}
} // namespace

// The tests share one path: prepare a record in an image, open the window through Port, change
// widgets, save, and read the record back. A mode set in the record beforehand makes the page load
// stored values, while choose() on a record of another mode makes it start from defaults.
class TestRadioPages : public QObject
{
    Q_OBJECT
private slots:
    void dmSavedAtOnce();
    void dmTabsByLevel_data();
    void dmTabsByLevel();
    void dmHiddenValuesRoundTrip();
    void dmServiceShownFromServer();
    void dmPortLimits();
    void dmZeroedTimeouts();
    void dmTypedTimeoutTruncated();
    void gmDefaults();
    void gmModels_data();
    void gmModels();
    void gmPrefixNotExamined();
    void gmUndefinedKeepsBytes_data();
    void gmUndefinedKeepsBytes();
    void gmLevelLimited();
    void ltGmLoadLimits();
    void smDefaults_data();
    void smDefaults();
    void smPttRowHasNoCarrierInput();
    void smLevelListFollowsFunction();
    void smLevelShownDisabled();
    void smNames();
    void ltSmSavesOnlyHead();
};

// Choosing the DM mode and saving without touching a field must store the full set of defaults, in
// the block that ends at offset 86.
void TestRadioPages::dmSavedAtOnce()
{
    Image img;
    img.fill(0);
    quint8 *rec = img.data() + 42;
    // Marks the rest of the record, 264 - 86 = 178 bytes, so that a write past the block is
    // noticed.
    std::memset(rec + 86, 0x77, NtSize - 86);
    Port p(img, true, 0);
    p.choose(3);
    QVERIFY(qobject_cast<WDevRadioNtDm *>(p.w->page(1)));
    QVERIFY(qobject_cast<WDevRadioNtDmTcp *>(p.w->page(2)));
    p.save();
    QCOMPARE(word(rec, 0), quint16(3));
    for (const DmWord &d : DmDefaults)
        QCOMPARE(qMakePair(d.offset, word(rec, d.offset)), qMakePair(d.offset, d.value));
    for (int o : {10, 20, 26, 32, 54, 60})
        QCOMPARE(word(rec, o), quint16(0));
    QCOMPARE(bytes(rec, 86, NtSize - 86), QByteArray(NtSize - 86, 0x77));
    // As file bytes: 1500 little-endian at +22.
    QCOMPARE(bytes(rec, 22, 2), QByteArray::fromHex("DC05"));
}

// The TCP tab needs level 7 or 10; level 6 does not get it, although 6 is enough for the test
// button of the codec windows.
void TestRadioPages::dmTabsByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("extra");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("6") << 6 << false;
    QTest::newRow("7") << 7 << true;
    QTest::newRow("10") << 10 << true;
}

void TestRadioPages::dmTabsByLevel()
{
    QFETCH(int, level);
    QFETCH(bool, extra);
    Image img = zeroed();
    // With mode 3 already stored, the DM pages are built when the window opens and no choice in
    // the combo is needed.
    setWord(img.data() + 42, 0, 3);
    Port p(img, true, 0, quint8(level));
    QCOMPARE(p.tabs(), extra ? (QStringList{"Режим", "Параметры", "TCP"}) : (QStringList{"Режим", "Параметры"}));
    auto *dm = p.page<WDevRadioNtDm>();
    // Hidden rows: the boxes exist outside the grid.
    for (auto f : {WDevRadioNtDm::DhcpServer, WDevRadioNtDm::DhcpClient, WDevRadioNtDm::XcmpServer,
                   WDevRadioNtDm::XcmpClient})
        QCOMPARE(dm->portBox(f)->isHidden(), !extra);
    QVERIFY(!dm->portBox(WDevRadioNtDm::Location)->isHidden());
}

// At level 1 the TCP page and four port rows are hidden, yet their boxes load and save. Were they
// skipped, a save by a low-level operator would reset these words.
void TestRadioPages::dmHiddenValuesRoundTrip()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 3);
    const DmWord kept[] = {{34, 3000}, {44, 3001}, {62, 9000}, {64, 9001}, {68, 900}, {70, 0},  {72, 0},
                           {74, 320},  {76, 99},   {78, 77},   {80, 32},   {82, 31}, {84, 0}};
    for (const DmWord &k : kept)
        setWord(rec, k.offset, k.value);
    // These three words are not read back: whatever they held, Save writes 0, 1500 and 0.
    setWord(rec, 10, 0x1234);
    setWord(rec, 22, 1);
    setWord(rec, 66, 0x4444);
    Port p(img, true, 0, 1);
    QVERIFY(p.w->page(2)->isHidden());
    p.save();
    for (const DmWord &k : kept)
        QCOMPARE(qMakePair(k.offset, word(rec, k.offset)), qMakePair(k.offset, k.value));
    QCOMPARE(word(rec, 10), quint16(0));
    QCOMPARE(word(rec, 22), quint16(1500));
    QCOMPARE(word(rec, 66), quint16(0));
}

// One box stands for the server and client port of a service. It is filled from the server word,
// and Save writes its value to both, so the client's 6006 is replaced by 5005.
void TestRadioPages::dmServiceShownFromServer()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 3);
    setWord(rec, 46, 5005);   // server ARS
    setWord(rec, 36, 6006);   // client ARS
    Port p(img, true, 0);
    QCOMPARE(p.page<WDevRadioNtDm>()->portBox(WDevRadioNtDm::Ars)->value(), 5005);
    p.save();
    QCOMPARE(word(rec, 46), quint16(5005));
    QCOMPARE(word(rec, 36), quint16(5005));
}

// Port 80 is below the box's lower limit and becomes 1025, in the client word as well. The DHCP
// box accepts 0 and keeps it, and an unknown PTT mode falls back to the first entry.
void TestRadioPages::dmPortLimits()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 3);
    setWord(rec, 50, 80);
    setWord(rec, 44, 0);
    setWord(rec, 8, 7);   // no such PTT mode
    Port p(img, true, 0);
    auto *dm = p.page<WDevRadioNtDm>();
    QCOMPARE(dm->portBox(WDevRadioNtDm::Location)->value(), 1025);
    QCOMPARE(dm->portBox(WDevRadioNtDm::DhcpServer)->value(), 0);
    QCOMPARE(dm->pttMode()->currentText(), QStringLiteral("Дискретный выход"));
    dm->pttMode()->setCurrentIndex(1);
    QCOMPARE(dm->pttMode()->currentText(), QStringLiteral("Usb интерфейс"));
    p.save();
    QCOMPARE(word(rec, 50), quint16(1025));
    QCOMPARE(word(rec, 40), quint16(1025));
    QCOMPARE(word(rec, 44), quint16(0));
    QCOMPARE(word(rec, 8), quint16(1));
}

// Stored zeros are loaded as they are and then limited, in contrast to the defaults that a change
// of mode brings. A timeout cannot go below one unit of 31.25 ms, so 0 comes back as 1.
void TestRadioPages::dmZeroedTimeouts()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 3);
    Port p(img, true, 0, 10);
    auto *tcp = p.page<WDevRadioNtDmTcp>(2);
    for (auto f : {WDevRadioNtDmTcp::RetransTimeout, WDevRadioNtDmTcp::AckTimeout, WDevRadioNtDmTcp::CloseTimeout}) {
        auto *b = qobject_cast<QDoubleSpinBox *>(tcp->field(f));
        QVERIFY(b);
        QCOMPARE(b->value(), 31.25);
        QCOMPARE(b->singleStep(), 31.25);
        QCOMPARE(b->decimals(), 2);
    }
    QVERIFY(!tcp->adaptiveBox()->isChecked());
    p.save();
    for (int o : {74, 80, 82})
        QCOMPARE(word(rec, o), quint16(1));
    QCOMPARE(word(rec, 84), quint16(0));
    QCOMPARE(word(rec, 76), quint16(1));   // counts from 1
    QCOMPARE(word(rec, 70), quint16(0));   // the KEEPALIVE timer accepts 0
}

// The box accepts a value between its steps and Save cuts it down to whole units: 100 / 31.25 is
// 3.2, stored as 3, which is 93.75 ms.
void TestRadioPages::dmTypedTimeoutTruncated()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    Port p(img, true, 0, 7);
    p.choose(3);
    auto *b = qobject_cast<QDoubleSpinBox *>(p.page<WDevRadioNtDmTcp>(2)->field(WDevRadioNtDmTcp::RetransTimeout));
    b->clear();
    QTest::keyClicks(b, QStringLiteral("100"));
    // Commits the typed text so that value() and Save both see 100.
    b->interpretText();
    QCOMPARE(b->value(), 100.0);
    p.save();
    QCOMPARE(word(rec, 74), quint16(3));
}

// A change to the GM mode fills in a complete default model. The edit shows fourteen characters,
// but the record holds the twelve after "MD", and the code words follow from them.
void TestRadioPages::gmDefaults()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    Port p(img, true, 0);
    p.choose(2);
    auto *gm = p.page<WDevRadioNtGm>();
    QCOMPARE(gm->modelEdit()->text(), QStringLiteral("MDM25RHF9AN5AE"));
    QCOMPARE(gm->modelLabel()->text(), QStringLiteral("GM360 403-470 МГц"));
    QCOMPARE(gm->rxLevel()->value(), 170);
    p.save();
    QCOMPARE(word(rec, 8), quint16(170));
    QCOMPARE(chars(rec, 10, 6), QByteArray("M25RHF9AN5AE"));
    QCOMPARE(bytes(rec, 10, 4), QByteArray("2MR5"));   // file bytes: low byte first
    QCOMPARE(codeWords(rec), (QList<quint16>{0xF790, 0x2008, 0x5201, 0x0301}));
    // Past the code words, which end at offset 30, the page must write nothing.
    QCOMPARE(bytes(rec, 30, NtSize - 30), QByteArray(NtSize - 30, 0));
}

// An unknown band merely drops the frequency range from the label, and code words are still
// produced. An unknown series leaves the model undefined, and all four code words become zero.
void TestRadioPages::gmModels_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<quint16>>("words");
    QTest::newRow("GM1280") << QStringLiteral("MDM25KHN9CK5AE") << QStringLiteral("GM1280 136-174 МГц")
                            << QList<quint16>{0xF790, 0x3100, 0x5201, 0x0600};
    QTest::newRow("unknown band") << QStringLiteral("MDM25THC9AN5AE") << QStringLiteral("GM340")
                                  << QList<quint16>{0xF790, 0x0700, 0x5201, 0x0301};
    QTest::newRow("GM160 B") << QStringLiteral("MDM25BHF9AA5AE") << QStringLiteral("GM160 29-36 МГц")
                             << QList<quint16>{0xF790, 0x2208, 0x5201, 0x0301};
    QTest::newRow("unknown series") << QStringLiteral("MDM25RHF9ZZ5AE") << QStringLiteral("Модель не определена")
                                    << QList<quint16>{0, 0, 0, 0};
}

void TestRadioPages::gmModels()
{
    QFETCH(QString, number);
    QFETCH(QString, label);
    QFETCH(QList<quint16>, words);
    Image img;
    // With this filler in the record, zero code words in the last row prove that Save wrote them.
    img.fill(0x99);
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 2);
    Port p(img, true, 0);
    auto *gm = p.page<WDevRadioNtGm>();
    // setText emits textChanged, so the label follows the number at once, before any save.
    gm->modelEdit()->setText(number);
    QCOMPARE(gm->modelLabel()->text(), label);
    p.save();
    // The first two characters are not stored, so the comparison skips them.
    QCOMPARE(chars(rec, 10, 6), number.mid(2).toLatin1());
    QCOMPARE(codeWords(rec), words);
}

// The first two characters neither matter for the lookup nor reach the record, so "AB" comes back
// as "MD" on the next opening.
void TestRadioPages::gmPrefixNotExamined()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 2);
    {
        // The inner scope deletes the first window before the record is opened again.
        Port p(img, true, 0);
        auto *gm = p.page<WDevRadioNtGm>();
        gm->modelEdit()->setText(QStringLiteral("ABM25RHF9AN5AE"));
        QCOMPARE(gm->modelLabel()->text(), QStringLiteral("GM360 403-470 МГц"));
        p.save();
        QCOMPARE(codeWords(rec), (QList<quint16>{0xF790, 0x2008, 0x5201, 0x0301}));
    }
    Port again(img, true, 0);
    QCOMPARE(again.page<WDevRadioNtGm>()->modelEdit()->text(), QStringLiteral("MDM25RHF9AN5AE"));
}

void TestRadioPages::gmUndefinedKeepsBytes_data()
{
    QTest::addColumn<QString>("typed");      // null: the record's own all-zero words
    QTest::addColumn<bool>("numberKept");    // bytes 10..21 keep the record's
    QTest::newRow("lower case") << QStringLiteral("mdm25rhf9an5ae") << false;
    QTest::newRow("13 characters") << QStringLiteral("MDM25RHF9AN5A") << true;
    QTest::newRow("zero words") << QString() << false;
}

// A number that does not have the expected form leaves the old code words in place, unlike a
// well-formed number of an unknown series, which zeroes them. The number itself is stored when it
// is complete, even in lower case; at 13 characters the old one stays.
void TestRadioPages::gmUndefinedKeepsBytes()
{
    QFETCH(QString, typed);
    QFETCH(bool, numberKept);
    TScriptedDialogs dialogs;
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 2);
    // The typed cases start from a valid stored number, so a kept number can be told from an
    // overwritten one. The null case keeps its zero words.
    if (!typed.isNull())
        setModelWords(rec, "M25RHF9AN5AE");
    for (int i = 0; i < 4; ++i)
        setWord(rec, 22 + 2 * i, quint16(0x1111 * (i + 1)));
    const QByteArray before = bytes(rec, 10, 12);
    Port p(img, true, 0);
    auto *gm = p.page<WDevRadioNtGm>();
    if (typed.isNull())   // the line edit drops the twelve NULs: "MD" is left
        QVERIFY(gm->modelEdit()->text().startsWith(QStringLiteral("MD")));
    else
        gm->modelEdit()->setText(typed);
    QCOMPARE(gm->modelLabel()->text(), QStringLiteral("Модель не определена"));
    QSignalSpy spy(p.w, SIGNAL(reqClose(QString,bool)));
    p.save();
    // The window still asks to close once, and no message box is raised over the undefined model.
    QCOMPARE(spy.count(), 1);
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(codeWords(rec), (QList<quint16>{0x1111, 0x2222, 0x3333, 0x4444}));
    if (numberKept)
        QCOMPARE(bytes(rec, 10, 12), before);
    else
        QCOMPARE(chars(rec, 10, 6), typed.isNull() ? QByteArray(12, 0) : typed.mid(2).toLatin1());
}

// The level box ends at 255, so a stored 300 is lowered on load and saved lowered.
void TestRadioPages::gmLevelLimited()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 2);
    setWord(rec, 8, 300);
    Port p(img, true, 0);
    QCOMPARE(p.page<WDevRadioNtGm>()->rxLevel()->value(), 255);
    p.save();
    QCOMPARE(word(rec, 8), quint16(255));
}

// Button values 0 to 7 select an IP channel and 8 means standard. An unknown 12 is shown and saved
// as 8, and 7 shows as channel 8. Brightness 150 is limited to 100, and from the microphone word
// 0x0003 just bit 0 is kept.
void TestRadioPages::ltGmLoadLimits()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 2);
    setWord(rec, 6, 150);
    setWord(rec, 8, 40);
    setWord(rec, 10, 12);
    setWord(rec, 12, 7);
    setWord(rec, 26, 0x0003);
    Port p(img, false, 0);
    auto *gm = p.page<WDevRadioLtGm>();
    QVERIFY(gm);
    QCOMPARE(gm->brightness()->value(), 100);
    QCOMPARE(gm->button(0)->currentText(), QStringLiteral("Стандартно"));
    QCOMPARE(gm->button(1)->currentText(), QStringLiteral("Р/ст (IP канал 8)"));
    QCOMPARE(gm->microphone()->currentText(), QStringLiteral("Телефоннная трубка"));
    QCOMPARE(gm->button(0)->count(), 9);
    p.save();
    QCOMPARE(word(rec, 6), quint16(100));
    QCOMPARE(word(rec, 8), quint16(40));
    QCOMPARE(word(rec, 10), quint16(8));
    QCOMPARE(word(rec, 12), quint16(7));
    QCOMPARE(word(rec, 26), quint16(0x0001));
    // Defaults after a change of mode: buttons 1..4 on channels 1..4, 5..8 standard.
    Port q(img, false, 0);
    // The record is in mode 2 already, and setting a combo to its current index signals no change.
    // Going through mode 0 forces the page to be built anew with defaults.
    q.choose(0);
    q.choose(2);
    q.save();
    const quint16 want[8] = {0, 1, 2, 3, 8, 8, 8, 8};
    for (int k = 0; k < 8; ++k)
        QCOMPARE(word(rec, 10 + 2 * k), want[k]);
    QCOMPARE(word(rec, 6), quint16(64));
    QCOMPARE(word(rec, 8), quint16(50));
    QCOMPARE(word(rec, 26), quint16(0));
}

// The port decides which connector is described and which row carries PTT: the last row on port 0
// and the first on port 1.
void TestRadioPages::smDefaults_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("contacts");
    QTest::addColumn<int>("pttRow");
    QTest::newRow("port 0") << 0 << QStringList{"2", "6", "7"} << 2;
    QTest::newRow("port 1") << 1 << QStringList{"2", "3", "4"} << 0;
}

void TestRadioPages::smDefaults()
{
    QFETCH(int, n);
    QFETCH(QStringList, contacts);
    QFETCH(int, pttRow);
    Image img = zeroed();
    // Port 1 starts at 42 + 264 = 306.
    quint8 *rec = img.data() + portOffset(true, n);
    Port p(img, true, quint8(n));
    p.choose(1);
    QCOMPARE(p.tabs(), (QStringList{"Режим", "Параметры"}));
    auto *sm = p.page<WDevRadioNtSm>();
    QCOMPARE(sm->pttRow(), pttRow);
    QStringList labels;
    for (QLabel *l : sm->findChildren<QLabel *>())
        labels << l->text();
    for (const QString &c : contacts)
        QVERIFY(labels.contains(c));
    QVERIFY(labels.contains(n == 0 ? QStringLiteral("Назначение контактов разъема RADIO")
                                   : QStringLiteral("Назначение контактов разъема ACCESSORY")));
    for (int r = 0; r < 3; ++r) {
        // The PTT row starts with function 1, whose level list has a single entry. The other rows
        // start disconnected, with four levels listed but disabled. The PTT row also offers one
        // function fewer.
        const bool ptt = r == pttRow;
        QCOMPARE(sm->function(r)->currentData().toInt(), ptt ? 1 : 0);
        QCOMPARE(sm->levelList(r)->isEnabled(), ptt);
        QCOMPARE(sm->levelList(r)->currentText(), QStringLiteral("0В / Z"));
        QCOMPARE(sm->levelList(r)->count(), ptt ? 1 : 4);
        QCOMPARE(sm->function(r)->count(), ptt ? 6 : 7);
    }
    QCOMPARE(sm->function(pttRow)->currentText(), QStringLiteral("Выход, управление РТТ"));
    QCOMPARE(sm->nameEdit(3)->text(), QStringLiteral("Ch4: Канал 4"));
    p.save();
    for (int r = 0; r < 3; ++r) {
        // Each contact takes two bytes from offset 20: the function, then the level.
        QCOMPARE(rec[20 + 2 * r], quint8(r == pttRow ? 1 : 0));
        QCOMPARE(rec[21 + 2 * r], quint8(0));
    }
    QCOMPARE(bytes(rec, 8, 12), FixedModel);
    const QString name = QStringLiteral("Ch1: Канал 1");
    // A name takes 16 words and is padded with zeros. This one has 12 characters, so words 12 to
    // 15 must be 0.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(word(rec, 26 + 2 * i), quint16(i < name.size() ? name.at(i).unicode() : 0));
}

// The PTT row does not offer function 6, so a stored 6 is shown as disconnected and saved as 0.
// The same value in row 0 is valid and stays, together with its level 3.
void TestRadioPages::smPttRowHasNoCarrierInput()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 1);
    rec[24] = 6;   // port 0: row 2 is the PTT row
    rec[20] = 6;   // a full row offers the carrier input
    rec[21] = 3;
    Port p(img, true, 0);
    auto *sm = p.page<WDevRadioNtSm>();
    QCOMPARE(sm->function(2)->currentText(), QStringLiteral("Отключен"));
    QCOMPARE(sm->function(0)->currentText(), QStringLiteral("Вход обнаружения несущей"));
    QCOMPARE(sm->levelList(0)->currentText(), QStringLiteral("5В / 0В"));
    p.save();
    QCOMPARE(rec[24], quint8(0));
    QCOMPARE(rec[20], quint8(6));
    QCOMPARE(rec[21], quint8(3));
}

// The level can be chosen only while the contact has a function. Going back to function 0 disables
// the list and returns it to the first entry, so the earlier choice of index 2 is lost.
void TestRadioPages::smLevelListFollowsFunction()
{
    Image img = zeroed();
    setWord(img.data() + 42, 0, 1);
    Port p(img, true, 0);
    auto *sm = p.page<WDevRadioNtSm>();
    QVERIFY(!sm->levelList(1)->isEnabled());
    sm->function(1)->setCurrentIndex(sm->function(1)->findData(3u));
    QVERIFY(sm->levelList(1)->isEnabled());
    QCOMPARE(sm->levelList(1)->count(), 4);
    sm->levelList(1)->setCurrentIndex(2);
    sm->function(1)->setCurrentIndex(0);
    QVERIFY(!sm->levelList(1)->isEnabled());
    QCOMPARE(sm->levelList(1)->currentText(), QStringLiteral("0В / Z"));
}

// Loading differs from switching: a level stored beside function 0 is still shown, though it
// cannot be changed.
void TestRadioPages::smLevelShownDisabled()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 1);
    rec[22] = 0;
    rec[23] = 2;
    Port p(img, true, 0);
    auto *sm = p.page<WDevRadioNtSm>();
    QCOMPARE(sm->levelList(1)->currentText(), QStringLiteral("0В / 5В"));
    QVERIFY(!sm->levelList(1)->isEnabled());
}

// A name slot is 32 bytes, or 16 UTF-16 units, and the last unit is kept for the terminating zero.
// Sixteen stored letters A to P are therefore cut to fifteen, and the saved name ends with O
// followed by 0.
void TestRadioPages::smNames()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 1);
    for (int i = 0; i < 16; ++i)
        setWord(rec, 26 + 32 + 2 * i, quint16('A' + i));   // channel 2: 16 units, no NUL
    // The four names end at 26 + 4 * 32 = 154, so these 56 bytes must come through the save
    // unchanged.
    std::memset(rec + 154, 0x5A, 56);
    Port p(img, true, 0);
    auto *sm = p.page<WDevRadioNtSm>();
    QCOMPARE(sm->nameEdit(1)->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
    QCOMPARE(sm->nameEdit(0)->text(), QString());
    sm->nameEdit(2)->setText(QStringLiteral("Пятнадцать букв"));
    QCOMPARE(sm->nameEdit(2)->text().size(), 15);
    p.save();
    QCOMPARE(word(rec, 26 + 32 + 2 * 14), quint16('O'));
    QCOMPARE(word(rec, 26 + 32 + 2 * 15), quint16(0));
    QCOMPARE(word(rec, 26 + 64 + 2 * 14), quint16(QChar(0x432).unicode()));   // "в"
    QCOMPARE(word(rec, 26 + 64 + 2 * 15), quint16(0));
    // An empty name is saved as 32 zero bytes.
    QCOMPARE(bytes(rec, 26, 32), QByteArray(32, 0));
    QCOMPARE(bytes(rec, 154, 56), QByteArray(56, 0x5A));
    QCOMPARE(bytes(rec, 8, 12), FixedModel);
}

// On LT the SM page saves three words: the mode, the flags and the timer. With the image filled
// with 0x42, a write outside offsets 42 to 47 shows in the final comparison.
void TestRadioPages::ltSmSavesOnlyHead()
{
    Image img;
    img.fill(0x42);
    quint8 *rec = img.data() + 42;
    const Image before = img;
    Port p(img, false, 0);
    p.choose(1);
    QVERIFY(qobject_cast<WDevRadioLtSm *>(p.w->page(1)));
    QCOMPARE(p.tabs(), (QStringList{"Режим", "Параметры"}));
    QStringList labels;
    // The fixed contact assignments are shown as plain labels, so the texts are gathered and
    // searched without relying on their order.
    for (QLabel *l : p.w->page(1)->findChildren<QLabel *>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("0B/Z")));
    QVERIFY(labels.contains(QStringLiteral("Вход управления РТТ")));
    p.save();
    // Mode 1; flag bit 0 of 0x4242 clear; timer 0x4242 limited to 164.
    QCOMPARE(bytes(rec, 0, 6), QByteArray::fromHex("01000000A400"));
    for (size_t i = 0; i < img.size(); ++i)
        if (i < 42 || i >= 48)
            QCOMPARE(img[i], before[i]);
}

QTEST_MAIN(TestRadioPages)
#include "tst_radiopages.moc"
