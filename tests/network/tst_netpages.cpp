/*
 * Checks how the settings pages of a network channel load a record with setCfg, limit what they
 * show, and write it back with getCfg. Expected records are mostly built from the defaults that a
 * level 0 window writes; a test then plants odd words, edits widgets and compares the saved words
 * and the set of changed bytes. The pages are tested alone first, then through the channel window,
 * where Save gathers several pages into one record and a refusal by one of them stops the whole
 * save. Layouts differ by edition: the LT record has 48 bytes and the NT record 166, with the LCP
 * block at 24 and 142.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>

#include "controller/network/WDevNetLt.h"
#include "controller/network/WDevNetLtIp.h"
#include "controller/network/WDevNetLtLcp.h"
#include "controller/network/WDevNetNt.h"
#include "controller/network/WDevNetNtAddr.h"
#include "controller/network/WDevNetNtIp.h"
#include "controller/network/WDevNetNtLcp.h"
#include "controller/network/WDevNetNtRtp.h"
#include "controller/network/WDevNetNtTcp.h"
#include "network/TNetRec.h"
#include "support/TScriptedDialogs.h"

using namespace TNetRec;

namespace {
int recordSize(bool nt)
{
    return nt ? int(WDevNetNt::RecordSize) : int(WDevNetLt::RecordSize);
}

// The window keeps a pointer into rec, so rec has to outlive it and must not be resized meanwhile.
// The caller deletes the window.
WDevNetChannel *build(bool nt, QByteArray &rec, quint8 ch, int level)
{
    if (nt)
        return new WDevNetNt(nullptr, bytes(rec), ch, level);
    return new WDevNetLt(nullptr, bytes(rec), ch, level);
}

// Level 0 makes the constructor write the defaults, so the window can be deleted at once. Bytes
// that it does not set keep the fill value, which lets defaultRecords tell written bytes from
// skipped ones.
QByteArray defaults(bool nt, quint8 ch, char fill = 0)
{
    QByteArray rec(recordSize(nt), fill);
    delete build(nt, rec, ch, 0);
    return rec;
}

WDevNetLcpPage *newLcpPage(bool nt)
{
    if (nt)
        return new WDevNetNtLcp(nullptr, 0);
    return new WDevNetLtLcp(nullptr, 0);
}

// LCP edge cases, both editions: words stored at B + offset, what the user
// types, what the widgets show and what is saved.
struct LcpCase
{
    const char *name;
    QList<QPair<int, int>> stored;             // word offset from B, value
    std::function<void(WDevNetLcpPage *)> typed;
    QList<QPair<int, double>> shown;           // after typing: widget (0..3 N, 4 K, 5..8 T0..T3), value
    QList<QPair<int, int>> saved;              // word offset from B, value
    const char *loss;                          // the loss field after typing, null: not checked
};

double widget(WDevNetLcpPage *p, int i)
{
    if (i < 4)
        return p->n[i]->value();
    if (i == 4)
        return p->k->value();
    return p->t[i - 5]->value();
}

// The list is built on the first call and lives until the program ends, so the references handed
// to the tests and the row names stay valid.
const QList<LcpCase> &lcpCases()
{
    using L = WDevNetLcpPage;
    // N1 is stored as a code for (code + 1) × 16: code 31 is 512 and code 5 is 96, so a typed 100
    // is rounded down to code 5. Timers are stored in ticks of 31.25 ms, also rounded down. The
    // box stops at 5156, just short of 165 ticks, so 200 ticks come back as 164. T2 is held to the
    // whole ticks of T1 and shows 164 × 31.25 = 5125. T0 may be 0, while the other timers need at
    // least one tick.
    static const QList<LcpCase> cases{
        {"N1 code 40", {{L::N1, 40}}, nullptr, {{1, 512}}, {{L::N1, 31}}, nullptr},
        {"N1 typed 100", {}, [](L *p) { p->n[1]->setValue(100); }, {}, {{L::N1, 5}}, nullptr},
        {"N1 code 5 reloads 96", {{L::N1, 5}}, nullptr, {{1, 96}}, {{L::N1, 5}}, nullptr},
        {"K 0", {{L::K, 0}}, nullptr, {{4, 1}}, {{L::K, 1}}, nullptr},
        {"K 9", {{L::K, 9}}, nullptr, {{4, 8}}, {{L::K, 8}}, nullptr},
        {"N0 300", {{L::N0, 300}}, nullptr, {{0, 255}}, {{L::N0, 255}}, nullptr},
        {"timers 200 ticks",
         {{L::T0, 200}, {L::T1, 200}, {L::T2, 200}, {L::T3, 200}},
         nullptr,
         {{5, 5156}, {6, 5156}, {7, 5125}, {8, 5156}},
         {{L::T0, 164}, {L::T1, 164}, {L::T2, 164}, {L::T3, 164}},
         nullptr},
        {"timers 0", {{L::T0, 0}, {L::T1, 0}, {L::T2, 0}, {L::T3, 0}}, nullptr,
         {{5, 0}, {6, 31.25}, {7, 31.25}, {8, 31.25}},
         {{L::T0, 0}, {L::T1, 1}, {L::T2, 1}, {L::T3, 1}}, nullptr},
        {"T3 typed 1000.50", {{L::N3, 5}, {L::T3, 16}}, [](L *p) { p->t[3]->setValue(1000.5); }, {},
         {{L::T3, 32}, {L::Loss, 192}}, "6.00"},
        {"T1 lowered lowers T2", {{L::T1, 32}, {L::T2, 16}}, [](L *p) { p->t[1]->setValue(100); },
         {{7, 93.75}}, {{L::T1, 3}, {L::T2, 3}}, nullptr},
        {"T2 above T1", {{L::T1, 10}, {L::T2, 20}}, nullptr, {{6, 312.5}, {7, 312.5}},
         {{L::T1, 10}, {L::T2, 10}}, nullptr},
        {"T2 above a clamped T1", {{L::T1, 200}, {L::T2, 210}}, nullptr, {{6, 5156}, {7, 5125}},
         {{L::T1, 164}, {L::T2, 164}}, nullptr},
        {"T1 above 255 ticks", {{L::T1, 1000}}, nullptr, {{6, 5156}}, {{L::T1, 164}}, nullptr},
        {"N3 5 to 9", {{L::N3, 5}, {L::T3, 32}}, [](L *p) { p->n[3]->setValue(9); }, {},
         {{L::N3, 9}, {L::Loss, 320}}, "10.00"},
    };
    // The loss field shows seconds: with N3 = 5 and T3 = 32 ticks, 6 × 32 = 192 ticks make 6.00,
    // and with N3 = 9 the 320 ticks make 10.00.
    return cases;
}
} // namespace

class TestNetPages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before each data row, so clearSettings runs ahead of every page and
    // window built here.
    void init() { clearSettings(); }

    void ipPage_data();
    void ipPage();
    void lcpPage_data();
    void lcpPage();
    void lcpFlags_data();
    void lcpFlags();
    void lcpAdaptiveCaption_data();
    void lcpAdaptiveCaption();
    void tcpPage();
    void rtpPage_data();
    void rtpPage();

    void tcpFlagsThroughWindow_data();
    void tcpFlagsThroughWindow();
    void hiddenRtpRefusal();
    void defaultRecords_data();
    void defaultRecords();
};

// TTL is limited to 1..255 and MTU to 576..1500. Values outside are pulled to the nearer limit
// when the page is loaded and saved, not refused.
void TestNetPages::ipPage_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("offset");   // of the stored word
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("saved");
    QTest::newRow("LT TTL 0") << false << 22 << 0 << 1;
    QTest::newRow("LT TTL 300") << false << 22 << 300 << 255;
    // The low three bits of 0xE7 are the precedence, 7, and bits 3 to 5 are the three check boxes,
    // of which only bit 5 is set. Bits 6 and up are dropped on saving, which leaves 0x27.
    QTest::newRow("LT ToS 0xE7") << false << 20 << 0xFFE7 << 0x0027;
    QTest::newRow("NT TTL 0") << true << 42 << 0 << 1;
    QTest::newRow("NT TTL 300") << true << 42 << 300 << 255;
    QTest::newRow("NT MTU 0") << true << 40 << 0 << 576;
    QTest::newRow("NT MTU 9000") << true << 40 << 9000 << 1500;
    QTest::newRow("NT ToS 0xE7") << true << 84 << 0x00E7 << 0x0027;
}

void TestNetPages::ipPage()
{
    QFETCH(bool, nt);
    QFETCH(int, offset);
    QFETCH(int, stored);
    QFETCH(int, saved);
    QByteArray rec = defaults(nt, 0);
    if (nt)
        setWord(rec, 138, 0x1234);   // never read, written equal to 84
    // The odd word goes in after the defaults, so it is the one input under test and the remaining
    // fields hold valid values.
    setWord(rec, offset, stored);
    QScopedPointer<WDevNetIpPage> page(nt ? static_cast<WDevNetIpPage *>(new WDevNetNtIp(nullptr, 0))
                                          : new WDevNetLtIp(nullptr, 0));
    page->setCfg(bytes(rec));
    const bool tos = offset == 20 || offset == 84;
    if (tos) {
        QCOMPARE(page->precedence->currentIndex(), 7);
        QCOMPARE(page->tosBits[0]->isChecked(), false);
        QCOMPARE(page->tosBits[1]->isChecked(), false);
        QCOMPARE(page->tosBits[2]->isChecked(), true);
    }
    // Saving into a copy keeps the loaded record for the comparison below.
    QByteArray out = rec;
    QVERIFY(page->getCfg(bytes(out)));
    QCOMPARE(word(out, offset), saved);
    if (nt)
        QCOMPARE(word(out, 138), word(out, 84));
    // Nothing else changes.
    QList<int> fields{offset, offset + 1};
    if (nt)
        fields << 138 << 139;
    // The listed bytes may change but need not: a TTL of 0 saved as 1 changes only its low byte. A
    // change anywhere else fails and reports its offset.
    for (int off : diff(out, rec))
        QVERIFY2(fields.contains(off), qPrintable(QString::number(off)));
}

void TestNetPages::lcpPage_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("c");
    // Rows carry an index because a test column needs a type known to the meta-object system,
    // which LcpCase is not.
    for (int i = 0; i < lcpCases().size(); ++i) {
        QTest::addRow("LT %s", lcpCases().at(i).name) << false << i;
        QTest::addRow("NT %s", lcpCases().at(i).name) << true << i;
    }
}

void TestNetPages::lcpPage()
{
    QFETCH(bool, nt);
    QFETCH(int, c);
    const LcpCase &tc = lcpCases().at(c);
    // The LCP block has the same word order in both editions and only starts elsewhere, so one
    // table of offsets serves both.
    const int base = nt ? 142 : 24;
    QByteArray rec = defaults(nt, 0);
    for (const auto &s : tc.stored)
        setWord(rec, base + s.first, s.second);
    QScopedPointer<WDevNetLcpPage> page(newLcpPage(nt));
    // Loading comes before typing, as setCfg would overwrite what the user entered.
    page->setCfg(bytes(rec));
    if (tc.typed)
        tc.typed(page.data());
    for (const auto &s : tc.shown)
        QCOMPARE(widget(page.data(), s.first), s.second);
    if (tc.loss)
        QCOMPARE(page->lossTime->text(), QLatin1String(tc.loss));
    // The copy starts from the stored words, so a word that getCfg failed to write would keep its
    // old value and show up below.
    QByteArray out = rec;
    QVERIFY(page->getCfg(bytes(out)));
    for (const auto &s : tc.saved)
        QCOMPARE(word(out, base + s.first), s.second);
    // Always (N3 + 1) × T3 ticks.
    QCOMPARE(word(out, base + WDevNetLcpPage::Loss),
             (word(out, base + WDevNetLcpPage::N3) + 1) * word(out, base + WDevNetLcpPage::T3));
    // A reload shows what was saved.
    page->setCfg(bytes(out));
    // Limits and rounding have to settle after one save. If a second round trip still changed
    // bytes, a timer could drift by a tick each time the window is opened and saved.
    QByteArray again = out;
    QVERIFY(page->getCfg(bytes(again)));
    QCOMPARE(again, out);
    // The typed 100 was stored as code 5, so the reloaded box shows 96 instead.
    if (QByteArray(tc.name) == "N1 typed 100")
        QCOMPARE(page->n[1]->value(), 96);
}

void TestNetPages::lcpFlags_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<bool>("ack");
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<int>("saved");
    // Stored 0xFF04: bit 2 and bits 8..15.
    QTest::newRow("LT both") << false << true << true << 0x0003;
    // The LT page rewrites the whole word and leaves only bit 0 for ack and bit 1 for adaptive.
    QTest::newRow("LT none") << false << false << false << 0x0000;
    QTest::newRow("LT ack") << false << true << false << 0x0001;
    // The NT page changes just those two bits and keeps the rest of 0xFF04, so both boxes checked
    // give 0xFF07.
    QTest::newRow("NT both") << true << true << true << 0xFF07;
    QTest::newRow("NT none") << true << false << false << 0xFF04;
    QTest::newRow("NT adaptive") << true << false << true << 0xFF06;
}

void TestNetPages::lcpFlags()
{
    QFETCH(bool, nt);
    QFETCH(bool, ack);
    QFETCH(bool, adaptive);
    QFETCH(int, saved);
    const int at = (nt ? 142 : 24) + WDevNetLcpPage::Flags;
    QByteArray rec = defaults(nt, 0);
    // Bits 0 and 1 are clear here, so both boxes have to start unchecked whatever the defaults
    // were.
    setWord(rec, at, 0xFF04);
    QScopedPointer<WDevNetLcpPage> page(newLcpPage(nt));
    page->setCfg(bytes(rec));
    QVERIFY(!page->ack->isChecked());
    QVERIFY(!page->adaptive->isChecked());
    page->ack->setChecked(ack);
    page->adaptive->setChecked(adaptive);
    QVERIFY(page->getCfg(bytes(rec)));
    QCOMPARE(word(rec, at), saved);
}

void TestNetPages::lcpAdaptiveCaption_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<QString>("off");
    QTest::newRow("LT") << false << QStringLiteral("Таймер повторной передачи, Т1 мсек.");
    QTest::newRow("NT") << true << QStringLiteral("Максимальное время повторной передачи");
}

// The adaptive box changes only the caption of T1. The timer stays editable, the loss time stays
// the same, and switching the box off and on again has to save the very record that was loaded.
void TestNetPages::lcpAdaptiveCaption()
{
    QFETCH(bool, nt);
    QFETCH(QString, off);
    const QString on = QStringLiteral("Максимальное время повторной передачи, Т1 мсек.");
    QScopedPointer<WDevNetLcpPage> page(newLcpPage(nt));
    QCOMPARE(page->t1Caption->text(), on);   // defaults: adaptive on
    QByteArray rec = defaults(nt, 0);
    page->setCfg(bytes(rec));
    QByteArray before = rec;
    // The defaults are N3 = 5 and T3 = 32 ticks: 6 × 32 × 31.25 ms is 6 seconds.
    QCOMPARE(page->lossTime->text(), QStringLiteral("6.00"));
    page->adaptive->setChecked(false);
    QCOMPARE(page->t1Caption->text(), off);
    page->adaptive->setChecked(true);
    QCOMPARE(page->t1Caption->text(), on);
    QVERIFY(page->t[1]->isEnabled());
    QCOMPARE(page->lossTime->text(), QStringLiteral("6.00"));
    QVERIFY(page->getCfg(bytes(rec)));
    QCOMPARE(rec, before);
    // The captions of the edition, letters as written (Latin T0, Cyrillic Т2, Т3).
    QStringList captions;
    // findChildren searches the whole widget tree, so labels inside nested boxes are found as
    // well.
    for (QLabel *l : page->findChildren<QLabel *>())
        captions << l->text();
    QVERIFY(captions.contains(nt ? QStringLiteral("Таймер сброса соединения, T0 мсек.")
                                 : QStringLiteral("Таймер установления соединения, T0 мсек.")));
    QVERIFY(captions.contains(nt ? QStringLiteral("Число пакетов контроля соединение, N3 [1..255]")
                                 : QStringLiteral("Число пакетов контроля соединения, N3 [1..255]")));
    QVERIFY(captions.contains(QStringLiteral("Таймер подтверждение приема, Т2 мсек.")));
    QVERIFY(captions.contains(QStringLiteral("Таймер проверки соединения, Т3 мсек.")));
}

void TestNetPages::tcpPage()
{
    using P = WDevNetNtTcp;
    QByteArray rec = defaults(true, 0);
    // 400 ticks exceed the limit of 10000 ms, which is 320 ticks, while an acknowledgement time of
    // 0 is raised to one tick, 31.25 ms.
    setWord(rec, P::RetransTimeOffset, 400);
    setWord(rec, P::AckTimeOffset, 0);
    // These four fields accept 0. The three that nobody edits must be saved as 0 and not raised to
    // one tick like the acknowledgement time.
    setWord(rec, P::CloseTimeOffset, 0);
    setWord(rec, P::KeepIntervalOffset, 0);
    setWord(rec, P::KeepTimerOffset, 0);
    setWord(rec, P::KeepCountOffset, 0);
    // Every bit except bit 1 is set, so a page that rebuilt the word from its own box would lose
    // them.
    setWord(rec, P::FlagsOffset, 0xFFFD);
    P page(nullptr, 0);
    page.setCfg(bytes(rec));
    QCOMPARE(page.retransTime->value(), 10000.0);
    QCOMPARE(page.ackTime->value(), 31.25);
    QVERIFY(!page.adaptive->isChecked());
    page.closeTime->setValue(100);   // typed: 3 ticks
    QByteArray out = rec;
    QVERIFY(page.getCfg(bytes(out)));
    QCOMPARE(word(out, P::RetransTimeOffset), 320);
    QCOMPARE(word(out, P::AckTimeOffset), 1);
    QCOMPARE(word(out, P::CloseTimeOffset), 3);
    QCOMPARE(word(out, P::KeepIntervalOffset), 0);
    QCOMPARE(word(out, P::KeepTimerOffset), 0);
    QCOMPARE(word(out, P::KeepCountOffset), 0);
    QCOMPARE(word(out, P::FlagsOffset), 0xFFFD);   // only bit 1 is the page's
    // With its own bit added, the word becomes 0xFFFF; the other bits come from the buffer that is
    // passed in.
    page.adaptive->setChecked(true);
    QVERIFY(page.getCfg(bytes(out)));
    QCOMPARE(word(out, P::FlagsOffset), 0xFFFF);
    // 100 ms was cut to 3 ticks, so a reload shows 3 × 31.25 = 93.75.
    page.setCfg(bytes(out));
    QCOMPARE(page.closeTime->value(), 93.75);
    // Bytes outside 86..103 stay.
    for (int off : diff(out, rec))
        QVERIFY(off >= 86 && off < 104);
}

// Five payload types must all differ, otherwise getCfg returns false. Values out of range are no
// reason to refuse: types above 127 become 127 and intervals are held to 1..100.
void TestNetPages::rtpPage_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("intervals");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("savedTypes");
    QTest::addColumn<QList<int>>("savedIntervals");
    QTest::newRow("ARS = TMS") << QList<int>{96, 97, 97, 99, 100} << QList<int>{1, 1, 1, 1, 1} << false
                               << QList<int>() << QList<int>();
    QTest::newRow("all zero") << QList<int>{0, 0, 0, 0, 0} << QList<int>{1, 1, 1, 1, 1} << false << QList<int>()
                              << QList<int>();
    // 200 becomes 127, which no other slot uses, so the row is accepted.
    QTest::newRow("above 127, interval 0")
        << QList<int>{200, 96, 97, 98, 99} << QList<int>{0, 100, 101, 5, 1} << true
        << QList<int>{127, 96, 97, 98, 99} << QList<int>{1, 100, 100, 5, 1};
    QTest::newRow("127 and 100") << QList<int>{127, 100, 110, 120, 96} << QList<int>{100, 2, 3, 4, 5} << true
                                 << QList<int>{127, 100, 110, 120, 96} << QList<int>{100, 2, 3, 4, 5};
}

void TestNetPages::rtpPage()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, intervals);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, savedTypes);
    QFETCH(QList<int>, savedIntervals);
    QByteArray rec(166, char(0xEE));
    for (int s = 0; s < 5; ++s) {
        setWord(rec, WDevNetNtRtp::PayloadOffset + 2 * s, types.at(s));
        setWord(rec, WDevNetNtRtp::IntervalOffset + 2 * s, intervals.at(s));
    }
    WDevNetNtRtp page(nullptr, 0);
    page.setCfg(bytes(rec));
    // The output has a different fill from the input, so correct words can only come from the page
    // and not from leftovers of the loaded record.
    QByteArray out(166, char(0x11));
    const QByteArray untouched = out;
    QCOMPARE(page.getCfg(bytes(out)), accepted);
    if (!accepted) {
        // The types have to be checked before the first write, because a refused save must leave
        // no half-written record.
        QCOMPARE(out, untouched);
        return;
    }
    for (int s = 0; s < 5; ++s) {
        QCOMPARE(word(out, WDevNetNtRtp::PayloadOffset + 2 * s), savedTypes.at(s));
        QCOMPARE(word(out, WDevNetNtRtp::IntervalOffset + 2 * s), savedIntervals.at(s));
    }
    // The five types lie at 106..115 and the five intervals at 116..125.
    for (int off : diff(out, untouched))
        QVERIFY(off >= 106 && off < 126);
}

void TestNetPages::tcpFlagsThroughWindow_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<bool>("ack");
    QTest::addColumn<int>("tcpFlags");
    QTest::addColumn<int>("lcpFlags");   // stored 0xA5A8: bit 4 and bits 0..1 clear
    // In the TCP word bit 0 marks a server and bit 1 adaptive. In the LCP word bit 4 marks a
    // server, bit 1 adaptive and bit 0 ack: 0xA5A8 + 0x10 + 0x01 = 0xA5B9.
    QTest::newRow("server, no adaptive") << true << false << true << 1 << 0xA5B9;
    QTest::newRow("client, adaptive") << false << true << false << 2 << 0xA5AA;
    QTest::newRow("server, adaptive") << true << true << true << 3 << 0xA5BB;
    QTest::newRow("client, none") << false << false << false << 0 << 0xA5A8;
}

void TestNetPages::tcpFlagsThroughWindow()
{
    QFETCH(bool, server);
    QFETCH(bool, adaptive);
    QFETCH(bool, ack);
    QFETCH(int, tcpFlags);
    QFETCH(int, lcpFlags);
    QByteArray rec = defaults(true, 4);
    // All bits start set, yet the expected values are only 0 to 3: saved through the window, the
    // word loses its upper bits, although the TCP page alone keeps them.
    setWord(rec, WDevNetNtAddr::TcpFlagsOffset, 0xFFFF);
    setWord(rec, WDevNetNtAddr::LcpFlagsOffset, 0xA5B8 & ~0x10);
    // A high level is needed to reach these pages; at level 1 the window has a single tab.
    QScopedPointer<WDevNetChannel> win(build(true, rec, 4, 10));
    auto *addr = qobject_cast<WDevNetNtAddr *>(win->page(0));
    auto *tcp = qobject_cast<WDevNetNtTcp *>(win->page(1));
    auto *lcp = qobject_cast<WDevNetNtLcp *>(win->page(3));
    // qobject_cast gives null for a page of another class, so a changed page order stops the test
    // here before a null pointer is used.
    QVERIFY(addr && tcp && lcp);
    addr->mode->setCurrentIndex(server ? 0 : 1);
    tcp->adaptive->setChecked(adaptive);
    lcp->adaptive->setChecked(adaptive);
    lcp->ack->setChecked(ack);
    // The server bit in the LCP word follows the mode on the address page, so the result depends
    // on several pages writing to the same record.
    win->Save();
    QCOMPARE(word(rec, WDevNetNtAddr::TcpFlagsOffset), tcpFlags);
    QCOMPARE(word(rec, WDevNetNtAddr::LcpFlagsOffset), lcpFlags);
}

// A page that the access level hides still takes part in Save. A duplicate payload type stored in
// the record therefore blocks saving even though the user can't see the field.
void TestNetPages::hiddenRtpRefusal()
{
    TScriptedDialogs dialogs;
    QByteArray rec = defaults(true, 1);
    // The third slot holds 98 by default, so putting 98 into the second makes the two equal.
    setWord(rec, WDevNetNtRtp::PayloadOffset + 2, 98);   // ARS = TMS
    const QByteArray before = rec;
    QScopedPointer<WDevNetChannel> win(build(true, rec, 1, 1));
    QSignalSpy closes(win.data(), &WDevNetChannel::reqClose);
    QCOMPARE(win->tabs()->count(), 1);
    // Each refused attempt has to warn again, leave the record as it was and send no reqClose.
    win->Save();
    win->Save();
    QCOMPARE(dialogs.warnings().size(), 2);
    QCOMPARE(rec, before);
    QCOMPARE(closes.count(), 0);
    // Default has to reach the hidden page as well. It puts 97 back into the second slot, the
    // types differ again, and the next Save goes through without a third warning.
    win->Default();
    win->Save();
    QCOMPARE(dialogs.warnings().size(), 2);
    QCOMPARE(closes.count(), 1);
    QCOMPARE(word(rec, WDevNetNtRtp::PayloadOffset + 2), 97);
}

void TestNetPages::defaultRecords_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("ch");
    QTest::addColumn<char>("fill");
    QTest::addColumn<QByteArray>("expected");
    auto lt = [](int ch, char fill) {
        QByteArray r = QByteArray::fromHex("a8c00101" "ffff00ff" "a8c01401" "a8c00001" "0000" "3a75"
                                           "0000" "7f00"
                                           "0a00" "1f00" "0a00" "0500" "0800" "2000" "1000" "0200" "2000" "c000"
                                           "0300");
        // The channel number goes into one address byte and into the port word: channel 7 gives 17
        // and 30017. The word is stored low byte first, so 30010 appears as 3a75.
        r[14] = char(10 + ch);
        setWord(r, 16, 30010 + ch);
        return r.append(2, fill);   // the connector
    };
    const QByteArray ntHead = QByteArray::fromHex(
        "0000" "0100" "a8c00a01" "3a75" "a8c01401" "3a75" "3a753a753a753a753a75"       // 2..27
        "a8c00a01" "a8c00101" "ffff00ff" "4002" "7f00"                                 // 28..43
        "a8c00a01" "00000000" "3a750000000000000000" "00000000000000000000"            // 44..71
        "a8c00a01" "00000000" "3a75" "0000" "0000"                                     // 72..85
        "0500" "0100" "1900" "1000" "0a00" "0500" "0200" "1000" "0300"                 // 86..103
        "0100" "60006100620063006400" "01000100010001000100"                           // 104..125
        "a8c00a01" "00000000" "3a75" "0000" "0000");                                   // 126..139
    const QByteArray ntLcp = QByteArray::fromHex("0a001f000a000500080020001000020020"
                                                 "00c000");                            // 142..161
    // Three words keep the fill value: the first, the one at 140 and the last. The flags are
    // passed in because they depend on what was there before.
    auto nt = [&](char fill, const QByteArray &flags) {
        return QByteArray(2, fill) + ntHead + QByteArray(2, fill) + ntLcp + flags + QByteArray(2, fill);
    };
    QTest::newRow("LT channel 0") << false << 0 << char(0) << lt(0, 0);
    QTest::newRow("LT channel 7") << false << 7 << char(0) << lt(7, 0);
    // With a non-zero fill, the connector word shows that the channel window leaves it alone; over
    // zeros this could not be seen.
    QTest::newRow("LT channel 7 over EE") << false << 7 << char(0xEE) << lt(7, char(0xEE));
    // The NT record holds no channel number, so the lambda takes none. Over zeros the flags are
    // 0x0013: bit 4 and bits 0 and 1.
    QTest::newRow("NT channel 5") << true << 5 << char(0) << nt(0, QByteArray::fromHex("1300"));
    // 0xEEEE: bit 4 and bits 0..1 set, the others kept.
    QTest::newRow("NT channel 5 over EE") << true << 5 << char(0xEE)
                                          << nt(char(0xEE), QByteArray::fromHex("ffee"));
}

void TestNetPages::defaultRecords()
{
    QFETCH(bool, nt);
    QFETCH(int, ch);
    QFETCH(char, fill);
    QFETCH(QByteArray, expected);
    // The size comes first, so a changed record length fails plainly before the contents are
    // compared.
    QCOMPARE(expected.size(), recordSize(nt));
    // Hex text with spaces lets a failed comparison show which byte differs.
    QCOMPARE(defaults(nt, quint8(ch), fill).toHex(' '), expected.toHex(' '));
}

QTEST_MAIN(TestNetPages)
#include "tst_netpages.moc"
