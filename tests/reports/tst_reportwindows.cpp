// The controller report windows: states, tab sets chosen by the record
// head, draining the FIFO; the page base; the jitter-buffer page.
#include <QtTest>

#include <QPointer>
#include <QPushButton>

#include "controller/reports/WDevReportGeneral.h"
#include "controller/reports/WDevReportNet.h"
#include "controller/reports/WDevReportNetCh.h"
#include "controller/reports/WDevReportNetChJBuf.h"
#include "tests/reports/TReportProbe.h"
#include "ui/TUiFont.h"

using namespace TReportProbe;

namespace {

// Test data columns hold the kind as an int, which needs no metatype registration, and the tests
// cast it back.
enum Kind { General, Net, Channel };

// On screen this looks like the Cyrillic word, but it compares unequal to it. A window that has
// not been started yet shows the all-Cyrillic form, so its text is not compared with Start.
const QString Stop = QStringLiteral("C") + QString::fromUtf8("топ");    // Latin C
const QString Start = QStringLiteral("C") + QString::fromUtf8("тарт");  // Latin C

// A window on its own FIFO, with the requests it sends counted.
struct Win
{
    // The FIFO is declared before the parent widget, so it is destroyed after it. The parent
    // deletes the report window it owns, and at that moment the FIFO the window works on still
    // exists.
    TFifo fifo{2048};
    QWidget parent;
    WDevReportWindow *w = nullptr;
    int requests = 0;
    int resets = 0;
    // Starts true and drops to false at the first request sent while the FIFO is stopped. It stays
    // false from then on, so one check at the end covers each request before it.
    bool runningAtRequest = true;

    explicit Win(Kind kind, int level = 1, quint8 ch = 2)
    {
        // The three classes declare reqReport and rstReport themselves, so each is connected by
        // its own type. The shared lambdas keep the counting the same for all three.
        auto req = [this] {
            ++requests;
            runningAtRequest = runningAtRequest && fifo.IsRun();
        };
        auto rst = [this] { ++resets; };
        if (kind == General) {
            auto *g = new WDevReportGeneral(&parent, &fifo, level);
            QObject::connect(g, &WDevReportGeneral::reqReport, &parent, req);
            QObject::connect(g, &WDevReportGeneral::rstReport, &parent, rst);
            w = g;
        } else if (kind == Net) {
            auto *n = new WDevReportNet(&parent, &fifo, level);
            QObject::connect(n, &WDevReportNet::reqReport, &parent, req);
            QObject::connect(n, &WDevReportNet::rstReport, &parent, rst);
            w = n;
        } else {
            auto *c = new WDevReportNetCh(&parent, &fifo, ch, level);
            // Channel windows send their channel number with the signal. A request for another
            // channel is not counted, so a wrong number shows up as a missing request.
            QObject::connect(c, &WDevReportNetCh::reqReport, &parent, [req, ch](uchar n) {
                if (n == ch)
                    req();
            });
            QObject::connect(c, &WDevReportNetCh::rstReport, &parent, [rst, ch](uchar n) {
                if (n == ch)
                    rst();
            });
            w = c;
        }
    }

    // Checking the button is what starts the window, without a simulated mouse click.
    void start() { w->runButton()->setChecked(true); }
    // The window drains the FIFO inside this call, through the FIFO's Data signal, so a test can
    // read the pages on the next line without running the event loop.
    void put(const QByteArray &r) { fifo.Put(r.constData(), quint16(r.size())); }
    // Gathers the values of all tabs in tab order, so a comparison before and after an action
    // covers the whole window and not just the visible page.
    QStringList values() const
    {
        QStringList out;
        for (int i = 0; i < w->tabWidget()->count(); ++i)
            out << allValues(w->tabWidget()->widget(i));
        return out;
    }
};

QByteArray generalRecord(bool nt)
{
    // Byte 0 carries the edition and byte 1 is 4. Read as a low-byte-first word, 01 04 is 0x0401,
    // the model number the network tests use for NT. The body is 104 bytes for both editions, so
    // an LT page has spare bytes at the end.
    QByteArray r(104, '\0');
    r[0] = nt ? 1 : 0;
    r[1] = 4;
    return r;
}

QByteArray netRecord(quint16 model)
{
    // The head is two words, the model and then the tag 4. Channel records differ: there the tag
    // comes first and the protocol second.
    return words({model, 4}) + QByteArray(316, '\0');
}

QByteArray chRecord(quint16 protocol)
{
    // The protocol word picks the tab set, 1 for TCP and its channels or 0 for LCP. The body stays
    // zero since the tests using this record look at tabs and layout.
    return words({4, protocol}) + QByteArray(540, '\0');
}

// A jitter-buffer record from its four values as the controller sends them.
QByteArray jbufRecord(quint32 j, quint32 b, quint32 d, quint32 l, int size = 18)
{
    // At least 16 bytes are made so the four values fit even when a shorter record is wanted;
    // left() cuts it afterwards. The normal 18 bytes are a 2-byte tag and 16 bytes of body. With
    // size 6 only the tag and the first value remain.
    QByteArray wire(qMax(size - 2, 16), '\0');
    putWire32(wire, 0, j);
    putWire32(wire, 4, b);
    putWire32(wire, 8, d);
    putWire32(wire, 12, l);
    // Only the body goes through fromWire(). The tag is already built in the record's own word
    // order, and swapping it too would turn it into another number.
    return (words({9}) + fromWire(wire)).left(size);
}

QByteArray someRecord(Kind k)
{
    // A channel window gets a jitter-buffer record, because its audio page exists from
    // construction and can show values without a protocol record first.
    switch (k) {
    case General: return generalRecord(true);
    case Net: return netRecord(0x0401);
    default: return jbufRecord(65536, 32768, 3, 1);
    }
}

// A page of the base alone, for its utilities.
class TPlainPage : public WDevReportPage
{
public:
    using WDevReportPage::WDevReportPage;
    using WDevReportPage::newPanel;
    // Records are ignored, as the tests use this page for its panels alone. The using line above
    // makes newPanel() callable from the tests.
    void setReport(quint8, const quint8 *) override {}
};

} // namespace

class TestReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TUiFont::apply(); }   // the program's font
    void states_data();
    void states();
    void tabSets_data();
    void tabSets();
    void pagesLiveUntilTheHeadChanges();
    void droppedWhileStopped();
    void oversizedAndShortRecords();
    void pageSizeIsTheTabWidget();
    void everyRowShows();
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();
    void outlivesItsFifo();
    void texts_data();
    void texts();
    void unpackDw();
    void rows();
    void bar();
    void jbuf_data();
    void jbuf();
    void jbufIgnoresTag4();
};

void TestReportWindows::states_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("general") << int(General);
    QTest::newRow("network") << int(Net);
    QTest::newRow("channel") << int(Channel);
}

void TestReportWindows::states()
{
    QFETCH(int, kind);
    // Braces are needed here: with round brackets the line would declare a function taking a Kind
    // named kind, not create a window.
    Win x{Kind(kind)};
    QPushButton *run = x.w->runButton();
    // A new window: Stopped, the initial text all Cyrillic.
    QVERIFY(run->isEnabled() && run->isCheckable() && !run->isChecked());
    QCOMPARE(run->text(), QString::fromUtf8("Старт"));
    QCOMPARE(x.w->resetButton()->text(), QString::fromUtf8("Сброс"));
    QCOMPARE(x.w->quitButton()->text(), QString::fromUtf8("Закрыть"));
    QVERIFY(!x.w->reportTimer().isActive());

    // Start: one request at once, with the FIFO already running.
    run->click();
    // The request goes out during the click itself. Waiting for the first tick would leave the
    // window empty for a second.
    QCOMPARE(x.requests, 1);
    QVERIFY(x.runningAtRequest);
    QCOMPARE(run->text(), Stop);
    QVERIFY(x.w->reportTimer().isActive());
    QCOMPARE(x.w->reportTimer().interval(), 1000);
    // Calling the slot stands in for one timer tick, so the test does not have to wait the 1000
    // ms.
    QVERIFY(QMetaObject::invokeMethod(x.w, "Timer"));
    QCOMPARE(x.requests, 2);
    x.put(someRecord(Kind(kind)));
    const QStringList shown = x.values();

    // Stop: FIFO cleared and stopped, the pages keep their values.
    x.put(someRecord(Kind(kind)));
    {
        // With its signals blocked the FIFO cannot tell the window about this record, so it stays
        // queued. Without that the queue would be empty already and the clearing done by the stop
        // would not be tested.
        const QSignalBlocker block(&x.fifo);
        x.put(someRecord(Kind(kind)));
    }
    QVERIFY(x.fifo.usedWords() > 0);
    run->click();
    QVERIFY(!run->isChecked());
    QCOMPARE(run->text(), Start);
    QVERIFY(!x.fifo.IsRun());
    QCOMPARE(x.fifo.usedWords(), 0u);
    QVERIFY(!x.w->reportTimer().isActive());
    // The queued record was cleared and not shown, and the stop itself sent no request.
    QCOMPARE(x.values(), shown);
    QCOMPARE(x.requests, 2);

    // The link goes while running: Unavailable.
    run->click();
    QCOMPARE(x.requests, 3);
    x.w->setRdy(false);
    // Losing the link both disables and unchecks the button. If it stayed checked, the window
    // would be running again as soon as the link returned.
    QVERIFY(!run->isEnabled() && !run->isChecked());
    QCOMPARE(run->text(), Start);
    QVERIFY(!x.fifo.IsRun());
    QVERIFY(!x.w->reportTimer().isActive());
    QVERIFY(x.w->resetButton()->isEnabled() && x.w->quitButton()->isEnabled());

    // It comes back: enabled, still stopped.
    x.w->setRdy(true);
    QVERIFY(run->isEnabled() && !run->isChecked());
    QVERIFY(!x.fifo.IsRun());
    // The count is unchanged since the restart: neither losing the link nor getting it back polls
    // the controller. The user has to start the report again.
    QCOMPARE(x.requests, 3);

    // Reset asks once and leaves the pages alone.
    x.w->resetButton()->click();
    QCOMPARE(x.resets, 1);
    QCOMPARE(x.values(), shown);
    QCOMPARE(x.requests, 3);

    // Quit asks the main window to close it, under its title.
    x.w->setWindowTitle(QStringLiteral("t"));
    // The button only emits the request, with the window title and false as arguments. Nothing is
    // connected to it here, so the window stays open and can still be read.
    QSignalSpy close(x.w, &WDevReportWindow::reqClose);
    x.w->quitButton()->click();
    QCOMPARE(close.size(), 1);
    QCOMPARE(close.at(0).at(0).toString(), QStringLiteral("t"));
    QCOMPARE(close.at(0).at(1).toBool(), false);
}

void TestReportWindows::tabSets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<QStringList>("tabs");

    const QStringList ltGeneral{QString::fromUtf8("Система"), QStringLiteral("Ethernet")};
    // The errors tab is added for an NT record at level 10. The rows below leave out one condition
    // at a time, and one sends LT first to show that a later NT record adds the tab.
    const QStringList ntGeneral10 = ltGeneral + QStringList{QString::fromUtf8("Ошибки")};
    const QStringList ltNet{"MAC", "IP", "UDP", QString::fromUtf8("Приложения")};
    const QStringList ntNet{"MAC", "ARP", "IP", "UDP", QString::fromUtf8("Приложения")};
    const QString audio = QString::fromUtf8("Аудио");
    const QStringList tcp{"TCP", "RTP", "AUD", "ARS", "TMS", "LOC", "TEL", audio};

    QTest::newRow("general none yet") << int(General) << 1 << QList<QByteArray>{} << QStringList{};
    QTest::newRow("general LT") << int(General) << 1 << QList<QByteArray>{generalRecord(false)} << ltGeneral;
    QTest::newRow("general NT 1") << int(General) << 1 << QList<QByteArray>{generalRecord(true)} << ltGeneral;
    QTest::newRow("general NT 10") << int(General) << 10 << QList<QByteArray>{generalRecord(true)} << ntGeneral10;
    QTest::newRow("general LT 10") << int(General) << 10 << QList<QByteArray>{generalRecord(false)} << ltGeneral;
    QTest::newRow("general LT then NT 10")
        << int(General) << 10 << QList<QByteArray>{generalRecord(false), generalRecord(true)} << ntGeneral10;
    QTest::newRow("net 0x0400") << int(Net) << 1 << QList<QByteArray>{netRecord(0x0400)} << ltNet;
    QTest::newRow("net 0x0401") << int(Net) << 1 << QList<QByteArray>{netRecord(0x0401)} << ntNet;
    // A model other than 0x0400 and 0x0401 yields no tabs. The later row that starts with an NT
    // record shows that such a model also removes tabs already built.
    QTest::newRow("net 0") << int(Net) << 1 << QList<QByteArray>{netRecord(0)} << QStringList{};
    QTest::newRow("net 0x0500") << int(Net) << 1 << QList<QByteArray>{netRecord(0x0500)} << QStringList{};
    QTest::newRow("net NT then boot mode")
        << int(Net) << 1 << QList<QByteArray>{netRecord(0x0401), netRecord(0)} << QStringList{};
    QTest::newRow("net LT then NT")
        << int(Net) << 1 << QList<QByteArray>{netRecord(0x0400), netRecord(0x0401)} << ntNet;
    // Unlike the other two kinds, a channel window has a tab before any record: the audio page,
    // which also stays when the protocol is unknown, as with 7.
    QTest::newRow("channel at construction") << int(Channel) << 1 << QList<QByteArray>{} << QStringList{audio};
    QTest::newRow("channel protocol 1") << int(Channel) << 1 << QList<QByteArray>{chRecord(1)} << tcp;
    QTest::newRow("channel protocol 0")
        << int(Channel) << 1 << QList<QByteArray>{chRecord(0)} << QStringList{"LCP", audio};
    QTest::newRow("channel protocol 7") << int(Channel) << 1 << QList<QByteArray>{chRecord(7)} << QStringList{audio};
    // Three heads in a row each replace the set of the one before, so nothing of TCP or LCP may be
    // left at the end.
    QTest::newRow("channel 1, 0, 7")
        << int(Channel) << 1 << QList<QByteArray>{chRecord(1), chRecord(0), chRecord(7)} << QStringList{audio};
}

void TestReportWindows::tabSets()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(QList<QByteArray>, records);
    QFETCH(QStringList, tabs);
    Win x{Kind(kind), level};
    x.start();
    // Each put is drained before the next, so a row with several records walks through the tab
    // sets one by one, and the comparison below sees the last.
    for (const QByteArray &r : records)
        x.put(r);
    QCOMPARE(captions(x.w), tabs);
    // Each tab is its page, captioned with the page's object name.
    for (int i = 0; i < x.w->tabWidget()->count(); ++i)
        QCOMPARE(x.w->tabWidget()->widget(i)->objectName(), tabs.at(i));
}

void TestReportWindows::pagesLiveUntilTheHeadChanges()
{
    Win x(Channel);
    x.start();
    x.put(chRecord(1));
    // QPointers report deletion, so they show whether the same page objects live on. Comparing
    // captions could not tell that from a rebuild with an equal tab set.
    QPointer<WDevReportPage> tcp = page(x.w, QStringLiteral("TCP"));
    QPointer<WDevReportPage> audio = page(x.w, QString::fromUtf8("Аудио"));
    QVERIFY(tcp && audio);
    x.put(chRecord(1));
    x.put(jbufRecord(65536, 0, 1, 0));
    QVERIFY(tcp && audio);
    QCOMPARE(text(audio, 2), QStringLiteral("1000.00"));

    // One drain: protocol 1, tag 9, protocol 0.
    putQuiet(x.fifo, {chRecord(1), jbufRecord(2 * 65536, 0, 1, 0), chRecord(0)});
    // Three records wait but a single signal is sent, so the window has to keep reading until the
    // FIFO is empty, not take one record for each signal.
    emit x.fifo.Data();
    QCOMPARE(captions(x.w), (QStringList{"LCP", QString::fromUtf8("Аудио")}));
    QVERIFY(tcp.isNull() && audio.isNull());
    WDevReportPage *fresh = page(x.w, QString::fromUtf8("Аудио"));
    // The value 2000.00 went to the audio page that was then deleted with its set. The new page
    // starts from dashes and does not inherit values.
    QCOMPARE(text(fresh, 2), QStringLiteral("-"));
    QCOMPARE(x.fifo.usedWords(), 0u);
}

void TestReportWindows::droppedWhileStopped()
{
    TFifo fifo(2048);
    QWidget parent;
    // A window closed while running leaves its FIFO running.
    {
        auto *first = new WDevReportNetCh(&parent, &fifo, 0, 1);
        first->runButton()->setChecked(true);
        delete first;
    }
    // The FIFO still running is the condition for the next step: it lets a record come in while
    // the new window is stopped.
    QVERIFY(fifo.IsRun());
    putQuiet(fifo, {jbufRecord(65536, 0, 1, 0)});
    // The second window begins stopped on a FIFO that already holds a record. On the signal it
    // must empty the FIFO without showing anything.
    auto *w = new WDevReportNetCh(&parent, &fifo, 0, 1);
    WDevReportPage *audio = page(w, QString::fromUtf8("Аудио"));
    emit fifo.Data();
    QCOMPARE(fifo.usedWords(), 0u);
    QCOMPARE(text(audio, 2), QStringLiteral("-"));
    // What waits when the window starts is gone.
    putQuiet(fifo, {jbufRecord(65536, 0, 1, 0)});
    // Starting clears the FIFO before any record is read, so a reply left from an earlier run
    // cannot appear as the first value of this one.
    w->runButton()->setChecked(true);
    QCOMPARE(fifo.usedWords(), 0u);
    emit fifo.Data();
    QCOMPARE(text(audio, 2), QStringLiteral("-"));
    // Records of the run show.
    fifo.Put(jbufRecord(65536, 0, 1, 0).constData(), 18);
    // 65536 is one second in the jitter field, shown as 1000.00 ms. The 18 bytes are the tag and
    // the four values.
    QCOMPARE(text(audio, 2), QStringLiteral("1000.00"));
}

void TestReportWindows::oversizedAndShortRecords()
{
    Win x(Channel);
    x.start();
    WDevReportPage *audio = page(x.w, QString::fromUtf8("Аудио"));
    // Longer than any record of this window: the window takes its buffer's worth.
    const QByteArray big = jbufRecord(65536, 32768, 3, 1, 1200);
    QCOMPARE(big.size(), 1200);
    x.put(big);
    // The part that did not fit the buffer is discarded too. Had it stayed, its words would be
    // taken for the head of the next record.
    QCOMPARE(x.fifo.usedWords(), 0u);
    QCOMPARE(text(audio, 4), QStringLiteral("3"));
    // A short record after a full one: past its end the page reads zeros.
    x.put(jbufRecord(65536, 32768, 3, 1));
    // Six bytes are the tag and the first value, 2 × 65536, or 2000.00 ms. The other three values
    // must read 0 and not the 32768, 3 and 1 of the record before.
    x.put(jbufRecord(2 * 65536, 32768, 3, 1, 6));
    QCOMPARE(text(audio, 2), QStringLiteral("2000.00"));
    QCOMPARE(text(audio, 5), QStringLiteral("0.00"));
    QCOMPARE(text(audio, 4), QStringLiteral("0"));
    QCOMPARE(text(audio, 6), QStringLiteral("0"));
    // The decoded count reads 0 here, and the loss must then be 0.0000 and not the result of a
    // division by zero.
    QCOMPARE(text(audio, 7), QStringLiteral("0.0000"));
}

void TestReportWindows::pageSizeIsTheTabWidget()
{
    Win x(Channel);
    QWidget *audio = x.w->tabWidget()->widget(0);
    const QSize size = x.w->tabWidget()->contentsRect().size();
    // Guards the comparisons below: a tab widget that had not been given its size yet could make
    // them agree on a tiny page.
    QVERIFY(size.width() > 300 && size.height() > 200);
    // Equal minimum and maximum sizes fix the page, so no layout can stretch or squeeze it later.
    QCOMPARE(audio->minimumSize(), size);
    QCOMPARE(audio->maximumSize(), size);
    QCOMPARE(x.w->size(), QSize(410, 385));
    QCOMPARE(x.w->minimumSize(), QSize(410, 385));
    QVERIFY(x.w->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(x.w->tabWidget()->tabShape(), QTabWidget::Triangular);
    QVERIFY(x.w->tabWidget()->documentMode());
    for (QPushButton *b : {x.w->runButton(), x.w->resetButton(), x.w->quitButton()})
        QCOMPARE(b->size(), QSize(75, 23));
}

void TestReportWindows::everyRowShows()
{
    // The tallest pages (TCP, RTP: thirteen rows) fit above the button bar.
    Win x(Channel);
    // The parent is larger than the 410 × 385 window, so it does not clip the window while the
    // heights are measured.
    x.parent.resize(450, 450);
    x.w->show();
    x.parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&x.parent));
    x.start();
    x.put(chRecord(1));
    QCOMPARE(x.w->tabWidget()->count(), 8);
    for (int i = 0; i < x.w->tabWidget()->count(); ++i) {
        // Each page is brought to the front before measuring, because hidden pages do not get a
        // finished layout.
        x.w->tabWidget()->setCurrentIndex(i);
        QWidget *p = x.w->tabWidget()->widget(i);
        // The parent of a tab page is the stack inside the QTabWidget. Its height is the room
        // below the tab bar, and the summed panel heights must not exceed it.
        QWidget *stack = p->parentWidget();
        int used = 0;
        for (QWidget *panel : panels(p))
            used += panel->height();
        QVERIFY2(used <= stack->height(), qPrintable(QStringLiteral("%1: %2 of %3").arg(p->objectName()).arg(used).arg(stack->height())));
    }
    // The tabs end above the buttons, the buttons inside the window.
    const int tabsBottom = x.w->tabWidget()->mapTo(x.w, QPoint(0, x.w->tabWidget()->height())).y();
    const int barTop = x.w->runButton()->mapTo(x.w, QPoint(0, 0)).y();
    QVERIFY(tabsBottom <= barTop);
    QVERIFY(barTop + x.w->runButton()->height() <= x.w->height());
    // Showing the full tab set must not have made the window grow, or the fit measured above would
    // come from a larger window.
    QCOMPARE(x.w->size(), QSize(410, 385));
}

void TestReportWindows::everyTextShowsWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("general NT") << int(General) << generalRecord(true);
    QTest::newRow("general LT") << int(General) << generalRecord(false);
    QTest::newRow("network NT") << int(Net) << netRecord(0x0401);
    QTest::newRow("network LT") << int(Net) << netRecord(0x0400);
    QTest::newRow("channel TCP") << int(Channel) << chRecord(1);
    QTest::newRow("channel LCP") << int(Channel) << chRecord(0);
    // Every word all ones: the widest counters and times on the RTCP pages.
    QTest::newRow("channel RTCP widest") << int(Channel) << chRecord(1).left(4) + QByteArray(540, char(0xFF));
}

void TestReportWindows::everyTextShowsWhole()
{
    // At the program's font no caption is cut by its column.
    QFETCH(int, kind);
    QFETCH(QByteArray, record);
    // Level 10 brings in the errors tab for the NT record, so its long captions are measured as
    // well.
    Win x(Kind(kind), 10);
    x.w->show();
    x.start();
    x.put(record);
    // Cut texts are collected and reported together at the end, so one run names each of them with
    // its width and the width it needs.
    QStringList cut;
    for (int i = 0; i < x.w->tabWidget()->count(); ++i) {
        QWidget *p = x.w->tabWidget()->widget(i);
        for (QWidget *panel : panels(p)) {
            // Most tabs are not in front here. Activating the layout by hand gives their labels
            // real widths without switching to each page.
            panel->layout()->activate();
            for (QLabel *l : panel->findChildren<QLabel *>()) {
                if (l->width() < l->minimumSizeHint().width())
                    cut << QStringLiteral("%1 \"%2\": %3 of %4")
                               .arg(p->objectName(), l->text())
                               .arg(l->width())
                               .arg(l->minimumSizeHint().width());
            }
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

void TestReportWindows::outlivesItsFifo()
{
    // The main window destroys its FIFO bank before its sub-windows.
    auto *fifo = new TFifo(2048);
    // With no parent the window is deleted by hand, which lets the test put the FIFO's end before
    // the window's.
    auto *w = new WDevReportNet(nullptr, fifo, 1);
    w->runButton()->setChecked(true);
    delete fifo;
    // Stopping normally clears and stops the FIFO, which is gone by now. The window has to notice
    // that and leave the pointer alone; the test passes if neither this call nor the delete
    // crashes.
    w->runButton()->setChecked(false);
    delete w;
}

void TestReportWindows::texts_data()
{
    QTest::addColumn<QString>("fn");
    // The values are kept as int and narrowed at the call, since the functions take 16-bit and
    // 8-bit arguments.
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("shown");
    QTest::newRow("div50 0") << "div50" << 0 << "0.00";
    QTest::newRow("div50 1") << "div50" << 1 << "0.02";
    QTest::newRow("div50 49") << "div50" << 49 << "0.98";
    QTest::newRow("div50 50") << "div50" << 50 << "1.00";
    QTest::newRow("div50 125") << "div50" << 125 << "2.50";
    // The highest 16-bit input: 65535 / 50 = 1310.7, printed with both decimals.
    QTest::newRow("div50 65535") << "div50" << 65535 << "1310.70";
    QTest::newRow("volt 0") << "volt" << 0 << "0.0000";
    QTest::newRow("volt 1000") << "volt" << 1000 << "5.4537";
    QTest::newRow("volt 4095") << "volt" << 4095 << "22.3330";
    QTest::newRow("level 0") << "level" << 0 << QString::fromUtf8("Низкий");
    QTest::newRow("level 1") << "level" << 1 << QString::fromUtf8("Высокий");
    QTest::newRow("level 2") << "level" << 2 << QString::fromUtf8("Отключен");
    // 0 and 1 have names of their own, and the rows for 2 and 255 show that larger numbers fall
    // back to the text for switched off.
    QTest::newRow("level 255") << "level" << 255 << QString::fromUtf8("Отключен");
}

void TestReportWindows::texts()
{
    QFETCH(QString, fn);
    QFETCH(int, v);
    QFETCH(QString, shown);
    // Decimals keep their point whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Russian));
    QString got;
    if (fn == QLatin1String("div50"))
        got = WDevReportPage::txtDiv50(quint16(v));
    else if (fn == QLatin1String("volt"))
        got = WDevReportPage::txtVolt(quint16(v));
    else
        got = WDevReportPage::txtLevel(quint8(v));
    // The locale is put back before the comparison, because a failing QCOMPARE returns from the
    // function at once and would leave the Russian locale to the tests that follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(got, shown);
}

void TestReportWindows::unpackDw()
{
    const quint8 bytes[] = {0x00, 0x00, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0xAA};
    quint32 out[3] = {7, 7, 7};
    // The bytes hold 16-bit words, low byte first, with the high word of a value in front: 00 00
    // 02 01 gives the words 0 and 0x0102, so 258. In the same way 01 00 00 00 gives 65536. Eight
    // bytes make two values and the third stays 7.
    WDevReportPage::unpackDw(bytes, out, 8);
    QCOMPARE(out[0], 258u);
    QCOMPARE(out[1], 65536u);
    QCOMPARE(out[2], 7u);
    quint32 one[2] = {7, 7};
    // The length counts bytes and is rounded down to whole values: 7 bytes give one value, and the
    // second keeps its 7.
    WDevReportPage::unpackDw(bytes, one, 7);
    QCOMPARE(one[0], 258u);
    QCOMPARE(one[1], 7u);
    // Three bytes are less than one value, so nothing is written.
    WDevReportPage::unpackDw(bytes, one + 1, 3);
    QCOMPARE(one[1], 7u);
    // No alignment needed.
    WDevReportPage::unpackDw(bytes + 1, out, 4);
    // From the odd address the bytes are 00 02 01 01, which form the words 0x0200 and 0x0101. The
    // result can be right only if the value is put together without relying on alignment.
    QCOMPARE(out[0], 0x02000101u);
    QCOMPARE(WDevReportPage::dw(bytes, 4), 65536u);
}

void TestReportWindows::rows()
{
    QTabWidget tabs;
    tabs.setFixedSize(380, 300);
    TPlainPage p(&tabs, 1, 0);
    QWidget *panel = p.newPanel();
    QCOMPARE(panel->width(), p.contentsRect().width());
    auto *g = static_cast<QGridLayout *>(panel->layout());
    auto *value = new QLabel(QStringLiteral("v"));
    // The three calls cover a value alone, a caption alone and an empty row. An absent part leaves
    // its cell empty and does not shift the other column.
    WDevReportPage::addRow(panel, QString(), value);
    WDevReportPage::addRow(panel, QStringLiteral("caption"), nullptr);
    WDevReportPage::addRow(panel, QString(), nullptr);
    // An empty grid counts one row: the first row appended is row 1.
    QVERIFY(!g->itemAtPosition(1, 0));
    QCOMPARE(g->itemAtPosition(1, 1)->widget(), value);
    // The label was made without a parent. Adding the row hands it to the panel, which then
    // deletes it.
    QCOMPARE(value->parentWidget(), panel);
    auto *caption = qobject_cast<QLabel *>(g->itemAtPosition(2, 0)->widget());
    QVERIFY(caption);
    QCOMPARE(caption->text(), QStringLiteral("caption"));
    QVERIFY(!g->itemAtPosition(2, 1));
    // Unused row 0 and the three added rows make four. The third has no widgets, so it counts
    // through its minimum height, which also keeps it visible as a gap.
    QCOMPARE(g->rowCount(), 4);
    for (int r = 1; r <= 3; ++r)
        QVERIFY(g->rowMinimumHeight(r) >= 20);
}

void TestReportWindows::bar()
{
    QProgressBar b;
    // An unusual range is set first, so the checks below prove that initBar() sets the range
    // itself and does not rely on the defaults.
    b.setRange(5, 10);
    // The width comes in as a fraction of the page width, so it is rarely whole. It is cut, not
    // rounded: 123.9 becomes 123.
    WDevReportPage::initBar(&b, 123.9);
    QCOMPARE(b.minimum(), 0);
    QCOMPARE(b.maximum(), 100);
    QCOMPARE(b.value(), 0);
    QCOMPARE(b.alignment(), Qt::Alignment(Qt::AlignVCenter));
    QCOMPARE(b.minimumSize(), QSize(123, 20));
    QCOMPARE(b.maximumSize(), QSize(123, 20));
}

void TestReportWindows::jbuf_data()
{
    QTest::addColumn<quint32>("j");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<quint32>("d");
    QTest::addColumn<quint32>("l");
    QTest::addColumn<QStringList>("shown");   // rows 2, 5, 4, 6, 7
    QTest::newRow("zero") << 0u << 0u << 0u << 0u << QStringList{"0.00", "0.00", "0", "0", "0.0000"};
    QTest::newRow("one second") << 65536u << 65536u << 1u << 0u << QStringList{"1000.00", "1000.00", "1", "0", "0.0000"};
    // 6554 × 1000 / 65536 = 100.006, printed as 100.01. One lost frame against three decoded gives
    // 33.3333: the loss is divided by the decoded count, not by the sum of both.
    QTest::newRow("fraction") << 6554u << 32768u << 3u << 1u << QStringList{"100.01", "500.00", "3", "1", "33.3333"};
    // All 32 bits count as an unsigned number: 4294967295 × 1000 / 65536 = 65535999.98. The loss
    // can pass 100 percent, as 2 lost against 1 decoded gives 200.
    QTest::newRow("all bits") << 0xFFFFFFFFu << 0u << 1u << 2u
                              << QStringList{"65535999.98", "0.00", "1", "2", "200.0000"};
    // With nothing decoded there is nothing to divide by, so the loss shows 0.0000 even though 7
    // frames were lost.
    QTest::newRow("none decoded") << 0u << 0u << 0u << 7u << QStringList{"0.00", "0.00", "0", "7", "0.0000"};
    QTest::newRow("counts unsigned") << 0u << 0u << 4294967295u << 4294967295u
                                     << QStringList{"0.00", "0.00", "4294967295", "4294967295", "100.0000"};
}

void TestReportWindows::jbuf()
{
    QFETCH(quint32, j);
    QFETCH(quint32, b);
    QFETCH(quint32, d);
    QFETCH(quint32, l);
    QFETCH(QStringList, shown);
    QLocale::setDefault(QLocale(QLocale::Russian));
    Win x(Channel);
    x.start();
    WDevReportPage *p = page(x.w, QString::fromUtf8("Аудио"));
    QCOMPARE(p->pageId(), quint8(9));
    // Rows 1 and 3 are headings, so five values are listed. They are dashes until the first record
    // with tag 9.
    QCOMPARE(allValues(p), (QStringList{"-", "-", "-", "-", "-"}));
    x.put(jbufRecord(j, b, d, l));
    // The page makes its texts while the record is put, so they were formed under the Russian
    // locale and must still have a decimal point.
    QLocale::setDefault(QLocale::c());
    QCOMPARE((QStringList{text(p, 2), text(p, 5), text(p, 4), text(p, 6), text(p, 7)}), shown);
}

void TestReportWindows::jbufIgnoresTag4()
{
    QTabWidget tabs;
    tabs.setFixedSize(380, 300);
    // The page is declared after the tab widget and so is destroyed before it, which takes it off
    // its parent in time. Its last argument, 9, is the tag it answers to.
    WDevReportNetChJBuf p(&tabs, 1, 9);
    QCOMPARE(p.objectName(), QString::fromUtf8("Аудио"));
    QCOMPARE(text(&p, 1, 0), QString::fromUtf8("<b><bold>Данные аудио потока</b>"));
    QCOMPARE(text(&p, 2, 0), QString::fromUtf8("Джитттер принятых пакетов, мсек.:"));
    QCOMPARE(text(&p, 3, 0), QString::fromUtf8("<b><bold>Параметры декодера</b>"));
    QCOMPARE(text(&p, 4, 0), QString::fromUtf8("Количество декодированных кадров:"));
    QCOMPARE(text(&p, 5, 0), QString::fromUtf8("Средняя загрузка буфера, мсек.:"));
    QCOMPARE(text(&p, 6, 0), QString::fromUtf8("Количество потерянных кадров:"));
    QCOMPARE(text(&p, 7, 0), QString::fromUtf8("Среднее значение потерь кадров, %:"));
    // The controller's bytes 00 00 00 2A at body offset 8.
    QByteArray wire(16, '\0');
    // The u32 at offset 8 holds the decoded count. Setting its last byte to 0x2A makes it 42 in
    // the controller's order, and the swap within the 16-bit word moves that byte to position 10.
    wire[11] = 0x2A;
    const QByteArray body = fromWire(wire);
    QCOMPARE(body.mid(8, 4), QByteArray("\x00\x00\x2A\x00", 4));
    p.setReport(4, reinterpret_cast<const quint8 *>(body.constData()));
    QCOMPARE(allValues(&p), (QStringList{"-", "-", "-", "-", "-"}));
    // The same bytes are shown once the tag is 9, so it was the tag that kept the page on dashes
    // before, not the content.
    p.setReport(9, reinterpret_cast<const quint8 *>(body.constData()));
    QCOMPARE(text(&p, 4), QStringLiteral("42"));
}

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
