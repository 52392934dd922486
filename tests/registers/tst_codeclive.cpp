// The live test of the codec-word editors through the real link and the
// simulated controller: what reaches the controller, and when.
#include <QDial>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <memory>

#include "controller/registers/TRegLiveTest.h"
#include "controller/registers/WAmp.h"
#include "controller/registers/WInput.h"
#include "controller/registers/WOutput.h"
#include "link/TDevFileHdr.h"
#include "support/TLinkRig.h"

namespace {

// An open editor over a defaults block: its test button, its timer.
struct TEditor
{
    // Owns the editor. live, the button and the two functions refer into it and are unusable once
    // w is reset.
    std::unique_ptr<QWidget> w;
    QPushButton *bTest = nullptr;
    TRegLiveTest *live = nullptr;
    // The three editor classes are reached here as plain QWidget, so their TestStt and Default
    // calls are wrapped in functions when the concrete type is still known.
    std::function<void()> stt;
    std::function<void()> reset;
};

// Holds what the editor points to, so a test declares it before its TEditor. The 18 bytes are the
// nine words of the input editor, the longest of the three.
struct TBlocks
{
    quint8 hdrBytes[28] = {};
    TDevFileHdr hdr;
    QByteArray block = QByteArray(18, char(0xAA));
};

// One command as the controller saw it: "Ch WdS data".
QStringList received(const TSimController &ctl)
{
    // A command of any other form is listed as "other", so unexpected traffic fails the comparison
    // instead of being skipped. "0 2 5D 99" reads as Ch 0, WdS 2 and the bytes 5D 99.
    QStringList out;
    for (const TSimCommand &c : ctl.commands()) {
        if (c.Id == 12 && c.Op == 0 && c.RdS == 0)
            out << QStringLiteral("%1 %2 %3").arg(c.Ch).arg(c.WdS).arg(QString::fromLatin1(c.data.toHex(' ').toUpper()));
        else
            out << QStringLiteral("other Id %1").arg(c.Id);
    }
    return out;
}

} // namespace

class TestCodecLive : public QObject
{
    Q_OBJECT

private slots:
    void sends_data();
    void sends();
    void armingSendsNothing();
    void reportPopsUp();
    void faultDropsLink();
    void downDisables();

private:
    // editor: "out NT 0", "out LT 0", "in NT 0", "amp".
    TEditor open(TLinkRig &rig, TBlocks &b, const QString &editor);
};

TEditor TestCodecLive::open(TLinkRig &rig, TBlocks &b, const QString &editor)
{
    // "amp" has a single part. value() returns an empty string for the missing ones, which gives
    // LT and index 0, where at() would assert.
    const QStringList p = editor.split(' ');
    const bool nt = p.value(1) == QLatin1String("NT");
    b.hdr.attach(b.hdrBytes);
    b.hdr.setDefault(nt);
    auto *blk = reinterpret_cast<quint8 *>(b.block.data());
    const quint8 index = quint8(p.value(2).toInt());
    TEditor e;
    if (p.at(0) == QLatin1String("out")) {
        // The level 0 editor writes the defaults into the block, so each test starts from known
        // words. The last argument of the second editor is true for a link that is up, which is
        // why its test button starts enabled.
        delete new WOutput(&rig.link, &b.hdr, blk, index, 0, false);
        auto *w = new WOutput(&rig.link, &b.hdr, blk, index, 1, true);
        e.w.reset(w);
        e.live = w->live;
        e.stt = [w] { w->TestStt(); };
        e.reset = [w] { w->Default(); };
    } else if (p.at(0) == QLatin1String("in")) {
        delete new WInput(&rig.link, &b.hdr, blk, index, 0, false);
        auto *w = new WInput(&rig.link, &b.hdr, blk, index, 1, true);
        e.w.reset(w);
        e.live = w->live;
        e.stt = [w] { w->TestStt(); };
        e.reset = [w] { w->Default(); };
    } else {
        delete new WAmp(&rig.link, blk, 0, false);
        auto *w = new WAmp(&rig.link, blk, 1, true);
        e.w.reset(w);
        e.live = w->live;
        e.stt = [w] { w->TestStt(); };
        e.reset = [w] { w->Default(); };
    }
    // The unique_ptr owns the window, so a close must not delete it as well.
    e.w->setAttribute(Qt::WA_DeleteOnClose, false);
    e.bTest = e.w->findChild<QPushButton *>(QStringLiteral("bTest"));
    return e;
}

void TestCodecLive::sends_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("quiet");
    QTest::addColumn<QStringList>("sent");
    // Ten dial changes lead to one command with the final word: gain 9 in bits 7-4 plus the on
    // bits 9 give 0x99.
    QTest::newRow("output gain swept") << "out NT 0" << "sweep dialAmp 0 9" << 250 << QStringList{"0 2 5D 99"};
    QTest::newRow("source unchecked") << "out LT 0" << "uncheck box1" << 250 << QStringList{"0 2 5C 00"};
    // dial4 is moved first, yet word 0 is sent before word 3: the order follows the word number,
    // not the time of the change. 40 is 0x28.
    QTest::newRow("two words ascending") << "out NT 0" << "sweep dial4 0 40, sweep dial1 0 2" << 250
                                         << QStringList{"0 2 5B 02", "0 2 59 28"};
    QTest::newRow("AGC on") << "in NT 0" << "check radioAgc" << 250 << QStringList{"0 2 1D C0"};
    // Two dials share word 7, so one command carries both: 3 in bits 7-3 and 1 in bits 2-0 make
    // 0x19.
    QTest::newRow("word 7 once") << "in NT 0" << "sweep dialDetNoise 0 3, sweep dialDetSignal 0 1" << 250
                                 << QStringList{"0 2 23 19"};
    // The low nibble of word 1 goes from F to 8: a line switched on starts at the dial's end
    // position, -12.
    QTest::newRow("line 2 on") << "in NT 0" << "check boxL2" << 250 << QStringList{"0 2 12 F8"};
    QTest::newRow("PWM") << "amp" << "check radioPWM" << 200 << QStringList{"1 1 D5"};
    QTest::newRow("gain 30") << "amp" << "sweep dialGain 0 30" << 200 << QStringList{"1 1 1E"};
    // The amplifier sends single bytes, gain before modulation, although the row changes the
    // modulation first.
    QTest::newRow("both, gain first") << "amp" << "check radioPWM, sweep dialGain 0 30" << 200
                                      << QStringList{"1 1 1E", "1 1 D5"};
    // Reset during a test: only the words whose controls changed value.
    QTest::newRow("reset sends changed") << "out NT 0" << "sweep dial2 0 0, reset" << 250
                                         << QStringList{"0 2 5C 96"};
    QTest::newRow("reset, nothing changed") << "out NT 0" << "reset" << 250 << QStringList{};
}

void TestCodecLive::sends()
{
    QFETCH(QString, editor);
    QFETCH(QString, action);
    QFETCH(int, quiet);
    QFETCH(QStringList, sent);
    TLinkRig rig;
    QVERIFY(rig.connect());
    TBlocks b;
    TEditor e = open(rig, b, editor);
    const QByteArray image = b.block;
    QVERIFY(e.bTest->isEnabled());
    e.bTest->click();
    QVERIFY(e.bTest->isChecked());
    // Steps are separated by a comma and a space, their parts by one space: "sweep" takes a dial
    // with its first and last value, "check" and "uncheck" take a name, "reset" stands alone.
    for (const QString &step : action.split(QStringLiteral(", "))) {
        const QStringList a = step.split(' ');
        if (a.at(0) == QLatin1String("reset")) {
            e.reset();
        } else if (a.at(0) == QLatin1String("sweep")) {
            auto *dial = e.w->findChild<QDial *>(a.at(1));
            QVERIFY(dial);
            for (int v = a.at(2).toInt(); v <= a.at(3).toInt(); ++v)
                dial->setValue(v);
        } else if (auto *box = e.w->findChild<QGroupBox *>(a.at(1))) {
            box->setChecked(a.at(0) == QLatin1String("check"));
        } else {
            auto *button = e.w->findChild<QAbstractButton *>(a.at(1));
            QVERIFY(button);
            button->setChecked(a.at(0) == QLatin1String("check"));
        }
    }
    // A change only marks its word and starts the timer; a row that expects no command must leave
    // the timer stopped.
    QCOMPARE(e.live->timer->isActive(), !sent.isEmpty());
    QCOMPARE(e.live->timer->interval(), quiet);
    QVERIFY(!e.live->timer->isSingleShot());
    // Removes the commands exchanged so far, so that the comparison sees only those of the test
    // step.
    rig.ctl.clearLog();
    // Calls the timer's work directly instead of waiting for the interval. The timer repeats, so
    // TestStt has to stop it itself, as the next check demands.
    e.stt();
    QVERIFY(!e.live->timer->isActive());
    // The commands travel through the link, so the log is complete only once the link is idle.
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(received(rig.ctl), sent);
    // Sent once: nothing waits any more.
    rig.ctl.clearLog();
    e.stt();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(received(rig.ctl), QStringList());
    // The image keeps its block.
    QCOMPARE(b.block, image);
}

void TestCodecLive::armingSendsNothing()
{
    TLinkRig rig;
    QVERIFY(rig.connect());
    TBlocks b;
    TEditor e = open(rig, b, QStringLiteral("out NT 0"));
    rig.ctl.clearLog();
    e.bTest->click();
    e.bTest->click();   // off and on again: still one connection
    e.bTest->click();
    QVERIFY(!e.live->timer->isActive());
    e.stt();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(received(rig.ctl), QStringList());
    // One change sends once, however often the test was armed.
    auto *w = static_cast<WOutput *>(e.w.get());
    // The default step of this dial is 0, so 5 is a real change; setting the value it already has
    // would emit no signal.
    w->dial[0]->setValue(5);
    QVERIFY(e.live->timer->isActive());
    e.stt();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(received(rig.ctl), QStringList{"0 2 5B 05"});
    // Off: changes mark nothing.
    e.bTest->click();
    QVERIFY(!e.bTest->isChecked());
    w->dial[0]->setValue(6);
    QVERIFY(!e.live->timer->isActive());
}

void TestCodecLive::reportPopsUp()
{
    // Any link report pops the button up and drops what waits.
    TLinkRig rig;
    QVERIFY(rig.connect());
    TBlocks b;
    TEditor e = open(rig, b, QStringLiteral("in NT 0"));
    e.bTest->click();
    static_cast<WInput *>(e.w.get())->dialGain->setValue(10);
    QVERIFY(e.live->timer->isActive());
    rig.link.reqConn();
    QVERIFY(rig.probe.waitIdle());
    QVERIFY(!e.bTest->isChecked());
    // The link is still up after this report, so the button pops up but stays enabled. Testing
    // goes on after a new click.
    QVERIFY(e.bTest->isEnabled());
    QVERIFY(!e.live->timer->isActive());
    rig.ctl.clearLog();
    // Shows that the waiting gain change was discarded with the report and not merely delayed.
    e.stt();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(received(rig.ctl), QStringList());
}

void TestCodecLive::faultDropsLink()
{
    // The controller leaves in the middle of an exchange: the link is lost
    // and stays down, the button goes up and is disabled.
    TLinkRig rig;
    QVERIFY(rig.connect());
    TBlocks b;
    TEditor e = open(rig, b, QStringLiteral("amp"));
    e.bTest->click();
    // Added after connect, so that the connection itself succeeds and the fault strikes the
    // exchange started by the test.
    rig.ctl.addFault(TSimFault::make(TSimFault::UnplugAfterWrite, 12, -1));
    static_cast<WAmp *>(e.w.get())->radioPWM->setChecked(true);
    e.stt();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.states().last(), false);
    QVERIFY(!e.bTest->isChecked());
    QVERIFY(!e.bTest->isEnabled());
}

void TestCodecLive::downDisables()
{
    // Built while the link is down: disabled; up enables it, down again
    // switches a running test off.
    TLinkRig rig(TSimController::Personality::Lt, false);
    TBlocks b;
    b.hdr.attach(b.hdrBytes);
    b.hdr.setDefault(false);
    auto *w = new WOutput(&rig.link, &b.hdr, reinterpret_cast<quint8 *>(b.block.data()), 2, 1, false);
    QVERIFY(!w->frame.bTest->isEnabled());
    // Conn is called directly, so the test covers the editor's reaction alone; the rig was never
    // connected.
    w->Conn(true);
    QVERIFY(w->frame.bTest->isEnabled());
    w->frame.bTest->click();
    // The block still holds the 0xAA pattern, which puts this dial at 42, so 3 is a change that
    // marks the word and starts the timer.
    w->dial[0]->setValue(3);
    QVERIFY(w->live->timer->isActive());
    w->Conn(false);
    QVERIFY(!w->frame.bTest->isChecked());
    QVERIFY(!w->frame.bTest->isEnabled());
    QVERIFY(!w->live->timer->isActive());
    // Deleted by hand while the blocks and the rig it points to still exist; they go at the end of
    // the function.
    delete w;
}

QTEST_MAIN(TestCodecLive)
#include "tst_codeclive.moc"
