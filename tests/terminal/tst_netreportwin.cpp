/*
 * Drives the network report window through its buttons and its timer slot, then reads the label
 * texts back and compares them with expected strings. A fixture owns the FIFO bank, the audio
 * engine and the window, and plays the network engine itself. Start runs the two report FIFOs and
 * the timer; a tick makes the window ask for reports, and the records put into its FIFOs in answer
 * are shown at once. The tests write known words into the 544-byte network record, tick, and check
 * which row and column shows them. The order of the fixture's signal connections matters, because
 * it decides which record arrives first.
 */
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtEndian>
#include <cstring>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TVocJBuf.h"
#include "terminal/engine/WTermNetReport.h"
#include "terminal/engine/WTermNetReportAud.h"
#include "terminal/engine/WTermNetReportPage.h"
#include "terminal/engine/WTermNetReportRtpc.h"
#include "ui/TUiFont.h"

namespace {

const int Ch = 2;

// Byte offset of a service's block in the network record. A block is 23 words of 4 bytes, so
// service 1 starts at 176 and the fifth block ends at 84 + 92 * 5 = 544, exactly the record's
// size.
int block(int s)
{
    return 84 + 92 * s;
}

// The report window wired as the main window wires it: network engine first
// (a stand-in that puts a 544-byte record), then the real audio engine.
struct Fixture
{
    // Declared before the audio engine, which takes its address. Members are destroyed in reverse
    // order, so the bank outlives the engine, and the window is deleted in the destructor body
    // before both.
    TTermFifoBank bank;
    TThreadAud aud{nullptr, &bank};
    QByteArray netRec = QByteArray(544, '\0');
    int netRequests = 0;
    WTermNetReport *w;

    Fixture()
    {
        // A clock standing at midnight makes the audio figures repeatable: the zero time stamps
        // that play() writes then equal the current time.
        aud.setClock([] { return QTime(0, 0); });
        w = new WTermNetReport(nullptr, bank[TTermFifoBank::netReport(Ch)], bank[TTermFifoBank::audReport(Ch)],
                               Ch, 1);
        w->setWindowTitle(QStringLiteral("Канал 3"));
        // Reset clears the first 64 bytes, the sixteen counter words. The addresses, the ports and
        // the five service blocks behind them keep their values, which resetZeroesCounters relies
        // on.
        QObject::connect(w, &WTermNetReport::rstReport, w, [this](uchar c) {
            if (c == Ch)
                std::memset(netRec.data(), 0, 64);
        });
        QObject::connect(w, &WTermNetReport::reqReport, w, [this](uchar c) {
            ++netRequests;
            bank[TTermFifoBank::netReport(c)]->Put(netRec.constData(), quint16(netRec.size()));
        });
        // Qt calls directly connected slots in the order they were connected. These two
        // connections come after the lambdas above, so one request puts the network record before
        // the audio record.
        QObject::connect(w, &WTermNetReport::rstReport, &aud, &TThreadAud::rstRep);
        QObject::connect(w, &WTermNetReport::reqReport, &aud, &TThreadAud::reqRep);
    }
    ~Fixture() { delete w; }

    // The offset is in bytes, not words, and the value is stored little-endian whatever the host
    // is. Word 2 of the counters is therefore offset 8.
    void setWord(int offset, quint32 v) { qToLittleEndian(v, reinterpret_cast<uchar *>(netRec.data()) + offset); }
    QPushButton *button(int k) const { return w->findChildren<QPushButton *>().value(k); }
    // Found by being checkable rather than by its text, since the text changes between start and
    // stop.
    QPushButton *startButton() const
    {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isCheckable())
                return b;
        return nullptr;
    }
    QPushButton *buttonText(const QString &t) const
    {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == t)
                return b;
        return nullptr;
    }
    QWidget *page(const QString &name) const
    {
        auto *tabs = w->findChild<QTabWidget *>();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == name)
                return tabs->widget(i);
        return nullptr;
    }
    QString value(const QString &pageName, int row, int col) const
    {
        QWidget *p = page(pageName);
        QLabel *l = p ? p->findChild<QLabel *>(QStringLiteral("r%1c%2").arg(row).arg(col)) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Calls the timer slot by its name, so a renamed slot breaks this at run time and not when
    // compiling. With the window in the test's thread the call is complete on return, and no real
    // second has to pass.
    void tick() { QMetaObject::invokeMethod(w, "Timer"); }
    // Plays frames on the channel so the audio report has counts.
    void play(int frames, int lostFrames)
    {
        aud.setRun(Ch, true);
        bank[TTermFifoBank::rxAudio(Ch)]->Run(true);
        // Stamped at the engine's clock (midnight): no transit, no jitter.
        QByteArray rec = QByteArray(6, '\0') + QByteArray(160, char(0xD5));
        // The first two bytes are the payload type, low byte first: 8 is A-law. The other four
        // header bytes stay zero as the time stamp.
        rec[0] = 8;
        // Fewer records are put than are read below, so the last reads find the FIFO empty and
        // count as lost. play(3, 1) puts 2 records and reads 3 frames: 3 frames, 1 lost.
        for (int k = 0; k < frames - lostFrames; ++k)
            bank[TTermFifoBank::rxAudio(Ch)]->Put(rec.constData(), quint16(rec.size()));
        QByteArray out(320, '\0');
        // One read of 320 bytes takes one frame: the 160 A-law bytes of a record become 160
        // samples of 16 bits.
        for (int k = 0; k < frames; ++k)
            aud.outBuffer(Ch)->read(out.data(), 320);
    }
    // Every page's value texts, in page order.
    QStringList snapshot() const
    {
        // The entries carry no page name, so two snapshots are compared by position. That works
        // because the window's labels are found in the same order both times.
        QStringList out;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->objectName().startsWith(QLatin1Char('r')))
                out.append(l->objectName() + QLatin1Char('=') + l->text());
        return out;
    }
};

const QStringList TabTexts = {QStringLiteral("Аудио"), QStringLiteral("RTP"),  QStringLiteral("AUD"),
                              QStringLiteral("ARS"),   QStringLiteral("TMS"),  QStringLiteral("LOC"),
                              QStringLiteral("TEL"),   QStringLiteral("XCMP(TCP)"),
                              QStringLiteral("Службы(UDP)")};

} // namespace

class TestNetReportWin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void initialTexts();
    void startWaitsForFirstTick();
    void firstValuesAfterOneSecond();
    void stopKeepsValues();
    void fifosClearedOnStartAndStop();
    void recordsIgnoredWhileStopped();
    void bothRecordsInOneTick();
    void networkRecordFirst();
    void networkPages();
    void servicePage_data();
    void servicePage();
    void widestValuesShowWhole();
    void audioRecordOnlyChangesAudioPage();
    void resetZeroesCounters();
    void shortRecordDropped();
    void closeRequest();
};

void TestNetReportWin::initTestCase()
{
    // The expected stop text begins with a Latin C, not the Cyrillic letter that looks the same.
    // This stops the run early if an editor has replaced it in this source.
    QVERIFY(QString(QStringLiteral("Cтоп")).at(0).unicode() == 0x43);
    TUiFont::apply();   // the program's font
}

void TestNetReportWin::formats_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("want");
    using P = WTermNetReportPage;
    using S = WTermNetReportRtpc;
    // The unit is 1/65536 s: 3277 * 1000 / 65536 = 50.003, shown with two decimals.
    QTest::newRow("MS 3277") << P::txtMs(3277) << "50.00";
    QTest::newRow("MS 0") << P::txtMs(0) << "0.00";
    QTest::newRow("MS 1 s") << P::txtMs(65536) << "1000.00";
    QTest::newRow("loss 1 of 3") << WTermNetReportAud::txtLoss(1, 3) << "33.3333";
    // No frames would mean a division by zero; the text has to be a plain zero even though the
    // lost count is 5.
    QTest::newRow("loss no frames") << WTermNetReportAud::txtLoss(5, 0) << "0.0000";
    // The largest counts check that the percentage is not worked out in 32 bits, where multiplying
    // by 100 would overflow.
    QTest::newRow("loss all") << WTermNetReportAud::txtLoss(4294967295u, 4294967295u) << "100.0000";
    QTest::newRow("F16 98304") << S::txtFix16(98304) << "1.5000";
    // 0xFFFFFFFF / 65536 is 65535.99998, which four decimals round up to 65536.
    QTest::newRow("F16 max") << S::txtFix16(0xFFFFFFFF) << "65536.0000";
    QTest::newRow("P 0x80") << P::txtPercent(0x80) << "50.00";
    // The percentage is a fraction of 256, not of 255: 255 / 256 = 99.61, so a full 100 cannot
    // appear.
    QTest::newRow("P 0xFF") << P::txtPercent(0xFF) << "99.61";
    QTest::newRow("NTP 0") << S::txtNtp(0, 0) << "1900:0:0:0:0:0,0";
    // The fraction is rounded to four digits by itself and is not carried into the seconds, so the
    // part after the comma can reach five digits.
    QTest::newRow("NTP fraction all ones") << S::txtNtp(0xFFFFFFFF, 0) << "1900:0:0:0:0:0,10000";
    QTest::newRow("NTP half") << S::txtNtp(0x80000000, 1) << "1900:0:0:0:0:1,5000";
    // Seconds are split by a mean year of 31556926 s and a mean month of 2629743 s, with months
    // and days counted from 0. Here 136 years leave 3225359 s, one month leaves 595616 s, 6 days
    // leave 77216 s, which is 21:26:56. A calendar conversion would give another date.
    QTest::newRow("NTP max seconds") << S::txtNtp(0, 0xFFFFFFFF) << "2036:1:6:21:26:56,0";
    QTest::newRow("NTP 1 year 1 month 1 day") << S::txtNtp(0, 31556926 + 2629743 + 86400 + 3661) << "1901:1:1:1:1:1,0";
    QTest::newRow("X 255") << P::txtX(255) << "0xff";
    QTest::newRow("X 0") << P::txtX(0) << "0x0";
    QTest::newRow("X max") << P::txtX(0xDEADBEEF) << "0xdeadbeef";
    QTest::newRow("IP 0") << P::txtIp(0) << "0.0.0.0";
    QTest::newRow("IP") << P::txtIp(0x7F000001) << "127.0.0.1";
    QTest::newRow("U near 2^32") << P::txtU(4294967295u) << "4294967295";
}

void TestNetReportWin::formats()
{
    QFETCH(QString, got);
    QFETCH(QString, want);
    QCOMPARE(got, want);
}

void TestNetReportWin::initialTexts()
{
    Fixture f;
    auto *tabs = f.w->findChild<QTabWidget *>();
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    QCOMPARE(texts, TabTexts);
    QPushButton *start = f.startButton();
    QVERIFY(start);
    QCOMPARE(start->text(), QStringLiteral("Старт"));
    QCOMPARE(start->text().at(0).unicode(), ushort(0x0421));
    QVERIFY(f.buttonText(QStringLiteral("Сброс")));
    QVERIFY(f.buttonText(QStringLiteral("Закрыть")));
    int values = 0;
    for (const QString &s : f.snapshot()) {
        ++values;
        // These texts start out with a time instead of a dash; they are compared in full further
        // down.
        if (s.contains(QLatin1String("=1970")))
            continue;
        QVERIFY2(s.endsWith(QLatin1String("=-")), qPrintable(s));
    }
    // The number of value labels by page: audio, RTP, the five service pages with 18 values
    // apiece, XCMP and UDP services, 143 in all. A row added to a page has to be added here too.
    QCOMPARE(values, 9 + 32 + 5 * 18 + 7 + 5);
    for (const char *svc : {"AUD", "ARS", "TMS", "LOC", "TEL"})
        QCOMPARE(f.value(QLatin1String(svc), 2, 3), QStringLiteral("1970:0:0:10:34:21,9179"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 1, 1), QStringLiteral("-"));
    QVERIFY(!f.w->reportTimer().isActive());
}

void TestNetReportWin::startWaitsForFirstTick()
{
    Fixture f;
    f.startButton()->click();
    QCOMPARE(f.startButton()->text(), QStringLiteral("Cтоп"));
    // The stop text starts with Latin C (0x43), while the first start text starts with the
    // Cyrillic letter (0x0421). The two look alike on screen, so the code is checked as well.
    QCOMPARE(f.startButton()->text().at(0).unicode(), ushort(0x43));
    QVERIFY(f.w->reportTimer().isActive());
    QCOMPARE(f.w->reportTimer().interval(), 1000);
    QCOMPARE(f.netRequests, 0); // nothing asked until the first tick
    QCOMPARE(f.value(QStringLiteral("Аудио"), 5, 1), QStringLiteral("-"));
    f.setWord(0, 4);
    f.tick();
    QCOMPARE(f.netRequests, 1);
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("4"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 5, 1), QStringLiteral("0.00"));
}

void TestNetReportWin::firstValuesAfterOneSecond()
{
    // The real timer, once: the first values appear about a second after Start.
    Fixture f;
    f.setWord(0, 1);
    QElapsedTimer t;
    t.start();
    f.startButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("1"), 5000);
    // The lower bound leaves 100 ms of slack because Qt's default coarse timer may fire up to 5
    // percent early. It still rules out values shown straight from the click.
    QVERIFY2(t.elapsed() >= 900, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(f.netRequests, 1);
}

void TestNetReportWin::stopKeepsValues()
{
    Fixture f;
    f.startButton()->click();
    // Offset 8 is the third counter word, shown in row 3 of the XCMP page.
    f.setWord(8, 11);
    f.tick();
    f.startButton()->click();
    QCOMPARE(f.startButton()->text(), QStringLiteral("Cтарт"));
    QVERIFY(!f.startButton()->isChecked());
    QVERIFY(!f.w->reportTimer().isActive());
    f.setWord(8, 12);
    f.tick(); // a stray tick: the stopped FIFOs refuse the records
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 3, 1), QStringLiteral("11"));
    QVERIFY(!f.bank[TTermFifoBank::netReport(Ch)]->IsRun());
    QVERIFY(!f.bank[TTermFifoBank::audReport(Ch)]->IsRun());
}

void TestNetReportWin::fifosClearedOnStartAndStop()
{
    Fixture f;
    TFifo *net = f.bank[TTermFifoBank::netReport(Ch)];
    TFifo *aud = f.bank[TTermFifoBank::audReport(Ch)];
    // Stale records left in both FIFOs without waking the window.
    for (TFifo *fifo : {net, aud}) {
        // A stopped FIFO refuses a Put, so both are run first. Blocking the signals keeps the
        // window from reading the records away, which leaves them there for Start to clear.
        fifo->Run(true);
        fifo->blockSignals(true);
    }
    QByteArray stale(544, char(0x77));
    net->Put(stale.constData(), 544);
    aud->Put(stale.constData(), 16);
    for (TFifo *fifo : {net, aud})
        fifo->blockSignals(false);
    f.startButton()->click();
    QCOMPARE(net->usedWords(), 0u);
    QCOMPARE(aud->usedWords(), 0u);
    QVERIFY(net->IsRun() && aud->IsRun());
    f.tick();
    // The zero comes from the fixture's own record. Had the stale bytes been shown, this row would
    // read 0x77777777, that is 2004318071.
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("0"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 8, 1), QStringLiteral("0"));
    // And on stop.
    for (TFifo *fifo : {net, aud})
        fifo->blockSignals(true);
    net->Put(stale.constData(), 544);
    aud->Put(stale.constData(), 16);
    for (TFifo *fifo : {net, aud})
        fifo->blockSignals(false);
    f.startButton()->click();
    QCOMPARE(net->usedWords(), 0u);
    QCOMPARE(aud->usedWords(), 0u);
}

void TestNetReportWin::recordsIgnoredWhileStopped()
{
    Fixture f;
    TFifo *net = f.bank[TTermFifoBank::netReport(Ch)];
    net->Run(true); // someone else runs it: the window still drops what comes
    f.setWord(0, 9);
    net->Put(f.netRec.constData(), 544);
    // An empty FIFO shows that the window took the record out although it was stopped; the dash
    // below shows that it did not display it.
    QCOMPARE(net->usedWords(), 0u);
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("-"));
}

void TestNetReportWin::bothRecordsInOneTick()
{
    Fixture f;
    f.startButton()->click();
    f.play(3, 1);
    // Lands in the audio service's block at byte 84 + 16 = 100, so one value on the audio page
    // comes from the network record while rows 8 to 10 come from the audio engine.
    f.setWord(block(0) + 16, 17);
    f.tick();
    QCOMPARE(f.value(QStringLiteral("Аудио"), 1, 1), QStringLiteral("17"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 8, 1), QStringLiteral("3"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 9, 1), QStringLiteral("1"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 10, 1), QStringLiteral("33.3333"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 7, 1), QStringLiteral("0.00"));
}

void TestNetReportWin::networkRecordFirst()
{
    // Probes behind the window on both FIFOs see the puts of one tick in order.
    Fixture f;
    QStringList order;
    // The window connected to these signals in its constructor, so it handles a record before the
    // probe notes it. Two ticks show that the order holds beyond the first request.
    QObject::connect(f.bank[TTermFifoBank::netReport(Ch)], &TFifo::Data, [&] { order.append(QStringLiteral("net")); });
    QObject::connect(f.bank[TTermFifoBank::audReport(Ch)], &TFifo::Data, [&] { order.append(QStringLiteral("aud")); });
    f.startButton()->click();
    f.tick();
    f.tick();
    QCOMPARE(order, (QStringList{"net", "aud", "net", "aud"}));
}

void TestNetReportWin::networkPages()
{
    Fixture f;
    f.startButton()->click();
    // Fills the sixteen counter words with 1000 to 1015, so a displayed number tells which word it
    // came from. Words 0 to 6 appear on the XCMP page and words 11 to 15 on the UDP services page.
    for (int k = 0; k < 16; ++k)
        f.setWord(4 * k, quint32(1000 + k));
    f.setWord(64, 0x7F000001);
    f.setWord(80, 0xC0A80101);
    for (int s = 0; s < 5; ++s) {
        // The five 16-bit ports fill bytes 68 to 77, between the two addresses at 64 and 80.
        // Values of 50000 and up would turn negative if they were read as signed.
        qToLittleEndian(quint16(50000 + s), reinterpret_cast<uchar *>(f.netRec.data()) + 68 + 2 * s);
        f.setWord(block(s) + 0, quint32(6000 + s));
        f.setWord(block(s) + 4, quint32(0xA0 + s));
        f.setWord(block(s) + 8, quint32(96 + s));
        f.setWord(block(s) + 44, quint32(0xB0 + s));
        f.setWord(block(s) + 48, quint32(100 + s));
    }
    // The largest word checks that the count is shown as unsigned; a signed reading would give -1.
    f.setWord(block(0) + 20, 4294967295u);
    f.setWord(block(0) + 56, 33);
    f.setWord(block(0) + 68, 44);
    f.tick();
    const QString rtp = QStringLiteral("RTP");
    QCOMPARE(f.value(rtp, 1, 1), QStringLiteral("127.0.0.1"));
    QCOMPARE(f.value(rtp, 1, 3), QStringLiteral("192.168.1.1"));
    for (int s = 0; s < 5; ++s) {
        QCOMPARE(f.value(rtp, 3 + s, 1), QString::number(50000 + s));
        QCOMPARE(f.value(rtp, 3 + s, 2), QStringLiteral("0x%1").arg(0xB0 + s, 0, 16));
        QCOMPARE(f.value(rtp, 3 + s, 3), QString::number(100 + s));
        QCOMPARE(f.value(rtp, 9 + s, 1), QString::number(6000 + s));
        QCOMPARE(f.value(rtp, 9 + s, 2), QStringLiteral("0x%1").arg(0xA0 + s, 0, 16));
        QCOMPARE(f.value(rtp, 9 + s, 3), QString::number(96 + s));
    }
    for (int k = 0; k < 7; ++k)
        QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1 + k, 1), QString::number(1000 + k));
    for (int k = 0; k < 5; ++k)
        QCOMPARE(f.value(QStringLiteral("Службы(UDP)"), 1 + k, 1), QString::number(1011 + k));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 2, 1), QStringLiteral("4294967295"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 3, 1), QStringLiteral("33"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 4, 1), QStringLiteral("44"));
}

void TestNetReportWin::servicePage_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("tab");
    const char *tabs[] = {"AUD", "ARS", "TMS", "LOC", "TEL"};
    for (int s = 0; s < 5; ++s)
        QTest::newRow(tabs[s]) << s << QString::fromLatin1(tabs[s]);
}

void TestNetReportWin::servicePage()
{
    QFETCH(int, service);
    QFETCH(QString, tab);
    Fixture f;
    f.startButton()->click();
    // Other services carry other values: the page shows its own block only.
    for (int s = 0; s < 5; ++s)
        for (int n = 0; n < 23; ++n)
            f.setWord(block(s) + 4 * n, quint32(s == service ? 10 + n : 900000));
    const int b = block(service);
    // One word feeds two cells: the low 24 bits give 5 in row 9, and the top byte 0x80 gives 128 /
    // 256 = 50.00 percent in row 10.
    f.setWord(b + 24, 0x80000005);
    // A shortened time with 16 bits of seconds and 16 of fraction: 0x0001 is one second and 0x8000
    // is half, so row 12 ends in "1,5000".
    f.setWord(b + 36, 0x18000);
    f.setWord(b + 64, 98304);
    f.setWord(b + 72, 0);
    f.setWord(b + 76, 0xFFFFFFFF);
    f.tick();
    QCOMPARE(f.value(tab, 2, 1), QStringLiteral("23"));      // B + 52
    QCOMPARE(f.value(tab, 2, 3), QStringLiteral("1900:0:0:0:0:0,10000"));
    QCOMPARE(f.value(tab, 3, 1), QStringLiteral("1.5000"));  // B + 64
    QCOMPARE(f.value(tab, 3, 3), WTermNetReportRtpc::txtFix16(30)); // B + 80
    QCOMPARE(f.value(tab, 4, 1), QStringLiteral("24"));
    QCOMPARE(f.value(tab, 4, 3), QStringLiteral("31"));
    QCOMPARE(f.value(tab, 5, 1), QStringLiteral("27"));
    QCOMPARE(f.value(tab, 5, 3), QStringLiteral("32"));
    QCOMPARE(f.value(tab, 6, 1), QStringLiteral("25"));
    QCOMPARE(f.value(tab, 8, 1), QStringLiteral("13"));
    QCOMPARE(f.value(tab, 8, 3), QStringLiteral("17"));
    QCOMPARE(f.value(tab, 9, 1), QStringLiteral("14"));
    QCOMPARE(f.value(tab, 9, 3), QStringLiteral("5"));
    QCOMPARE(f.value(tab, 10, 1), QStringLiteral("15"));
    QCOMPARE(f.value(tab, 10, 3), QStringLiteral("50.00"));
    QCOMPARE(f.value(tab, 11, 3), WTermNetReportRtpc::txtFix16(18));
    QCOMPARE(f.value(tab, 12, 3), QStringLiteral("1900:0:0:0:0:1,5000"));
    QCOMPARE(f.value(tab, 13, 3), WTermNetReportRtpc::txtFix16(20));
}

void TestNetReportWin::widestValuesShowWhole()
{
    // At the window's size and the program's font, the widest value of each
    // format is not cut and every row shows above the buttons, on every page.
    Fixture f;
    f.w->show();
    f.startButton()->click();
    for (int s = 0; s < 5; ++s) {
        for (int n = 0; n < 23; ++n)
            f.setWord(block(s) + 4 * n, 0xFFFFFFFF);
        // The largest seconds value would not give the longest text, since its month and day have
        // one digit. This sum, 4291704182, still fits 32 bits and gives two digits in the month,
        // day, hour, minute and second.
        f.setWord(block(s) + 72, 135u * 31556926u + 11u * 2629743u + 29u * 86400u + 86399u);
    }
    f.tick();
    QCOMPARE(f.value(QStringLiteral("TEL"), 2, 3), QStringLiteral("2035:11:29:23:59:59,10000"));
    auto *tabs = f.w->findChild<QTabWidget *>();
    QStringList cut;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // The page has to be current and its layout run before the label sizes mean anything.
        QCoreApplication::processEvents();
        QWidget *stack = tabs->widget(i)->parentWidget();
        for (QLabel *l : tabs->widget(i)->findChildren<QLabel *>()) {
            // The label's bottom edge is taken in the coordinates of the tab's page area, so a row
            // pushed down behind the buttons is noticed. Faults are collected, and one failure
            // then lists all of them.
            if (l->mapTo(stack, QPoint(0, l->height())).y() > stack->height())
                cut << QStringLiteral("%1 \"%2\" below the page").arg(tabs->tabText(i), l->text());
            if (l->width() < l->minimumSizeHint().width())
                cut << QStringLiteral("%1 \"%2\": %3 of %4")
                           .arg(tabs->tabText(i), l->text())
                           .arg(l->width())
                           .arg(l->minimumSizeHint().width());
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

void TestNetReportWin::audioRecordOnlyChangesAudioPage()
{
    Fixture f;
    f.startButton()->click();
    f.setWord(0, 5);
    f.tick();
    const QStringList before = f.snapshot();
    f.play(4, 0);
    f.aud.reqRep(Ch); // an audio record alone
    const QStringList after = f.snapshot();
    QCOMPARE(after.size(), before.size());
    QStringList changed;
    for (int i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed.append(after[i]);
    // Four frames played without loss leave the lost count and the percentage at zero, so the
    // frame count is the one text that differs.
    QCOMPARE(changed, QStringList{QStringLiteral("r8c1=4")});
    QCOMPARE(f.value(QStringLiteral("Аудио"), 8, 1), QStringLiteral("4"));
}

void TestNetReportWin::resetZeroesCounters()
{
    Fixture f;
    f.setWord(0, 7);
    f.setWord(block(1) + 16, 8);
    f.play(2, 1);
    // Reset on a stopped window changes nothing on screen.
    const QStringList stopped = f.snapshot();
    f.buttonText(QStringLiteral("Сброс"))->click();
    QCOMPARE(f.snapshot(), stopped);
    // The reset still reaches the engines from a stopped window; only the display is left as it
    // was.
    QCOMPARE(f.netRec.mid(0, 4), QByteArray(4, '\0'));
    // Started: the zeros show at the next tick, the service values keep counting.
    f.setWord(0, 7);
    f.play(2, 1);
    f.startButton()->click();
    f.tick();
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("7"));
    // 2, not 4: the two frames played before the first reset are gone from the audio engine's
    // count.
    QCOMPARE(f.value(QStringLiteral("Аудио"), 8, 1), QStringLiteral("2"));
    f.buttonText(QStringLiteral("Сброс"))->click();
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("7")); // until the next tick
    f.tick();
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("0"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 8, 1), QStringLiteral("0"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 9, 1), QStringLiteral("0"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 10, 1), QStringLiteral("0.0000"));
    // This value lies in the ARS block at byte 176 + 16 = 192, beyond the 64 bytes that a reset
    // clears.
    QCOMPARE(f.value(QStringLiteral("ARS"), 9, 1), QStringLiteral("8"));
}

void TestNetReportWin::shortRecordDropped()
{
    Fixture f;
    f.startButton()->click();
    const QByteArray shortRec(100, char(0x11));
    // 100 bytes are less than the 544 of a network record, and the 8 bytes put below are too few
    // for an audio record. Neither may be shown in part.
    f.bank[TTermFifoBank::netReport(Ch)]->Put(shortRec.constData(), 100);
    f.bank[TTermFifoBank::audReport(Ch)]->Put(shortRec.constData(), 8);
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("-"));
    QCOMPARE(f.value(QStringLiteral("Аудио"), 8, 1), QStringLiteral("-"));
    // A longer record is cut to its size.
    QByteArray longRec(600, '\0');
    longRec[0] = 3;
    f.bank[TTermFifoBank::netReport(Ch)]->Put(longRec.constData(), 600);
    QCOMPARE(f.value(QStringLiteral("XCMP(TCP)"), 1, 1), QStringLiteral("3"));
}

void TestNetReportWin::closeRequest()
{
    Fixture f;
    QSignalSpy spy(f.w, &WTermNetReport::reqClose);
    f.buttonText(QStringLiteral("Закрыть"))->click();
    QCOMPARE(spy.count(), 1);
    // The signal names the window by its title, the one the fixture set, so the receiver can tell
    // which report window asked.
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Канал 3"));
    QCOMPARE(spy.at(0).at(1).toBool(), false);
}

QTEST_MAIN(TestNetReportWin)
#include "tst_netreportwin.moc"
