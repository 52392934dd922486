// The controller trace window: lines, mask protocol, display, text and PCAP
// files, and the trace of a simulated controller through the main window.
#include <QtTest>

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>

#include "ui/CTraceList.h"
#include "app/TK526.h"
#include "controller/diagnostics/TDevTraceRec.h"
#include "controller/diagnostics/WTrace.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "link/TFifo.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TScriptedDialogs.h"
#include "tests/support/TSimController.h"
#include "tests/support/TSimTrace.h"
#include "tests/support/TSimUsb.h"

namespace {
// The size given to the trace FIFOs. The largest batch fed without a drain, 100 records of 12
// bytes in newestLinesKept(), fits easily.
const quint32 FifoBytes = 65536;
const int Generous = 10000;

// Seconds since midnight, the form in which a record carries its time: 9:05:03 is 32400 + 300 + 3
// = 32703.
quint32 secondsOf(int h, int m, int s) { return quint32(h * 3600 + m * 60 + s); }

// A record as the link puts it into the trace FIFO.
QByteArray record(quint32 sec, quint32 usec, quint16 ch, const QByteArray &data)
{
    // The head takes 10 bytes: seconds at 0, microseconds at 4, channel at 8, all in the byte
    // order of the host. There is no length field, so the data length is the record size minus 10.
    QByteArray r(10, '\0');
    std::memcpy(r.data(), &sec, 4);
    std::memcpy(r.data() + 4, &usec, 4);
    std::memcpy(r.data() + 8, &ch, 2);
    return r + data;
}

// Copies the value as it lies in memory, so the result is little-endian only on a little-endian
// host.
QByteArray le32(quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }

// The capture the window must write for these records, built by hand.
QByteArray pcapOf(const QList<QByteArray> &records)
{
    // The 24-byte PCAP head in little-endian order: magic number, version 2.4, zone 0, accuracy 0,
    // a packet limit of 65536 and link type 1, Ethernet.
    QByteArray out = QByteArray::fromHex("D4C3B2A102000400") + le32(0) + le32(0) + le32(65536) + le32(1);
    for (const QByteArray &r : records) {
        const quint32 n = quint32(r.size() - 10);
        // The first 8 bytes of a record already have the layout of a PCAP time stamp and are taken
        // over unchanged. The channel is dropped, and both lengths are equal because packets are
        // stored whole.
        out += r.left(8) + le32(n) + le32(n) + r.mid(10);
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so an empty result does not prove that the file
    // exists; tests that depend on this ask QFile::exists().
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList viewLines(const WTrace &w)
{
    // Splitting an empty text still yields one empty string, so the tail is removed to make an
    // empty view an empty list. Lines come as shown, newest first.
    QStringList l = w.view->toPlainText().split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// A trace window on its own FIFO, its link up, its signals in one log.
struct Rig
{
    // The window has no parent and is deleted by the destructor. The destructor body runs before
    // the members go, so the FIFO and the log are still alive if the window uses them while it is
    // being destroyed.
    Rig() : fifo(FifoBytes), w(new WTrace(nullptr, &fifo))
    {
        QObject::connect(w, &WTrace::setChs, [this](uchar m) { log << QStringLiteral("chs %1").arg(m); });
        QObject::connect(w, &WTrace::runTrc, [this](bool on) { log << QStringLiteral("run %1").arg(on); });
        QObject::connect(w->fileBox, &QCheckBox::toggled,
                         [this](bool on) { log << QStringLiteral("file %1").arg(on); });
        // A link report enables the start button but also runs the stop steps, which emit signals.
        // The log is cleared afterwards so that each test starts from an empty one.
        w->setRdy(true);
        log.clear();
    }
    ~Rig() { delete w; }

    // The FIFO's signal makes the window drain it within this call, so view and log can be checked
    // on the next line. A test that needs records to pile up blocks the FIFO's signals first.
    void feed(const QByteArray &r) { fifo.Put(r.constData(), quint16(r.size())); }
    void check(int ch, bool on = true) { w->channelBox[ch]->setChecked(on); }
    // Every channel, the file of the scripted dialog, then "Старт".
    void startAll(bool display, bool file)
    {
        // The boxes are set before the start because a stopped window does not send its mask; the
        // click then sends the complete mask once. With file set, a scripted dialog must already
        // hold a file name.
        for (int ch = 0; ch < 4; ++ch)
            check(ch);
        w->displayBox->setChecked(display);
        w->fileBox->setChecked(file);
        w->btnRun->click();
    }

    TFifo fifo;
    WTrace *w;
    QStringList log;
};
}

class TestTrace : public QObject, TMainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }

    void line_data();
    void line();
    void shortAndForeignRecordsDropped();
    void form();
    void maskWhileStopped();
    void startWithoutChannel();
    void lastChannelOffWhileRunning();
    void stopOrder();
    void linkReports_data();
    void linkReports();
    void leftoverAfterStart();
    void recordsWhileStoppedDropped();
    void display();
    void files_data();
    void files();
    void textFile();
    void pcapFile();
    void pcapTools();
    void closingStops();
    void throughTheMainWindow();
    void shutDownWhileRunning();
    void newestLinesKept();
    void reportsWhileAskingForTheFile_data();
    void reportsWhileAskingForTheFile();
};

void TestTrace::line_data()
{
    QTest::addColumn<quint32>("sec");
    QTest::addColumn<quint32>("usec");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("line");

    // Microseconds are shown as milliseconds: 7000 gives 007. Each data byte is followed by a
    // comma and a space, the last one too.
    QTest::newRow("LAN Rx") << secondsOf(9, 5, 3) << 7000u << 2 << QByteArray::fromHex("450A")
                            << "09:05:03:007; LAN Rx=>0x45, 0x0A, ";
    // The milliseconds are cut, not rounded: 5999 gives 005. A record without data ends right
    // after the arrow.
    QTest::newRow("no data") << secondsOf(12, 34, 56) << 5999u << 1 << QByteArray() << "12:34:56:005; Radio Tx=>";
    QTest::newRow("Radio Rx") << 3u << 0u << 0 << QByteArray::fromHex("FF") << "00:00:03:000; Radio Rx=>0xFF, ";
    QTest::newRow("last of the day") << secondsOf(23, 59, 59) << 999000u << 3 << QByteArray::fromHex("00ab")
                                     << "23:59:59:999; LAN Tx=>0x00, 0xAB, ";
}

void TestTrace::line()
{
    QFETCH(quint32, sec);
    QFETCH(quint32, usec);
    QFETCH(int, ch);
    QFETCH(QByteArray, data);
    QFETCH(QString, line);
    const QByteArray r = record(sec, usec, quint16(ch), data);
    TDevTraceRec rec;
    // The record is parsed directly first, so a wrong text can be told from a fault in the way
    // through FIFO and window that is checked below.
    QVERIFY(TDevTraceRec::parse(reinterpret_cast<const quint8 *>(r.constData()), r.size(), &rec));
    QCOMPARE(rec.line(), line);
    // And as the window shows it.
    Rig rig;
    rig.check(ch);
    rig.w->displayBox->setChecked(true);
    // The start must come before the feed, since records that arrive while the trace is stopped
    // are dropped.
    rig.w->btnRun->click();
    rig.feed(r);
    QCOMPARE(viewLines(*rig.w), QStringList{line});
}

void TestTrace::shortAndForeignRecordsDropped()
{
    Rig rig;
    rig.startAll(true, false);
    // One byte short of the 10-byte head. Channels run from 0 to 3, so 4 is the first foreign one
    // and 0xFFFF the largest the field can hold.
    rig.feed(record(1, 0, 0, QByteArray()).left(9));      // shorter than the head
    rig.feed(record(1, 0, 4, QByteArray::fromHex("01")));  // channel 4
    rig.feed(record(1, 0, 0xFFFF, QByteArray()));
    QCOMPARE(rig.w->view->toPlainText(), QString());
    // A record longer than the buffer is cut to it by the FIFO.
    rig.feed(record(2, 0, 0, QByteArray(2000, '\x11')));
    const QStringList lines = viewLines(*rig.w);
    QCOMPARE(lines.size(), 1);
    // The head takes 10 bytes of the buffer, so this many data bytes remain out of the 2000 that
    // were fed.
    QCOMPARE(lines[0].count(QStringLiteral("0x11, ")), WTrace::BufSize - 10);
}

void TestTrace::form()
{
    Rig rig;
    WTrace *w = rig.w;
    QCOMPARE(w->size(), QSize(415, 385));
    QCOMPARE(w->minimumSize(), QSize(415, 385));
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!w->windowIcon().isNull());
    const QStringList boxes{"Радио (RX)", "Радио (TX)", "LAN (RX)", "LAN (TX)"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(w->channelBox[i]->text(), boxes[i]);
        QVERIFY(!w->channelBox[i]->isChecked());
    }
    QCOMPARE(w->fileBox->text(), QStringLiteral("Файл"));
    QCOMPARE(w->displayBox->text(), QStringLiteral("Дисплей"));
    QCOMPARE(w->btnRun->text(), QStringLiteral("Старт"));
    QVERIFY(w->btnRun->isCheckable());
    QCOMPARE(w->btnReset->text(), QStringLiteral("Сброс"));
    QCOMPARE(w->btnQuit->text(), QStringLiteral("Закрыть"));
    for (QPushButton *b : {w->btnRun, w->btnReset, w->btnQuit})
        QCOMPARE(b->size(), QSize(75, 23));
    // Built with the link down: "Старт" waits for it.
    TFifo fifo(FifoBytes);
    // Unlike the window in the rig, this one never gets a link report, so it shows the state right
    // after construction.
    WTrace fresh(nullptr, &fifo);
    QVERIFY(!fresh.btnRun->isEnabled());
    QVERIFY(!fifo.IsRun());
}

void TestTrace::maskWhileStopped()
{
    Rig rig;
    // Box n stands for bit n: boxes 0 and 2 give 1 + 4 = 5, and box 3 leaves nothing behind once
    // it is unchecked. None of these clicks is signalled while the trace is stopped.
    rig.check(0);
    rig.check(2);
    rig.check(3);
    rig.check(3, false);
    QCOMPARE(rig.log, QStringList());
    QCOMPARE(rig.w->mask(), uchar(5));
    rig.w->btnRun->click();
    // The mask goes out before the run signal. From then on each box change is sent at once: box 1
    // turns 5 into 7.
    QCOMPARE(rig.log, (QStringList{"chs 5", "run 1"}));
    QCOMPARE(rig.w->btnRun->text(), QStringLiteral("Стоп"));
    QVERIFY(rig.fifo.IsRun());
    rig.check(1);
    QCOMPARE(rig.log.last(), QStringLiteral("chs 7"));
}

void TestTrace::startWithoutChannel()
{
    Rig rig;
    rig.w->btnRun->click();
    // Starting with an empty mask is allowed. The trace runs, but the channel filter then drops
    // the record fed below.
    QCOMPARE(rig.log, (QStringList{"chs 0", "run 1"}));
    rig.w->displayBox->setChecked(true);
    rig.feed(record(1, 0, 0, QByteArray::fromHex("01")));
    QCOMPARE(rig.w->view->toPlainText(), QString());   // nothing traced
}

void TestTrace::lastChannelOffWhileRunning()
{
    Rig rig;
    rig.check(1);
    rig.w->btnRun->click();
    rig.log.clear();
    // An empty mask does not stop the trace: only the mask is sent, and the button stays pressed.
    rig.check(1, false);
    QCOMPARE(rig.log, QStringList{"chs 0"});
    QVERIFY(rig.w->btnRun->isChecked());
    QCOMPARE(rig.w->btnRun->text(), QStringLiteral("Стоп"));
}

void TestTrace::stopOrder()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    dialogs.fileNames = QStringList{dir.filePath("t.txt")};
    Rig rig;
    rig.check(0);
    rig.w->btnRun->click();
    rig.w->fileBox->setChecked(true);
    QVERIFY(rig.w->outputFile().isOpen());
    rig.log.clear();
    rig.w->btnRun->click();
    // The order of a stop: first the controller is told to send nothing, then the file is closed,
    // and the run signal comes last.
    QCOMPARE(rig.log, (QStringList{"chs 0", "file 0", "run 0"}));
    QCOMPARE(rig.w->btnRun->text(), QStringLiteral("Старт"));
    QVERIFY(!rig.w->outputFile().isOpen());
    QVERIFY(!rig.fifo.IsRun());
}

void TestTrace::linkReports_data()
{
    QTest::addColumn<bool>("up");
    QTest::newRow("link up") << true;
    QTest::newRow("link down") << false;
}

void TestTrace::linkReports()
{
    QFETCH(bool, up);
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    dialogs.fileNames = QStringList{dir.filePath("t.pcap")};
    Rig rig;
    rig.check(2);
    rig.w->btnRun->click();
    rig.w->fileBox->setChecked(true);
    rig.log.clear();
    // The trace is running with a file open at this point, so the report has something to stop;
    // both values of up must give the same steps.
    rig.w->setRdy(up);
    // Any report stops the trace and closes the file.
    QCOMPARE(rig.log.mid(0, 3), (QStringList{"chs 0", "file 0", "run 0"}));
    QVERIFY(!rig.w->btnRun->isChecked());
    QCOMPARE(rig.w->btnRun->text(), QStringLiteral("Старт"));
    QVERIFY(!rig.w->outputFile().isOpen());
    QVERIFY(!rig.fifo.IsRun());
    QCOMPARE(rig.w->btnRun->isEnabled(), up);
    // Link down again while stopped: the stop steps run once more.
    rig.log.clear();
    rig.w->setRdy(false);
    // The file entry is missing this time because the box is already unchecked, and toggled fires
    // only on a change.
    QCOMPARE(rig.log, (QStringList{"chs 0", "run 0"}));
    QVERIFY(!rig.w->btnRun->isEnabled());
    rig.w->setRdy(true);
    QVERIFY(rig.w->btnRun->isEnabled());
}

void TestTrace::leftoverAfterStart()
{
    Rig rig;
    rig.check(0);
    rig.w->displayBox->setChecked(true);
    rig.w->btnRun->click();
    // Queued, but the window is stopped before it drains the FIFO.
    rig.fifo.blockSignals(true);
    rig.feed(record(1, 0, 0, QByteArray::fromHex("AA")));
    rig.fifo.blockSignals(false);
    rig.w->btnRun->click();
    QCOMPARE(rig.w->view->toPlainText(), QString());
    rig.w->btnRun->click();
    // Starting again does not empty the FIFO. The signal for this record makes the window drain
    // both, so the leftover is shown as well, below the newer line.
    rig.feed(record(2, 0, 0, QByteArray::fromHex("BB")));
    QCOMPARE(viewLines(*rig.w),
             (QStringList{"00:00:02:000; Radio Rx=>0xBB, ", "00:00:01:000; Radio Rx=>0xAA, "}));
}

void TestTrace::recordsWhileStoppedDropped()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    dialogs.fileNames = QStringList{dir.filePath("t.txt")};
    Rig rig;
    rig.check(0);
    rig.w->displayBox->setChecked(true);
    rig.w->fileBox->setChecked(true);   // a file opened while stopped
    // Run() is called on the FIFO directly so that it accepts records while the window counts as
    // stopped; otherwise the drop could not be laid to the window.
    rig.fifo.Run(true);                 // the FIFO runs, "Старт" is released
    rig.feed(record(1, 0, 0, QByteArray::fromHex("AA")));
    // The window still empties the FIFO while stopped, so nothing is left over to appear at the
    // next start.
    QCOMPARE(rig.fifo.usedWords(), 0u);  // popped and dropped
    QCOMPARE(rig.w->view->toPlainText(), QString());
    rig.w->fileBox->setChecked(false);
    QCOMPARE(readAll(dir.filePath("t.txt")), QByteArray());
}

void TestTrace::display()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath("d.txt");
    dialogs.fileNames = QStringList{path};
    Rig rig;
    rig.check(1);
    rig.check(3);
    rig.w->displayBox->setChecked(true);
    rig.w->btnRun->click();
    rig.feed(record(1, 0, 1, QByteArray::fromHex("01")));
    rig.feed(record(2, 0, 3, QByteArray::fromHex("02")));
    rig.feed(record(3, 0, 2, QByteArray::fromHex("03")));   // channel not chosen
    QCOMPARE(viewLines(*rig.w), (QStringList{"00:00:02:000; LAN Tx=>0x02, ", "00:00:01:000; Radio Tx=>0x01, "}));
    QVERIFY(!rig.w->view->model()->index(0, 0).data(Qt::FontRole).isValid());   // plain, not bold
    // Display off, file open: the view stays, the file grows.
    rig.w->fileBox->setChecked(true);
    rig.w->displayBox->setChecked(false);
    const QString before = rig.w->view->toPlainText();
    rig.feed(record(4, 0, 1, QByteArray::fromHex("04")));
    QCOMPARE(rig.w->view->toPlainText(), before);
    // "Сброс" empties the view only.
    rig.w->btnReset->click();
    QCOMPARE(rig.w->view->toPlainText(), QString());
    QVERIFY(rig.w->btnRun->isChecked());
    // Boxes 1 and 3 give 2 + 8 = 10. The reset touches neither the mask nor the run state nor the
    // file.
    QCOMPARE(rig.w->mask(), uchar(10));
    QVERIFY(rig.w->outputFile().isOpen());
    rig.feed(record(5, 0, 3, QByteArray::fromHex("05")));
    rig.w->fileBox->setChecked(false);
    // The file keeps the order of arrival with a line end after each line, while the view puts the
    // newest line on top. The record fed with the display off is in the file all the same.
    QCOMPARE(readAll(path), QByteArray("00:00:04:000; Radio Tx=>0x04, \n00:00:05:000; LAN Tx=>0x05, \n"));
}

void TestTrace::files_data()
{
    QTest::addColumn<QString>("name");     // empty: dialog cancelled
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("existing");

    // The kind follows from the name, and upper case is accepted.
    QTest::newRow("a.TXT") << "a.TXT" << int(TTraceFile::Text) << false;
    QTest::newRow("b.PCAP") << "b.PCAP" << int(TTraceFile::Pcap) << false;
    // The whole path is searched and .txt wins over .pcap: the directory name alone turns this
    // into a text file.
    QTest::newRow("directory with .txt") << "x.txt.d/c.pcap" << int(TTraceFile::Text) << false;
    QTest::newRow("d.log") << "d.log" << int(TTraceFile::None) << false;
    QTest::newRow("cancelled") << QString() << int(TTraceFile::None) << false;
    QTest::newRow("existing PCAP replaced") << "old.pcap" << int(TTraceFile::Pcap) << true;
}

void TestTrace::files()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    // Needed by the row whose file lies in this directory. The file listing further down does not
    // count it, since it asks for plain files only.
    QVERIFY(QDir(dir.path()).mkdir("x.txt.d"));
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    if (existing) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // These 100 bytes must be gone afterwards: the final compare expects nothing but the
        // 24-byte head, so the file has to be truncated on opening.
        old.write(QByteArray(100, 'x'));
    }
    TScriptedDialogs dialogs;
    dialogs.fileNames = QStringList{path};
    Rig rig;
    rig.w->setWindowTitle(QStringLiteral("Трасса"));
    rig.w->fileBox->setChecked(true);
    // One box is the save dialog. A second one, the warning, follows only if a name was given but
    // no kind matches it; cancelling stays silent.
    QCOMPARE(dialogs.boxes.size(), name.isEmpty() || kind != TTraceFile::None ? 1 : 2);
    const TScriptedDialogs::Box ask = dialogs.boxes.at(0);
    QCOMPARE(ask.kind, QStringLiteral("save"));
    QCOMPARE(ask.title, QStringLiteral("Сохранить файл трассировки как"));
    QCOMPARE(ask.buttons, (QStringList{QString(), "PCAP файл (*.pcap);;текстовый файл (*.txt)"}));
    // The box stays checked even if no file was opened, so its state alone does not tell whether
    // anything is being written.
    QVERIFY(rig.w->fileBox->isChecked());
    QCOMPARE(rig.w->outputFile().isOpen(), kind != TTraceFile::None);
    if (kind == TTraceFile::None) {
        if (!name.isEmpty()) {
            QCOMPARE(dialogs.boxes.at(1).kind, QStringLiteral("warning"));
            QCOMPARE(dialogs.boxes.at(1).title, QStringLiteral("Трасса"));
            QCOMPARE(dialogs.boxes.at(1).text, QStringLiteral("Файл ") + path + QStringLiteral(" не удалось открыть."));
            QVERIFY(!QFile::exists(path));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        rig.w->fileBox->setChecked(false);   // closes nothing
        return;
    }
    QCOMPARE(TTraceFile::kindOf(path), TTraceFile::Kind(kind));
    rig.w->fileBox->setChecked(false);
    const QByteArray bytes = readAll(path);
    // No record was fed: a PCAP file has its head from the moment it is opened, a text file stays
    // empty.
    QCOMPARE(bytes, kind == TTraceFile::Pcap ? pcapOf({}) : QByteArray());
}

void TestTrace::textFile()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath("trace.txt");
    dialogs.fileNames = QStringList{path};
    Rig rig;
    rig.startAll(true, true);
    // The 50 records cover all four channels and data lengths from 0 to 6, with i milliseconds in
    // the time stamp, so no two lines are alike.
    for (int i = 0; i < 50; ++i)
        rig.feed(record(quint32(100 + i), quint32(i * 1000), quint16(i % 4), QByteArray(i % 7, char(i))));
    rig.w->btnRun->click();   // stops and closes the file
    QStringList lines = viewLines(*rig.w);
    // The view has the newest line first and the file the oldest, so one has to be turned round
    // before the two can be compared.
    std::reverse(lines.begin(), lines.end());
    QCOMPARE(readAll(path), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
}

void TestTrace::pcapFile()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath("trace.pcap");
    dialogs.fileNames = QStringList{path};
    Rig rig;
    rig.startAll(false, true);
    const QList<QByteArray> recs{record(secondsOf(9, 5, 3), 7000, 2, QByteArray::fromHex("450A")),
                                 record(secondsOf(9, 5, 4), 0, 0, QByteArray()),
                                 record(secondsOf(23, 59, 59), 999000, 1, QByteArray(60, '\x5A')),
                                 record(7, 1000, 3, QByteArray::fromHex("00FF"))};
    for (const QByteArray &r : recs) {
        rig.feed(r);
        // Each good record is followed by one that is too short. It must leave neither a packet
        // nor stray bytes, which would shift the rest of the file.
        rig.feed(record(1, 0, 0, QByteArray()).left(9));   // skipped
    }
    rig.w->fileBox->setChecked(false);
    const QByteArray bytes = readAll(path);
    QCOMPARE(bytes, pcapOf(recs));
    // Skips the file head (24), the first packet's head (16) and its two data bytes. What follows
    // is the head of the record without data: it is still written, with both lengths 0.
    QCOMPARE(bytes.mid(24 + 16 + 2, 16), le32(secondsOf(9, 5, 4)) + le32(0) + le32(0) + le32(0));
}

void TestTrace::pcapTools()
{
    const QString capinfos = QStandardPaths::findExecutable(QStringLiteral("capinfos"));
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    // The test needs two external programs and is skipped, not failed, where either is absent.
    if (capinfos.isEmpty() || tshark.isEmpty())
        QSKIP("capinfos or tshark is not installed (Debian package tshark)");
    QTemporaryDir dir;
    const QString path = dir.filePath("tools.pcap");
    TScriptedDialogs dialogs;
    dialogs.fileNames = QStringList{path};
    Rig rig;
    rig.check(0);
    rig.check(2);
    // The file is opened before the start here, the reverse of stopOrder(); both orders must work.
    rig.w->fileBox->setChecked(true);
    rig.w->btnRun->click();
    rig.feed(record(secondsOf(9, 5, 3), 7000, 2, QByteArray::fromHex("450A")));
    rig.feed(record(secondsOf(9, 5, 4), 250000, 0, QByteArray(60, '\x01')));
    rig.feed(record(secondsOf(9, 5, 5), 0, 0, QByteArray()));
    rig.w->btnRun->click();

    QProcess info;
    info.start(capinfos, {path});
    QVERIFY(info.waitForFinished(Generous));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QCOMPARE(info.exitCode(), 0);
    // Returns the text after the first colon of the first line that starts with the name, or an
    // empty string if there is none, so a field that is absent fails its compare.
    auto field = [&out](const char *name) {
        for (const QString &l : out.split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String(name)))
                return l.mid(l.indexOf(QLatin1Char(':')) + 1).trimmed();
        return QString();
    };
    QVERIFY2(field("File type").contains(QLatin1String("pcap")), qPrintable(out));
    QCOMPARE(field("File encapsulation"), QStringLiteral("Ethernet"));
    QVERIFY2(field("Packet size limit").contains(QLatin1String("65536")), qPrintable(out));
    QVERIFY2(field("File timestamp precision").startsWith(QLatin1String("microseconds")), qPrintable(out));
    QCOMPARE(field("Number of packets"), QStringLiteral("3"));

    QProcess fields;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    fields.setProcessEnvironment(env);
    fields.start(tshark, {"-r", path, "-T", "fields", "-e", "frame.time_epoch", "-e", "frame.len", "-e",
                          "frame.cap_len"});
    QVERIFY(fields.waitForFinished(Generous));
    QCOMPARE(fields.exitCode(), 0);
    const QStringList rows =
        QString::fromUtf8(fields.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The seconds of the day appear as epoch time: 9:05:03 is 32703, and 7000 microseconds give
    // .007. Captured and original length agree, and the empty packet is kept.
    QCOMPARE(rows, (QStringList{"32703.007000000\t2\t2", "32704.250000000\t60\t60", "32705.000000000\t0\t0"}));
}

void TestTrace::closingStops()
{
    // "Закрыть" and the window menu: setChs(0) before the window goes.
    for (bool byMenu : {false, true}) {
        // The FIFO is declared before the area, so it outlives the window placed in it.
        TFifo fifo(FifoBytes);
        QMdiArea area;
        auto *w = new WTrace(nullptr, &fifo);
        area.addSubWindow(w);
        QStringList log;
        connect(w, &WTrace::setChs, this, [&log](uchar m) { log << QStringLiteral("chs %1").arg(m); });
        // The close button only asks for closing; the test plays the owner and closes the window
        // itself. Closing through the menu skips this request, which the log check below relies
        // on.
        connect(w, &WTrace::reqClose, this, [&log, w](const QString &, bool saved) {
            log << QStringLiteral("close %1").arg(saved);
            w->close();
        });
        w->setRdy(true);
        w->channelBox[0]->setChecked(true);
        w->btnRun->click();
        QPointer<WTrace> guard(w);
        if (byMenu)
            w->close();
        else
            w->btnQuit->click();
        // The window is deleted through the event loop, so the test has to wait; the log is read
        // after that and shows the whole course.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(log.first(), QStringLiteral("chs 1"));
        QCOMPARE(log.at(1), QStringLiteral("chs 0"));
        QCOMPARE(log.contains(QStringLiteral("close 0")), !byMenu);
        QVERIFY(!fifo.IsRun());
    }
}

void TestTrace::throughTheMainWindow()
{
    resetState();
    openWindow();
    TScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath("e2e.pcap");
    dialogs.fileNames = QStringList{path};
    {
        TSimController ctl(TSimController::Personality::Nt);
        TSimTrace trace(ctl);
        trace.setIdleEmpty(true);
        TSimUsb::bus().plug(&ctl);
        linkIdle();
        // The link's pauses are replaced by nothing, so the test does not spend time in them.
        w->link()->setPause([](int) {});
        // A fixed clock makes the time stamps predictable: each record gets 9:05:03 and 7 ms, that
        // is 7000 microseconds.
        w->link()->setClock([] { return QTime(9, 5, 3, 7); });
        TDevFile img;
        devFileClear(img);
        TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(true);
        w->adoptDevImage(reinterpret_cast<const quint8 *>(&img));
        w->setLevel(5);
        w->link()->reqLink();
        QTRY_VERIFY_WITH_TIMEOUT(w->linkUp(), Generous);
        const QString title = QStringLiteral(" K-516NT - Монитор - Трассировка");
        w->winOpen(w->windowMap().value(title));
        QMdiSubWindow *sub = w->findWindow(title);
        auto *win = qobject_cast<WTrace *>(sub);
        QVERIFY(win);
        QTRY_VERIFY(win->btnRun->isEnabled());
        for (int ch = 0; ch < 4; ++ch)
            win->channelBox[ch]->setChecked(true);
        win->displayBox->setChecked(true);
        win->fileBox->setChecked(true);
        win->btnRun->click();
        // Records are queued only once the controller has seen the full mask 0x0F, so that all
        // four channels are selected by then.
        QTRY_VERIFY_WITH_TIMEOUT(trace.selects().contains(quint8(0x0F)), Generous);
        QList<QByteArray> want;
        for (quint16 ch = 0; ch < 4; ++ch) {
            // Channel n sends n + 1 bytes of value 0x10 + n, so length and content both identify
            // it: channel 3 gives four times 0x13.
            const QByteArray data = QByteArray(int(ch) + 1, char(0x10 + ch));
            trace.queueRecord(ch, data);
            want << record(secondsOf(9, 5, 3), 7000, ch, data);
        }
        QTRY_COMPARE_WITH_TIMEOUT(viewLines(*win).size(), 4, Generous);
        QCOMPARE(viewLines(*win).first(), QStringLiteral("09:05:03:007; LAN Tx=>0x13, 0x13, 0x13, 0x13, "));
        // The mask follows the boxes.
        win->channelBox[3]->setChecked(false);
        // Dropping channel 3 takes 8 from 0x0F and leaves 0x07. The simulated controller sees the
        // change with a delay, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(trace.selects().last() == 0x07, Generous);
        // Opening another window reports the link state: the trace stops.
        w->winOpen(w->windowMap().value(QStringLiteral(" K-516NT - Статистика - Общая")));
        QTRY_VERIFY_WITH_TIMEOUT(!win->btnRun->isChecked(), Generous);
        QVERIFY(!win->outputFile().isOpen());
        // The file was closed by the stop, so it is complete on disk and must hold exactly the
        // four records in the order they were queued.
        QCOMPARE(readAll(path), pcapOf(want));
        QTRY_VERIFY_WITH_TIMEOUT(trace.selects().last() == 0, Generous);
        // Running again, then "Закрыть": the controller is left with select 0.
        win->btnRun->click();
        QTRY_VERIFY_WITH_TIMEOUT(trace.selects().last() == 0x07, Generous);
        QPointer<WTrace> guard(win);
        win->btnQuit->click();
        QTRY_VERIFY(guard.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(trace.selects().last() == 0, Generous);
        ctl.release();
        // The link thread is stopped and waited for before the controller is unplugged and goes
        // out of scope, so it cannot use it any more.
        w->link()->stop();
        w->link()->wait();
        TSimUsb::bus().unplug(&ctl);
    }
    QCOMPARE(closeWindow(), QStringList());
}

void TestTrace::shutDownWhileRunning()
{
    resetState();
    openWindow();
    TDevFile img;
    devFileClear(img);
    TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(false);
    w->adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    w->setLevel(10);
    const QString title = QStringLiteral(" K-516LT - Монитор - Трассировка");
    w->winOpen(w->windowMap().value(title));
    auto *win = qobject_cast<WTrace *>(w->findWindow(title));
    QVERIFY(win);
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    dialogs.fileNames = QStringList{dir.filePath("s.txt")};
    // No controller is attached in this test, so the link report that enables the start button is
    // given by hand.
    win->setRdy(true);
    win->channelBox[1]->setChecked(true);
    win->fileBox->setChecked(true);
    win->btnRun->click();
    QStringList log;
    // Connected after the start, so the first entry can only come from the shutdown. value(0)
    // yields an empty string if nothing was logged, and the compare then fails without a crash.
    connect(win, &WTrace::setChs, this, [&log](uchar m) { log << QStringLiteral("chs %1").arg(m); });
    QCOMPARE(closeWindow(), QStringList());
    QCOMPARE(log.value(0), QStringLiteral("chs 0"));
    QVERIFY(QFile::exists(dir.filePath("s.txt")));
}

// 20,000 records of one channel into a shown window, in drains of a hundred:
// the newest 10,000 lines stay, newest on top; the file gets them all;
// "Сброс" still empties the view.
void TestTrace::newestLinesKept()
{
    const int Records = 20000;
    const int Kept = 10000;
    const int PerDrain = 100;
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath("all.txt");
    dialogs.fileNames = QStringList{path};
    Rig rig;
    rig.w->show();
    rig.check(2);
    rig.w->displayBox->setChecked(true);
    rig.w->fileBox->setChecked(true);
    rig.w->btnRun->click();
    // Builds the expected text of record i. Second and millisecond are taken from i, so each line
    // is unique: record 19999 shows 19 s and 999 ms.
    auto lineOf = [](int i) {
        TDevTraceRec rec;
        const QByteArray r = record(quint32(i / 1000), quint32(i % 1000) * 1000, 2, QByteArray::fromHex("0102"));
        TDevTraceRec::parse(reinterpret_cast<const quint8 *>(r.constData()), r.size(), &rec);
        return rec.line();
    };
    for (int i = 0; i < Records; i += PerDrain) {
        // 99 records go in silently and the hundredth is fed with signals on, so the window drains
        // the hundred in one go.
        rig.fifo.blockSignals(true);
        for (int k = i; k < i + PerDrain - 1; ++k)
            rig.feed(record(quint32(k / 1000), quint32(k % 1000) * 1000, 2, QByteArray::fromHex("0102")));
        rig.fifo.blockSignals(false);
        const int last = i + PerDrain - 1;
        rig.feed(record(quint32(last / 1000), quint32(last % 1000) * 1000, 2, QByteArray::fromHex("0102")));
        // Lets the shown window handle its pending events between drains, as it would in real use.
        QCoreApplication::processEvents();
    }
    const QStringList shown = viewLines(*rig.w);
    QCOMPARE(shown.size(), Kept);
    QCOMPARE(rig.w->view->lineCount(), Kept);
    QCOMPARE(shown.first(), lineOf(Records - 1));
    // Of records 0 to 19999 the last 10000 stay, so the oldest one kept is number 10000 and number
    // 9999 must be gone.
    QCOMPARE(shown.last(), lineOf(Records - Kept));
    QVERIFY(!shown.contains(lineOf(Records - Kept - 1)));
    rig.w->btnReset->click();
    QCOMPARE(rig.w->view->toPlainText(), QString());
    rig.w->btnRun->click();   // stops and closes the file
    const QList<QByteArray> written = readAll(path).split('\n');
    QCOMPARE(written.size(), Records + 1);   // the last line end leaves an empty tail
    QCOMPARE(QString::fromLatin1(written.first()), lineOf(0));
    // The limit holds for the view only: the file has each record from 0 to 19999 in order of
    // arrival.
    QCOMPARE(QString::fromLatin1(written.at(Records - 1)), lineOf(Records - 1));
}

void TestTrace::reportsWhileAskingForTheFile_data()
{
    QTest::addColumn<bool>("running");   // "Старт" pressed before "Файл" is checked
    QTest::addColumn<int>("report");     // -1 none, 0 link down, 1 link up
    QTest::newRow("link down before the name") << false << 0;
    QTest::newRow("link up while the trace runs") << true << 1;
    QTest::newRow("no report, trace stopped") << false << -1;
    QTest::newRow("no report, trace running") << true << -1;
}

// The file dialog runs an event loop and the link reports its state meanwhile:
// a report that unchecked "Файл" leaves no file open after the dialog.
void TestTrace::reportsWhileAskingForTheFile()
{
    QFETCH(bool, running);
    QFETCH(int, report);
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    const QString path = dir.filePath("late.txt");
    Rig rig;
    dialogs.fileNames = QStringList{path};
    if (report >= 0)
        dialogs.fileActions = {[&] { rig.w->setRdy(report == 1); }};
    rig.check(0);
    rig.w->displayBox->setChecked(true);
    if (running)
        rig.w->btnRun->click();
    rig.w->fileBox->setChecked(true);
    // Either report, up or down, runs the stop steps and unchecks the file box; only without a
    // report may the file open.
    const bool opened = report < 0;
    QCOMPARE(rig.w->outputFile().isOpen(), opened);
    QCOMPARE(rig.w->fileBox->isChecked(), opened);
    if (!opened) {
        QVERIFY(!rig.w->btnRun->isChecked());
        // After a link down the start button is disabled, so the link is reported up again before
        // the trace is started below.
        rig.w->setRdy(true);
    }
    if (!rig.w->btnRun->isChecked())
        rig.w->btnRun->click();
    // The trace must work normally after the dialog in each case: the line always reaches the
    // view, and the file only if it was opened.
    rig.feed(record(7, 0, 0, QByteArray::fromHex("77")));
    rig.w->btnRun->click();
    QCOMPARE(viewLines(*rig.w).first(), QStringLiteral("00:00:07:000; Radio Rx=>0x77, "));
    if (opened)
        QCOMPARE(readAll(path), QByteArray("00:00:07:000; Radio Rx=>0x77, \n"));
    else
        QVERIFY(!QFile::exists(path));
    QVERIFY(!rig.w->outputFile().isOpen());
}

QTEST_MAIN(TestTrace)
#include "tst_trace.moc"
