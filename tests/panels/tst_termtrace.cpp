/*
 * Drives the trace views WTraceNet and WTraceRad, mostly through their common base WTraceView,
 * with scripted dialogs instead of real ones. Most tests tick a channel, "Дисплей" and perhaps the
 * save box, press start, hand packed records to setTrc() and then read back the text log, the
 * runTrc signals or the saved file. A record passes the channel check and is formatted; from there
 * the log and the file take the line independently. The log holds new lines as pending until a
 * flush moves them into its model, so lineCount() and the model's rowCount() can differ. Two tests
 * feed the views from a live engine over loopback, and the last ones check flush timing, row width
 * and drawing.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QLayout>
#include <QTemporaryDir>
#include <memory>
#include <unistd.h>

#include "link/TTermFifoBank.h"
#include "support/TFixedNetClock.h"
#include "support/TLoopbackChannels.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TLoopbackXcmpPeer.h"
#include "support/TNetTestSetup.h"
#include "support/TScriptedAudInput.h"
#include "support/TPaintCount.h"
#include "support/TScriptedDialogs.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/engine/TXcmp.h"
#include "terminal/panels/WTraceNet.h"
#include "terminal/panels/WTraceRad.h"

namespace {

// Two hex digits make one byte: "000e07" gives the three bytes 00 0E 07.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// A trace record: time, direction, the reserved byte, then the packet.
QByteArray record(int h, int m, int s, int ms, int dir, const QByteArray &bytes)
{
    // The head is seven bytes, and the milliseconds take two of them, high byte first: 999 is
    // stored as 03 E7, 120 as 00 78. The order must match what WTraceView::format() reads.
    QByteArray r;
    r.append(char(h)).append(char(m)).append(char(s)).append(char(ms >> 8)).append(char(ms & 0xFF));
    r.append(char(dir)).append(char(0x5A));
    return r + bytes;
}

// The view's lines, newest first.
QStringList lines(WTraceView &v)
{
    // Needs no flush first: toPlainText() also gives lines that are still pending. Skipping empty
    // parts makes an empty log an empty list instead of a list holding one empty string.
    return v.textLog().toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads a saved trace so that one comparison also shows how the file ended. A file that can't be
// opened gives "<missing>", an empty one gives an empty list, and a last line without its newline
// adds "<no line end>" as an extra entry.
QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    const QByteArray all = f.readAll();
    if (all.isEmpty())
        return {};
    // Text that ends in a newline splits into one empty part too many: "a\nb\n" gives "a", "b" and
    // "". That last part is removed below; without the final newline the marker is added instead.
    QStringList out = QString::fromUtf8(all).split(QLatin1Char('\n'));
    if (!all.endsWith('\n'))
        out.append(QStringLiteral("<no line end>"));
    else
        out.removeLast();
    return out;
}

// Unpacks the recorded runTrc signals, whose arguments are the channel number, counted from 0, and
// whether its tracing goes on or off.
QList<QPair<int, bool>> runs(const QSignalSpy &spy)
{
    QList<QPair<int, bool>> out;
    for (const QList<QVariant> &a : spy)
        out.append({a.at(0).toInt(), a.at(1).toBool()});
    return out;
}

// Puts the signals into one string in the order they came, so a test checks channels, states and
// order together: channel 2 on, 5 on, then 2 off reads "2+ 5+ 2-".
QString runText(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &r : runs(spy))
        out << QStringLiteral("%1%2").arg(r.first).arg(r.second ? '+' : '-');
    return out.join(QLatin1Char(' '));
}

// What a stop must emit: an off for all eight channels in ascending order, whether or not they
// were ticked.
QString allOff() { return QStringLiteral("0- 1- 2- 3- 4- 5- 6- 7-"); }

// The i-th of a run of records, each with its own time.
QByteArray nthRecord(int i)
{
    // Reads i as milliseconds since midnight, so different i give different lines and a lost,
    // repeated or swapped line shows up. For i = 19999 the time is 00:00:19:999 and the direction
    // is 1, a sent packet.
    return record(i / 3600000, i / 60000 % 60, i / 1000 % 60, i % 1000, i & 1, hex("0102"));
}

} // namespace

// Qt Test calls the private slots one by one and runs a slot once per row when a slot of the same
// name ending in _data exists. The class has no fields: each test builds its own views, dialogs
// and folders, so no state passes from one to the next.
class TestTermTrace : public QObject
{
    Q_OBJECT

private slots:
    void lineForm_data();
    void lineForm();
    void dropped();
    void layout();
    void runAndChannels();
    void file();
    void fileFailures();
    void displayAndReset();
    void closing();
    void throughEngine();
    void newestLinesKept();
    void dialogOutlivesTheRun();
    void displayClickServedUnderAudio();
    void shownViewFlushRate();
    void steadyStreamShownWithinAnInterval_data();
    void steadyStreamShownWithinAnInterval();
    void resetDropsPendingLines();
    void widestLineReachable();
    void longLineDrawnToTheEdge();
};

// The rows cover the three directions (0 Rxp, 1 Txp, 2 Err), zero padding of the time and a packet
// without bytes. Each byte is followed by a comma and a space, the last one too, so the expected
// lines end in a space.
void TestTermTrace::lineForm_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<QString>("line");
    QTest::newRow("9:05:03.007 sent") << record(9, 5, 3, 7, 1, hex("000e07"))
                                      << "09:05:03:007; Txp=>0x00, 0x0E, 0x07, ";
    QTest::newRow("12:30:45.120 sent") << record(12, 30, 45, 120, 1, hex("000e07"))
                                       << "12:30:45:120; Txp=>0x00, 0x0E, 0x07, ";
    QTest::newRow("no bytes") << record(0, 0, 5, 45, 0, QByteArray()) << "00:00:05:045; Rxp=>";
    QTest::newRow("direction 2") << record(23, 59, 59, 999, 2, hex("01")) << "23:59:59:999; Err=>0x01, ";
    QTest::newRow("bytes") << record(1, 2, 3, 4, 0, hex("0aff00")) << "01:02:03:004; Rxp=>0x0A, 0xFF, 0x00, ";
}

// The same record gives the same line in both views.
void TestTermTrace::lineForm()
{
    QFETCH(QByteArray, rec);
    QFETCH(QString, line);
    QCOMPARE(WTraceView::format(rec), line);
    WTraceNet net(nullptr, nullptr);
    WTraceRad rad(nullptr, nullptr);
    // The casts give the braced list a single element type; pointers to two different classes
    // would not deduce one.
    for (WTraceView *v : {static_cast<WTraceView *>(&net), static_cast<WTraceView *>(&rad)}) {
        v->channelBox(3)->setChecked(true);
        v->displayBox().setChecked(true);
        // Start has not been pressed: showing a line depends on the channel and display boxes, not
        // on a running trace. Nor does the event loop turn before the check, so the line is read
        // while still pending.
        v->setTrc(3, rec);
        QCOMPARE(lines(*v), QStringList{line});
    }
}

// Three kinds of record must leave no trace in the log or the file: one shorter than the
// seven-byte head, one for a channel outside 0 to 7, and one for an unticked channel.
void TestTermTrace::dropped()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("t.log"));
    dialogs.fileNames = QStringList{path};
    WTraceRad v(nullptr, nullptr);
    v.channelBox(0)->setChecked(true);
    v.displayBox().setChecked(true);
    v.saveBox().setChecked(true);
    v.startButton().setChecked(true);
    // Start has put the "открыт." line into the log; it is cleared so that an empty log below
    // means that none of the three records got in.
    v.textLog().clear();
    v.setTrc(0, record(1, 2, 3, 4, 0, QByteArray()).left(6));   // shorter than the head
    v.setTrc(8, record(1, 2, 3, 4, 0, hex("00")));
    v.setTrc(1, record(1, 2, 3, 4, 0, hex("00")));              // unchecked
    QVERIFY(v.textLog().toPlainText().isEmpty());
    v.startButton().setChecked(false);
    // An empty list means that the file exists and holds nothing; had it not been created, the
    // result would be "<missing>". The opening and closing messages go to the log alone.
    QCOMPARE(fileLines(path), QStringList());
    QVERIFY(v.textLog().toPlainText().contains(QStringLiteral("закрыт.")));
}

// Fixes names, sizes and captions. Both views carry the same object name, "TraceNetClass", so a
// lookup by that name can't tell them apart.
void TestTermTrace::layout()
{
    WTraceNet net(nullptr, nullptr);
    WTraceRad rad(nullptr, nullptr);
    QCOMPARE(net.objectName(), QStringLiteral("TraceNetClass"));
    QCOMPARE(rad.objectName(), QStringLiteral("TraceNetClass"));
    QCOMPARE(net.minimumSize(), QSize(400, 350));
    QCOMPARE(net.size(), QSize(400, 424));
    for (const char *name : {"horizontalLayout_10", "horizontalLayout", "verticalLayout"})
        QVERIFY2(net.findChild<QLayout *>(QLatin1String(name)), name);
    QVERIFY(net.findChild<CTraceList *>(QStringLiteral("textLog")));
    QCOMPARE(net.channelBox(0)->text(), QStringLiteral("Канал 1"));
    QCOMPARE(rad.channelBox(7)->text(), QStringLiteral("Радио 8"));
    QStringList labels;
    for (QLabel *l : net.findChildren<QLabel *>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("IP каналы")));
    QVERIFY(labels.contains(QStringLiteral("Опции")));
    labels.clear();
    for (QLabel *l : rad.findChildren<QLabel *>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("Радиостанции")));
    QCOMPARE(net.startButton().text(), QStringLiteral("Старт"));
    QCOMPARE(net.startButton().text().at(0).unicode(), ushort(0x0421));   // Cyrillic at creation
    QCOMPARE(net.startButton().size(), QSize(70, 23));
    QCOMPARE(net.resetButton().text(), QStringLiteral("Сброс"));
    QCOMPARE(net.closeButton().text(), QStringLiteral("Закрыть"));
    QVERIFY(net.startButton().isCheckable());
    QVERIFY(net.textLog().isReadOnly());
}

// Follows runTrc through a run: start turns on the ticked channels, a box toggled during the run
// is signalled at once, and stop turns off all eight. The save box is locked while the trace runs,
// so the choice of a file can't change halfway.
void TestTermTrace::runAndChannels()
{
    TScriptedDialogs dialogs;
    WTraceNet v(nullptr, nullptr);
    QSignalSpy run(&v, &WTraceView::runTrc);
    v.startButton().setChecked(true);              // nothing checked
    QVERIFY(run.isEmpty());
    QVERIFY(dialogs.boxes.isEmpty());
    // The caption set on a toggle begins with the Latin letter C (0x43), while the caption at
    // creation begins with the Cyrillic С (U+0421). They look the same on screen but compare
    // unequal, so the letter is written as an escape here.
    QCOMPARE(v.startButton().text(), QStringLiteral("\x43") + QStringLiteral("топ"));
    QVERIFY(!v.saveBox().isEnabled());
    v.channelBox(2)->setChecked(true);
    v.channelBox(5)->setChecked(true);
    v.channelBox(2)->setChecked(false);
    QCOMPARE(runText(run), QStringLiteral("2+ 5+ 2-"));
    run.clear();
    v.startButton().setChecked(false);
    // Channel 5 was the only one still on, yet the stop sends an off for each of the eight.
    QCOMPARE(runText(run), allOff());
    QCOMPARE(v.startButton().text(), QStringLiteral("\x43") + QStringLiteral("тарт"));
    QVERIFY(v.saveBox().isEnabled());
    run.clear();
    v.channelBox(1)->setChecked(true);              // stopped: nothing
    QVERIFY(run.isEmpty());
    v.startButton().setChecked(true);
    // Boxes toggled while stopped are not lost: the next start reads their state and signals in
    // channel order, 1 before 5, though 5 was ticked first.
    QCOMPARE(runText(run), QStringLiteral("1+ 5+"));
}

// Takes a file through three starts: the first writes two records, the second reuses the path, and
// the third finds no scripted name left, which counts as a cancelled dialog.
void TestTermTrace::file()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("trace.log"));
    // One name is used up per save dialog, so two entries serve two starts.
    dialogs.fileNames = QStringList{path, path};
    WTraceRad v(nullptr, nullptr);
    v.setWindowTitle(QStringLiteral(" Радиостанции - Трассировка радио"));
    v.channelBox(4)->setChecked(true);
    v.displayBox().setChecked(true);
    v.saveBox().setChecked(true);
    v.startButton().setChecked(true);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.at(0).kind, QStringLiteral("save"));
    QCOMPARE(dialogs.boxes.at(0).title, QStringLiteral("Сохранить файл"));
    QCOMPARE(dialogs.boxes.at(0).buttons,
             (QStringList{QString(), QStringLiteral("файл трассировки (*.log);;Все файлы (*.*)")}));
    QVERIFY(v.fileOpen());
    QCOMPARE(lines(v), QStringList{QStringLiteral("Файл трассировки ") + path + QStringLiteral(" открыт.")});
    v.setTrc(4, record(1, 0, 0, 1, 0, hex("01")));
    v.setTrc(4, record(1, 0, 0, 2, 1, hex("0203")));
    v.startButton().setChecked(false);
    QVERIFY(!v.fileOpen());
    // The file runs oldest first, the reverse of the log, and its lines are complete once the stop
    // has closed it.
    QCOMPARE(fileLines(path), (QStringList{"01:00:00:001; Rxp=>0x01, ", "01:00:00:002; Txp=>0x02, 0x03, "}));
    QVERIFY(v.textLog().toPlainText().contains(QStringLiteral("Файл трассировки ") + path + QStringLiteral(" закрыт.")));

    // A second start asks again and truncates.
    v.startButton().setChecked(true);
    QCOMPARE(dialogs.boxes.size(), 2);
    v.setTrc(4, record(2, 0, 0, 3, 0, hex("ff")));
    v.startButton().setChecked(false);
    // Only the record of the second run remains; the two from the first run are gone because
    // opening the file empties it.
    QCOMPARE(fileLines(path), QStringList{"02:00:00:003; Rxp=>0xFF, "});

    // Cancelled: no file, no "открыт." line.
    v.textLog().clear();
    v.startButton().setChecked(true);
    QVERIFY(!v.fileOpen());
    QVERIFY(v.textLog().toPlainText().isEmpty());
    v.startButton().setChecked(false);
}

// A file that can't be opened brings a warning under the window's own title, but the run goes on
// without it: channel 0 is still switched on.
void TestTermTrace::fileFailures()
{
    // A read-only directory (root may write there anyway: then a folder
    // that does not exist).
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    TScriptedDialogs dialogs;
    // Permission bits don't hold root back, so for root the path leads into a folder that was
    // never made, and opening fails either way.
    const QString path = dir.filePath(geteuid() == 0 ? QStringLiteral("missing/no.log") : QStringLiteral("no.log"));
    dialogs.fileNames = QStringList{path};
    WTraceNet v(nullptr, nullptr);
    v.setWindowTitle(QStringLiteral(" Трассировка IP каналов"));
    v.channelBox(0)->setChecked(true);
    v.saveBox().setChecked(true);
    QSignalSpy run(&v, &WTraceView::runTrc);
    v.startButton().setChecked(true);
    QCOMPARE(dialogs.warnings(), QStringList{QStringLiteral("Файл ") + path + QStringLiteral(" не удалось открыть.")});
    QCOMPARE(dialogs.boxes.last().title, QStringLiteral(" Трассировка IP каналов"));
    QVERIFY(!v.fileOpen());
    QCOMPARE(runText(run), QStringLiteral("0+"));
    // Gives the owner the write right back before dir goes out of scope and removes the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// Shows that the log and the file are independent: "Дисплей" and "Сброс" act on the log alone,
// while the file goes on collecting.
void TestTermTrace::displayAndReset()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("only.log"));
    dialogs.fileNames = QStringList{path};
    WTraceNet v(nullptr, nullptr);
    v.channelBox(6)->setChecked(true);
    v.saveBox().setChecked(true);
    v.startButton().setChecked(true);
    v.textLog().clear();
    v.setTrc(6, record(3, 0, 0, 0, 0, hex("11")));   // display off: only in the file
    QVERIFY(v.textLog().toPlainText().isEmpty());
    v.displayBox().setChecked(true);
    v.setTrc(6, record(3, 0, 0, 1, 0, hex("22")));
    v.setTrc(6, record(3, 0, 0, 2, 0, hex("33")));
    QCOMPARE(lines(v).size(), 2);
    QVERIFY(lines(v).at(0).endsWith(QStringLiteral("0x33, ")));
    v.resetButton().click();
    QVERIFY(v.textLog().toPlainText().isEmpty());
    v.setTrc(6, record(3, 0, 0, 3, 0, hex("44")));
    v.setTrc(6, record(3, 0, 0, 4, 0, hex("55")));
    QCOMPARE(lines(v).size(), 2);
    QVERIFY(lines(v).at(0).endsWith(QStringLiteral("0x55, ")));
    v.startButton().setChecked(false);
    // All five records are there: 0x11 came while the display was off, 0x22 and 0x33 were wiped
    // from the log by the reset, and 0x44 and 0x55 came after it.
    QCOMPARE(fileLines(path).size(), 5);
}

// Quit asks the main window to close; deleting a running view stops every
// channel and completes the file.
void TestTermTrace::closing()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("c.log"));
    dialogs.fileNames = QStringList{path};
    // Held by pointer so that the test can delete the view halfway and look at what its
    // destruction did. The spies keep their own copies of the signal arguments and can be read
    // after the view is gone.
    auto v = std::make_unique<WTraceRad>(nullptr, nullptr);
    v->setWindowTitle(QStringLiteral("Т"));
    QSignalSpy close(v.get(), &WTraceView::reqClose);
    QSignalSpy run(v.get(), &WTraceView::runTrc);
    v->channelBox(1)->setChecked(true);
    v->saveBox().setChecked(true);
    v->startButton().setChecked(true);
    v->setTrc(1, record(4, 0, 0, 0, 1, hex("aa")));
    v->closeButton().click();
    QCOMPARE(close.size(), 1);
    QCOMPARE(close.at(0).at(0).toString(), QStringLiteral("Т"));
    QVERIFY(!close.at(0).at(1).toBool());
    // Drops the "1+" from the start, so what is left comes from the deletion alone.
    run.clear();
    v.reset();
    QCOMPARE(runText(run), allOff());
    QCOMPARE(fileLines(path), QStringList{"04:00:00:000; Txp=>0xAA, "});
}

// Runs real packets through the network engine into both views: XCMP messages go to the radio
// view, RTP datagrams to the IP view. The views are built on the engine and started before the
// connection is made, so the first message is already traced.
void TestTermTrace::throughEngine()
{
    TNetTestSetup setup;
    // With the engine's time fixed at 09:05:03.007, whole lines can be compared, time included.
    TFixedNetClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 5, 3, 7)));
    TTermFifoBank bank;
    TThreadNet net(nullptr, &bank);
    TLoopbackXcmpPeer ctrl;
    TLoopbackRtpPeer ports(1);
    WTraceRad rad(nullptr, &net);
    WTraceNet ipv(nullptr, &net);
    for (WTraceView *v : {static_cast<WTraceView *>(&rad), static_cast<WTraceView *>(&ipv)}) {
        v->channelBox(0)->setChecked(true);
        v->displayBox().setChecked(true);
        v->startButton().setChecked(true);
    }
    TTermNetCfg cfg = TNetTestSetup::cfg(ctrl.port());
    for (quint16 &t : cfg.rtcpTimer)
        t = 100;
    net.setCfg(0, cfg);
    net.setRun(0, true);
    QTRY_VERIFY_WITH_TIMEOUT(ctrl.current() != nullptr, 10000);
    // The peer accepting the connection and the engine's own socket reaching the connected state
    // are separate events, so both are waited for before anything is sent.
    QTRY_COMPARE_WITH_TIMEOUT(net.channel(0).xcmpSocket->state(), QAbstractSocket::ConnectedState, 10000);

    TXcmp x;
    x.init(bank.fifo(TTermFifoBank::tx(0)), bank.fifo(TTermFifoBank::rx(0)));
    x.reqStatus(7);
    QTRY_VERIFY_WITH_TIMEOUT(!lines(rad).isEmpty(), 10000);
    // A sent message is traced with its two-byte length: 00 03 counts the three bytes 00 0E 07
    // after it. The reply below is sent as 00 03 80 0E 00 but traced from 80 on, without the
    // length.
    QCOMPARE(lines(rad).at(0), QStringLiteral("09:05:03:007; Txp=>0x00, 0x03, 0x00, 0x0E, 0x07, "));
    ctrl.send(hex("0003800e00"));
    QTRY_COMPARE_WITH_TIMEOUT(lines(rad).size(), 2, 10000);
    QCOMPARE(lines(rad).at(0), QStringLiteral("09:05:03:007; Rxp=>0x80, 0x0E, 0x00, "));

    // An RTP datagram from the controller's AUDIO port.
    TNetRtpTarget far;
    // The 8 and the 0x33330000 come back in the datagram below as its payload type and its source
    // identifier.
    far.entry[TNetRtpTarget::Audio] = {8, 0, ports.port(0), 0x33330000};
    QSignalSpy src(&net, &TThreadNet::rtpSrc);
    net.rtpDst(0, far);
    // The signal may already have come during rtpDst(); waiting then would hang on for a second
    // one, so the wait is made only when the spy is empty.
    if (src.isEmpty())
        QVERIFY(src.wait(10000));
    // The engine reports in the signal's second argument which port it receives audio on; the
    // datagram has to be sent there.
    const quint16 own = src.at(0).at(1).value<TNetRtpTarget>().entry[TNetRtpTarget::Audio].port;
    ipv.textLog().clear();
    QVERIFY(ports.send(0, own, hex("80080001000000000033330000") + QByteArray(160, '\x55')));
    QTRY_VERIFY_WITH_TIMEOUT(!lines(ipv).isEmpty() && lines(ipv).last().contains(QStringLiteral("Rxp=>")), 10000);
    bool seen = false;
    // Searches all the lines instead of fixing a position, since other packets may be traced
    // around the datagram. Its first byte, 0x80, is that of a plain RTP header.
    for (const QString &l : lines(ipv))
        seen = seen || l.startsWith(QStringLiteral("09:05:03:007; Rxp=>0x80, "));
    QVERIFY(seen);
    net.setRun(0, false);
}

// 20,000 records into a shown view: the newest 10,000 lines stay, newest on
// top; the file gets all of them; "Сброс" still empties the view.
void TestTermTrace::newestLinesKept()
{
    const int Records = 20000;
    const int Kept = 10000;
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString netPath = dir.filePath(QStringLiteral("net.log"));
    const QString radPath = dir.filePath(QStringLiteral("rad.log"));
    // Names are handed out in order, so the list follows the order of the loop: the IP view first,
    // then the radio view.
    dialogs.fileNames = QStringList{netPath, radPath};
    WTraceNet net(nullptr, nullptr);
    WTraceRad rad(nullptr, nullptr);
    for (WTraceView *v : {static_cast<WTraceView *>(&net), static_cast<WTraceView *>(&rad)}) {
        v->show();
        v->channelBox(2)->setChecked(true);
        v->displayBox().setChecked(true);
        v->saveBox().setChecked(true);
        v->startButton().setChecked(true);
        QVERIFY(v->fileOpen());
        for (int i = 0; i < Records; ++i) {
            v->setTrc(2, nthRecord(i));
            if (i % 100 == 99)
                QCoreApplication::processEvents();   // one turn per hundred
        }
        QCoreApplication::processEvents();
        // The opening message and 20,000 records make 20,001 lines, so the message and records 0
        // to 9999 have gone from the bottom. Record 10000 is the oldest left and 19999 is on top.
        QCOMPARE(v->textLog().lineCount(), Kept);
        const QStringList shown = lines(*v);
        QCOMPARE(shown.size(), Kept);
        QCOMPARE(shown.first(), WTraceView::format(nthRecord(Records - 1)));
        QCOMPARE(shown.last(), WTraceView::format(nthRecord(Records - Kept)));
        QVERIFY(!shown.contains(WTraceView::format(nthRecord(Records - Kept - 1))));
        v->resetButton().click();
        QVERIFY(v->textLog().toPlainText().isEmpty());
        QCOMPARE(v->textLog().lineCount(), 0);
        v->startButton().setChecked(false);
    }
    for (const QString &path : {netPath, radPath}) {
        const QStringList written = fileLines(path);
        QCOMPARE(written.size(), Records);
        QCOMPARE(written.first(), WTraceView::format(nthRecord(0)));
        QCOMPARE(written.last(), WTraceView::format(nthRecord(Records - 1)));
    }
}

// The file dialog runs an event loop: a trace stopped before it returns gets
// no file, and a later run without one writes nothing.
void TestTermTrace::dialogOutlivesTheRun()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("late.log"));
    WTraceNet v(nullptr, nullptr);
    dialogs.fileNames = QStringList{path};
    // The scripted dialog runs this while start is still waiting for the file name, as a user's
    // click would arrive inside the dialog's event loop. After the dialog returns, start must look
    // again at whether the trace still runs.
    dialogs.fileActions = {[&] { v.startButton().setChecked(false); }};
    QSignalSpy run(&v, &WTraceView::runTrc);
    v.channelBox(1)->setChecked(true);
    v.displayBox().setChecked(true);
    v.saveBox().setChecked(true);
    v.startButton().setChecked(true);
    QVERIFY(!v.fileOpen());
    QVERIFY(!v.startButton().isChecked());
    QCOMPARE(v.startButton().text(), QStringLiteral("\x43") + QStringLiteral("тарт"));
    QVERIFY(v.saveBox().isEnabled());
    QCOMPARE(runText(run), allOff());   // nothing switched on after the stop
    v.saveBox().setChecked(false);
    v.startButton().setChecked(true);
    v.setTrc(1, record(5, 0, 0, 0, 0, hex("66")));
    v.startButton().setChecked(false);
    QVERIFY(!QFile::exists(path));
    // The record's line stands alone: the run had no file, so there are no opening or closing
    // messages either.
    QCOMPARE(lines(v), QStringList{"05:00:00:000; Rxp=>0x66, "});
}

// Eight channels of live audio traced in both shown views, the microphone
// always a chunk ahead: a click on "Дисплей" is served while the audio keeps
// coming, within a second of it (the event loop is reached between reads).
void TestTermTrace::displayClickServedUnderAudio()
{
    const int Channels = TLoopbackChannels::Channels;
    const qint64 FramesPerSecond = 50;
    // A frame is 320 bytes and 50 of them make a second, so a chunk of four frames is 1280 bytes,
    // or 80 ms of audio.
    const qint64 Chunk = 4 * 320;
    TLoopbackChannels live(10000);
    QVERIFY(live.up());
    TThreadNet &net = live.net;
    TThreadAud &aud = live.aud;
    WTraceNet ipv(nullptr, &net);
    WTraceRad rad(nullptr, &net);
    for (WTraceView *v : {static_cast<WTraceView *>(&ipv), static_cast<WTraceView *>(&rad)}) {
        for (int n = 0; n < Channels; ++n)
            v->channelBox(n)->setChecked(true);
        v->displayBox().setChecked(true);
        v->startButton().setChecked(true);
        v->show();
    }
    TAudInpCfg inp{};
    TAudDevName::toCfg(QStringLiteral("no such microphone"), &inp.nameLen, inp.name);
    inp.coding = 11;
    inp.frames = 1;
    aud.setInpCfg(inp);
    TEndlessDevice mic(60 * FramesPerSecond * 320);   // a minute of audio at most
    auto *in = new TScriptedInput(&mic);
    in->ready = Chunk;
    aud.setInput(in);
    // The input's period: it signals again as soon as the loop turns.
    QTimer period;
    period.setInterval(0);
    QObject::connect(&period, &QTimer::timeout, &mic, [&] { emit mic.readyRead(); });
    period.start();
    QTRY_VERIFY_WITH_TIMEOUT(ipv.textLog().lineCount() >= 2000, 60000);   // the views are full of audio

    // The delay is measured in bytes of audio taken from the microphone, not in wall time, so a
    // slow machine doesn't fail the test.
    qint64 askedAt = mic.delivered;
    qint64 servedAt = -1;
    QObject::connect(&ipv.displayBox(), &QCheckBox::toggled, [&] { servedAt = mic.delivered; });
    QElapsedTimer clock;
    clock.start();
    // Queued so that the click waits its turn in the event loop. Called directly it would be
    // served on the spot and say nothing about whether the audio lets the loop run.
    QMetaObject::invokeMethod(&ipv.displayBox(), [&] { ipv.displayBox().click(); }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(servedAt >= 0, 60000);
    qInfo("click served after %lld ms, %lld frames of audio", qint64(clock.elapsed()),
          (servedAt - askedAt) / 320);
    QVERIFY(!ipv.displayBox().isChecked());
    // Audio was still left when the click was served, so it didn't get through merely because the
    // input had run dry.
    QVERIFY(mic.delivered < mic.total);
    QVERIFY2((servedAt - askedAt) / 320 <= FramesPerSecond, "more than a second of audio read before the click");
    // Display off: the view stays as it was while the audio goes on.
    const int shown = ipv.textLog().lineCount();
    const qint64 from = mic.delivered;
    // Twenty chunks are 25,600 bytes, 80 frames or 1.6 seconds of audio, during which the line
    // count must stand still.
    QTRY_VERIFY_WITH_TIMEOUT(mic.delivered > from + 20 * Chunk, 60000);
    QCOMPARE(ipv.textLog().lineCount(), shown);
    period.stop();
    // Takes the input off while mic is still alive: mic is a local declared after live, so it is
    // destroyed before the engine that reads from it.
    aud.setInput(nullptr);
}

// One record per turn of a running loop for a second, as received
// datagrams come: the view takes them in blocks, at most one model change
// and about one repaint per flush interval; every line arrives, newest on
// top, and "Сброс" amid pending lines empties the view.
void TestTermTrace::shownViewFlushRate()
{
    const int RunMs = 1000;
    const int ResetAt = 100;   // records fed when "Сброс" is pressed
    WTraceNet v(nullptr, nullptr);
    v.resize(800, 600);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.channelBox(0)->setChecked(true);
    v.displayBox().setChecked(true);
    v.startButton().setChecked(true);
    QCoreApplication::processEvents();
    CTraceList &view = v.textLog();
    QAbstractItemModel *model = view.model();
    int changes = 0;
    // These two signals share one signature and fit in one list; modelReset takes no row arguments
    // and needs its own connection.
    for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, sig, this, [&] { ++changes; });
    connect(model, &QAbstractItemModel::modelReset, this, [&] { ++changes; });
    TPaintCount painted;
    view.viewport()->installEventFilter(&painted);

    int fed = 0;
    bool pendingAtReset = false;
    QEventLoop loop;
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    feed.setInterval(1);
    connect(&feed, &QTimer::timeout, this, [&] {
        v.setTrc(0, nthRecord(fed++));
        if (fed == ResetAt) {
            // Looked at in the same timer call that posted record 99, before the loop can turn, so
            // that line must still be pending. This proves that the reset really meets pending
            // lines and not an already flushed log.
            pendingAtReset = view.lineCount() > model->rowCount();
            v.resetButton().click();
        }
    });
    feed.start();
    QTimer::singleShot(RunMs, &loop, &QEventLoop::quit);
    loop.exec();
    feed.stop();
    QVERIFY(pendingAtReset);
    QVERIFY(fed > 2 * ResetAt);
    // The reset's model change, then at most one block per flush interval.
    const int bound = 1 + RunMs / CTraceList::FlushMs + 1;
    qInfo("%d records, %d model changes, %d repaints in %d ms", fed, changes, painted.paints, RunMs);
    QVERIFY2(changes <= bound, qPrintable(QStringLiteral("%1 model changes").arg(changes)));
    QVERIFY2(painted.paints <= bound + 2, qPrintable(QStringLiteral("%1 repaints").arg(painted.paints)));
    // The last lines may still be pending when the feed stops, so the loop keeps turning until
    // they are flushed. Records 0 to 99 went with the reset, leaving fed - 100 rows.
    QTRY_COMPARE(model->rowCount(), fed - ResetAt);
    QStringList expected;
    for (int i = fed - 1; i >= ResetAt; --i)
        expected << WTraceView::format(nthRecord(i));
    QCOMPARE(lines(v), expected);
}

void TestTermTrace::steadyStreamShownWithinAnInterval_data()
{
    QTest::addColumn<int>("periodMs");
    QTest::newRow("every ms") << 1;
    QTest::newRow("every 10 ms") << 10;
    QTest::newRow("just under the interval") << CTraceList::FlushMs - 1;
}

// Lines coming steadily faster than the flush interval, on a clock of the
// test's own; the flush timer fires when it says it will: every line is
// shown at most one interval after it came, newest on top. A timer started
// again by each line would never fire.
void TestTermTrace::steadyStreamShownWithinAnInterval()
{
    QFETCH(int, periodMs);
    const int Intervals = 5;
    // Enough lines to span five intervals. With FlushMs at 50 and a line every 10 ms, that would
    // be 250 / 10 + 1 = 26 lines.
    const int Lines = Intervals * CTraceList::FlushMs / periodMs + 1;
    WTraceNet v(nullptr, nullptr);
    v.channelBox(0)->setChecked(true);
    v.displayBox().setChecked(true);
    v.startButton().setChecked(true);
    CTraceList &view = v.textLog();
    qint64 now = 1000;
    view.setClock([&] { return now; });
    QAbstractItemModel *model = view.model();
    QVector<qint64> postedAt;
    qint64 fireAt = -1;   // when the flush timer fires, as it last said
    int firings = 0;
    // Acts as the event loop by hand: each pass moves the clock to the next line or the next
    // firing, whichever is earlier, and ends when no lines are left and no flush is due. No Qt
    // events are processed here, so flushes come through flushDue() alone.
    while (postedAt.size() < Lines || fireAt >= 0) {
        const qint64 nextLine = postedAt.size() < Lines ? 1000 + postedAt.size() * periodMs : -1;
        // On a tie the timer goes first: if a line and the flush both fall at 1050, the flush
        // shows the earlier lines before the new one is posted.
        if (fireAt >= 0 && (nextLine < 0 || fireAt <= nextLine)) {
            now = fireAt;
            const int before = model->rowCount();
            view.flushDue();
            // Lines are flushed in the order they came and none are removed, so the row counts
            // before and after the flush are also the range of posted lines it has just shown. The
            // newest being on top doesn't matter, as only counts are used.
            for (int i = before; i < model->rowCount(); ++i)
                QVERIFY2(now - postedAt.at(i) <= CTraceList::FlushMs,
                         qPrintable(QStringLiteral("line %1 shown %2 ms after it came")
                                        .arg(i).arg(now - postedAt.at(i))));
            // Stops a timer that keeps asking to fire without showing anything, which would
            // otherwise keep this loop going forever.
            QVERIFY2(++firings <= 2 * Lines, "the flush timer fires without end");
        } else {
            now = nextLine;
            v.setTrc(0, nthRecord(postedAt.size()));
            postedAt.append(now);
            // None of the lines shown so far waited too long.
            QVERIFY2(view.flushDueAt() >= 0, "lines pending without a flush timer");
            // As many lines as there are rows have been shown, so this index is that of the oldest
            // pending line, the one that has waited longest. If it is due in time, so are the
            // later ones.
            const int oldest = model->rowCount();
            QVERIFY2(view.flushDueAt() - postedAt.at(oldest) <= CTraceList::FlushMs,
                     qPrintable(QStringLiteral("line %1 due %2 ms after it came")
                                    .arg(oldest).arg(view.flushDueAt() - postedAt.at(oldest))));
        }
        fireAt = view.flushDueAt();
    }
    QCOMPARE(model->rowCount(), Lines);
    QStringList expected;
    for (int i = Lines - 1; i >= 0; --i)
        expected << WTraceView::format(nthRecord(i));
    QCOMPARE(lines(v), expected);
}

// "Сброс" between a line and its flush: the flush finds nothing to show.
void TestTermTrace::resetDropsPendingLines()
{
    WTraceRad v(nullptr, nullptr);
    v.channelBox(1)->setChecked(true);
    v.displayBox().setChecked(true);
    v.startButton().setChecked(true);
    v.setTrc(1, nthRecord(1));
    v.textLog().flush();
    v.setTrc(1, nthRecord(2));
    v.setTrc(1, nthRecord(3));
    // One line is already in the model and two are pending; the reset has to drop both kinds.
    QCOMPARE(v.textLog().lineCount(), 3);
    v.resetButton().click();
    v.textLog().flush();   // as the flush timer would
    QCOMPARE(v.textLog().lineCount(), 0);
    QCOMPARE(v.textLog().model()->rowCount(), 0);
    // The log must still take lines after a reset, and the flush must bring up this one alone,
    // without records 2 and 3.
    v.setTrc(1, nthRecord(4));
    v.textLog().flush();
    QCOMPARE(lines(v), QStringList{WTraceView::format(nthRecord(4))});
}

// The file's open line, Cyrillic and longer in bytes, then a trace line
// that is shorter in bytes but wider on screen: the rows are as wide as the
// wider line, whose end the horizontal scroll bar reaches.
void TestTermTrace::widestLineReachable()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Документы/Трассировка радиоканалов диспетчера"));
    QVERIFY(QDir().mkpath(folder));
    TScriptedDialogs dialogs;
    const QString path = folder + QStringLiteral("/журнал.log");
    dialogs.fileNames = QStringList{path};
    WTraceNet v(nullptr, nullptr);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.channelBox(0)->setChecked(true);
    v.displayBox().setChecked(true);
    v.saveBox().setChecked(true);
    v.startButton().setChecked(true);
    QVERIFY(v.fileOpen());
    CTraceList &view = v.textLog();
    const QString opened = lines(v).value(0);
    QVERIFY(opened.contains(QStringLiteral("открыт.")));
    // Each traced byte takes six characters, "0x0A, ", after a 19-character head, so this length
    // keeps the trace line at least five bytes shorter than the open line. With 300 bytes there,
    // 300 / 6 - 4 = 46 bytes give 19 + 276 = 295. Cyrillic letters take two bytes each in UTF-8,
    // so the trace line still has more characters and is wider.
    const QByteArray rec = record(1, 2, 3, 4, 0, QByteArray(opened.toUtf8().size() / 6 - 4, '\x0a'));
    const QString trace = WTraceView::format(rec);
    const QFontMetrics fm(view.font());
    QVERIFY(opened.toUtf8().size() > trace.toUtf8().size());
    QVERIFY(fm.horizontalAdvance(trace) > fm.horizontalAdvance(opened));
    v.setTrc(0, rec);
    view.flush();
    QCoreApplication::processEvents();
    QScrollBar *bar = view.horizontalScrollBar();
    // The text starts after the item's margin.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const int end = margin + 1 + fm.horizontalAdvance(trace);
    // Scrolled fully right, the view shows content up to the bar's maximum plus its own width; the
    // end of the text must lie within that.
    QVERIFY2(bar->maximum() + view.viewport()->width() >= end,
             qPrintable(QStringLiteral("%1 + %2 < %3").arg(bar->maximum()).arg(view.viewport()->width()).arg(end)));
    v.startButton().setChecked(false);
}

// The rightmost column of the top row that is not the background.
int inkEnd(const QImage &img, int rowHeight)
{
    // The bottom right pixel stands for the background, so the view must have no line down there;
    // the caller shows a single one, in the top row.
    const QRgb base = img.pixel(img.width() - 1, img.height() - 1);
    int end = -1;
    // Each row of pixels is searched only to the right of the best column so far, since nothing
    // further left can change the result. A blank top row gives -1.
    for (int y = 0; y < rowHeight; ++y)
        for (int x = end + 1; x < img.width(); ++x)
            if (img.pixel(x, y) != base)
                end = x;
    return end;
}

// A line far wider than the view is drawn as far as the view's right edge,
// at the start and scrolled halfway: only what is out of sight is left out.
void TestTermTrace::longLineDrawnToTheEdge()
{
    WTraceNet v(nullptr, nullptr);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.channelBox(0)->setChecked(true);
    v.displayBox().setChecked(true);
    // 172 bytes make a line of 19 + 172 * 6 = 1051 characters, far more than the view's width can
    // show.
    v.setTrc(0, record(1, 2, 3, 4, 0, QByteArray(172, '\x88')));
    CTraceList &view = v.textLog();
    view.flush();
    QCoreApplication::processEvents();
    const int rowHeight = view.visualRect(view.model()->index(0, 0)).height();
    // Allows for two byte groups, since the edge may fall on a gap or a comma, or on a group that
    // is cut off there.
    const int slack = 2 * QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("0x88, "));
    QScrollBar *bar = view.horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // At both positions the line runs on past the right edge, so ink must reach it. At the bar's
    // maximum the line itself ends, and the check would say nothing.
    for (int at : {0, bar->maximum() / 2}) {
        bar->setValue(at);
        QCoreApplication::processEvents();
        const QImage img = view.viewport()->grab().toImage();
        const int end = inkEnd(img, rowHeight);
        QVERIFY2(end >= img.width() - slack,
                 qPrintable(QStringLiteral("scrolled %1: drawn to %2 of %3").arg(at).arg(end).arg(img.width())));
    }
}

QTEST_MAIN(TestTermTrace)
#include "tst_termtrace.moc"
