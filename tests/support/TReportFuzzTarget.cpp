/*
 * Feeds the report and trace windows with replies built from fuzz input and checks what they show
 * against a separate decoding of the same bytes. The rig puts a simulated controller on a
 * simulated bus; its reply filter swaps chosen answers for input bytes and remembers them in
 * replies. The polls turn those answers into records in FIFOs, which the windows show, and the
 * check methods then compare pages and values. finish() removes the windows and compares the trace
 * file. The order of requests matters, since replies and step bytes come from one cursor.
 */
#include "TReportFuzzTarget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMap>
#include <QTime>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "TFuzzApp.h"
#include "TFuzzCursor.h"
#include "TScriptedDialogs.h"
#include "TSimController.h"
#include "TSimReports.h"
#include "TSimUsb.h"
#include "controller/diagnostics/TTraceFile.h"
#include "controller/diagnostics/WDevReportPort.h"
#include "controller/diagnostics/WTrace.h"
#include "controller/reports/WDevReportGeneral.h"
#include "controller/reports/WDevReportNet.h"
#include "controller/reports/WDevReportNetCh.h"
#include "link/ByteOrder.h"
#include "link/TDevFifoBank.h"
#include "link/TDevIdentity.h"
#include "link/TDevReportPoll.h"
#include "link/TDevTracePoll.h"
#include "link/TDevTransport.h"
#include "reports/TReportProbe.h"
#include "terminal/engine/TNetIpv4.h"
#include "ui/CTraceList.h"
#include "ui/TTraceLines.h"

namespace {

using Personality = TSimController::Personality;
using namespace TReportProbe;

const int Ports = 2;
const int NetChannels = 8;
const int ChannelBoxes = 4;
const int TraceChannels = 16;          // the poll's channel word; the window knows 4
const int PortDataMax = 516;           // the port report's largest body
const int NetChDataMax = 1000;         // the channel report's largest body
const quint16 TransferSize = 1536;     // the whole command buffer: the largest replies
const int LowLevel = 1, FullLevel = 10;
// A fixed clock makes the trace stamps predictable: expectTrace() writes them as 12:34:56:789 and
// as 45296 seconds and 789000 microseconds.
const QTime TraceClock(12, 34, 56, 789);

void check(bool ok, const char *what) { fuzzCheck(ok, "report fuzz", what); }

// Installs the fatal handler for the life of the object and puts the former one back in the
// destructor, so warnings outside run() are handled as before.
struct QtWarningsFatal
{
    QtMessageHandler previous = qInstallMessageHandler(fuzzWarningsFatal);
    ~QtWarningsFatal() { qInstallMessageHandler(previous); }
};

// Packs a command into one map key: Id 10 with Op 1 gives 2561. Op takes the low 8 bits, so two
// different commands do not collide.
int key(quint16 Id, quint8 Op) { return int(Id) << 8 | Op; }

// The report and trace commands whose replies come from the input.
bool fromInput(int k)
{
    static const int Keys[] = {key(0, 5), key(6, 2), key(1, 3), key(7, 2), key(4, 2), key(4, 4), key(9, 2), key(10, 1)};
    return std::find(std::begin(Keys), std::end(Keys), k) != std::end(Keys);
}

// Reference decoding of the wire data as the record stores it. A 32-bit
// value: -1 where the data end inside it; bytes past their end read 0.
qint64 wire32(const QByteArray &d, int at)
{
    // With 10 bytes, offset 4 is decoded, offset 8 gives -1 as just two of its bytes arrived, and
    // offset 12 gives 0. The 64-bit result keeps -1 apart from any unsigned 32-bit value, and
    // checkValue() skips it.
    if (d.size() >= at + 4)
        return getBe32(reinterpret_cast<const quint8 *>(d.constData()) + at);
    return d.size() <= at ? 0 : -1;
}

// The first word of a body: an odd last byte stays as received.
int wire16(const QByteArray &d)
{
    // A lone byte 03 counts as 3, not as the high half 0x0300.
    if (d.size() >= 2)
        return getBe16(reinterpret_cast<const quint8 *>(d.constData()));
    return d.isEmpty() ? 0 : quint8(d.at(0));
}

// Grid rows count from 1 (row 0 of an empty grid is never used).
void checkValue(const QWidget *page, int row, qint64 v, const char *what)
{
    if (v < 0 || text(page, row) == QString::number(v))
        return;
    std::fprintf(stderr, "shown %s, the record says %lld\n", qPrintable(text(page, row)), v);
    fuzzFail("report fuzz", what);
}

class Rig
{
public:
    // A callback of the link reaches identity, which is built after link, so nothing may drive the
    // link until the initialisers have run; run() connects later, through edition().
    explicit Rig(const QTemporaryDir &files)
        : dir(files), link({[](const QString &) {}, [](bool) {}, [this] { identity.check(); }, [] {}}), identity(link),
          reports(link, &bank, [this] { return identity.ident(); }), ownReports(ctl)
    {
        check(dir.isValid(), "no folder for the trace files");
        ctl.setTransferSize(TransferSize);
        ctl.setReplyFilter([this](const TSimCommand &c, const TSimReply &own) { return reply(c, own); });
        // The record just put, before its window drains it: never longer
        // than the buffer the window reads it into, which would cut it.
        const struct
        {
            int fifo;
            int count;
            int size;
        } limits[] = {{TDevFifoBank::General, 1, WDevReportGeneral::RecordSize},
                      {TDevFifoBank::Port0, Ports, WDevReportPort::RecordSize},
                      {TDevFifoBank::Net, 1, WDevReportNet::RecordSize},
                      {TDevFifoBank::NetCh0, NetChannels, WDevReportNetCh::RecordSize},
                      {TDevFifoBank::Trace, 1, WTrace::BufSize}};
        for (const auto &l : limits)
            for (int i = 0; i < l.count; ++i) {
                TFifo *f = bank.fifo(l.fifo + i);
                const int size = l.size;
                // Connected before a window exists: Qt calls slots in the order of connection, so
                // the fill is seen here ahead of a window's later connection. One used word is not
                // counted, and the size is rounded up to whole words: a buffer of 10 bytes allows
                // 12, thus 4 used words.
                QObject::connect(f, &TFifo::Data, [f, size] {
                    check(f->usedWords() == 0 || int(f->usedWords() - 1) * 4 <= (size + 3) / 4 * 4,
                          "a record longer than its window's buffer");
                });
            }
    }

    void run(const uint8_t *data, size_t size)
    {
        const QtWarningsFatal fatal;
        // Emptied first, so commands sent while the link closes are answered by the simulator and
        // take nothing from the new input.
        in.reset(nullptr, 0);
        link.close();
        TSimUsb::bus().reset();
        TSimUsb::bus().plug(&ctl);
        ctl.clearLog();
        in.reset(data, size);
        const quint8 setup = in.byte();
        level = setup & ReportSetupFull ? FullLevel : LowLevel;
        traceFile = setup & ReportSetupText ? TTraceFile::Text : setup & ReportSetupPcap ? TTraceFile::Pcap
                                                                                        : TTraceFile::None;
        traceView = !(setup & ReportSetupNoView);
        edition(!(setup & ReportSetupLt));
        // The poll's callback just raises traceDue; traceStep() does the reading, so it happens at
        // a fixed place in the input.
        tracePoll.reset(new TDevTracePoll(link, &bank, [this] { traceDue = true; }, [] { return TraceClock; }));
        traceDue = false;
        expectedLines.clear();
        expectedPcap.clear();
        shownLines = 0;
        while (in.more()) {
            // Read into a variable first: C++ does not fix the order in which function arguments
            // are evaluated, and the kind byte has to come before its argument.
            const quint8 kind = in.byte();
            step(kind, in.byte());
        }
        finish();
    }

private:
    TSimReply reply(const TSimCommand &c, const TSimReply &own)
    {
        TSimReply r = own;
        const int k = key(c.Id, c.Op);
        // A reply takes a 2-byte length and then that many bytes, at most ReportReplyMax. Once the
        // input has run out, the simulator's reply stands, and it is recorded too, so the checks
        // compare with what was sent either way.
        if (fromInput(k) && in.more()) {
            const int n = std::min(int(in.be16()), int(ReportReplyMax));
            r.data = in.bytes(size_t(n));
            r.rds = -1;
        }
        replies[k] = r.data;
        return r;
    }

    void edition(bool toNt)
    {
        // The cursor is put aside while the link reconnects; otherwise replies to that exchange
        // could use up input meant for later steps. Windows already open stay, so the next check
        // of one expects the pages of the new edition.
        const TFuzzCursor held = in;
        in.reset(nullptr, 0);
        link.close();
        ctl.setPersonality(toNt ? Personality::Nt : Personality::Lt);
        nt = toNt;
        link.checkLink(false);
        check(link.isAnnounced(), "the controller did not connect");
        in = held;
    }

    // The slot owns the window and deletes whatever it held before; the returned pointer is just
    // for the caller's next calls.
    template <class W>
    W *add(std::unique_ptr<W> &slot, W *made)
    {
        slot.reset(made);
        area.addSubWindow(made);
        made->setRdy(true);
        return made;
    }

    // A window is opened and started on its first step (its start asks for
    // the first report); a started window is asked again by its timer's slot.
    template <class W>
    void poll(std::unique_ptr<W> &slot, const std::function<W *()> &open)
    {
        if (slot) {
            QMetaObject::invokeMethod(slot.get(), "Timer");
            return;
        }
        W *w = add(slot, open());
        w->runButton()->click();
        // The timer is stopped once the click has made its request, so real time adds none and a
        // step asks once.
        w->reportTimer().stop();
    }

    void step(quint8 kind, quint8 arg)
    {
        // Without this, a step whose request went unanswered would be checked against an older
        // reply.
        replies.clear();
        switch (kind % ReportFuzzKinds) {
        case ReportKindGeneral:
            poll<WDevReportGeneral>(general, [this] {
                auto *w = new WDevReportGeneral(nullptr, bank.fifo(TDevFifoBank::General), level);
                QObject::connect(w, &WDevReportGeneral::reqReport, [this] { reports.general(); });
                return w;
            });
            checkGeneral();
            break;
        case ReportKindPort: {
            const int p = arg & 1;
            // Taken before the poll: a reply that yields no usable record has to leave pages and
            // values exactly as they were. A window not yet open counts as having no pages and no
            // values.
            const WDevReportPort::Set before = port[p] ? port[p]->pageSet() : WDevReportPort::None;
            const QStringList shown = port[p] ? values(port[p].get()) : QStringList();
            poll<WDevReportPort>(port[p], [this, p] {
                auto *w = new WDevReportPort(nullptr, bank.fifo(TDevFifoBank::Port0 + p), p, level);
                QObject::connect(w, &WDevReportPort::reqReport, [this](uchar n) { reports.port(n); });
                return w;
            });
            checkPort(p, before, shown);
            break;
        }
        case ReportKindNet: {
            const QStringList before = net ? captions(net.get()) : QStringList();
            poll<WDevReportNet>(net, [this] {
                auto *w = new WDevReportNet(nullptr, bank.fifo(TDevFifoBank::Net), level);
                QObject::connect(w, &WDevReportNet::reqReport, [this] { reports.net(); });
                return w;
            });
            checkNet(before);
            break;
        }
        case ReportKindNetCh: {
            const int ch = arg % NetChannels;
            const QStringList before = netCh[ch] ? captions(netCh[ch].get()) : QStringList();
            replies.remove(key(4, 4));
            replies.remove(key(9, 2));
            poll<WDevReportNetCh>(netCh[ch], [this, ch] {
                auto *w = new WDevReportNetCh(nullptr, bank.fifo(TDevFifoBank::NetCh0 + ch), quint8(ch), level);
                QObject::connect(w, &WDevReportNetCh::reqReport, [this](uchar n) { reports.netCh(n); });
                return w;
            });
            checkNetCh(ch, before);
            break;
        }
        case ReportKindTrace: traceStep(arg); break;
        default: edition(arg & 1); break;
        }
        // Delivers queued calls and events now, so they run under this step and not in the middle
        // of a later one.
        QCoreApplication::sendPostedEvents();
    }

    static QStringList values(const WDevReportWindow *w)
    {
        QStringList out;
        for (int i = 0; i < w->tabWidget()->count(); ++i)
            out += allValues(w->tabWidget()->widget(i));
        return out;
    }

    void checkGeneral()
    {
        QStringList tabs{QStringLiteral("Система"), QStringLiteral("Ethernet")};
        if (nt && level == FullLevel)
            tabs << QStringLiteral("Ошибки");
        check(captions(general.get()) == tabs, "general report: the pages of another edition");
        // The DSP block is cut to its slot: 16 bytes (NT), 8 (LT).
        const QByteArray dsp = replies.value(key(0, 5)).left(nt ? 16 : 8);
        // A reply of 3 bytes gives -1 and skips the comparison; an empty one expects 0.
        checkValue(page(general.get(), tabs.first()), 2, wire32(dsp, 0), "general report: DSP run time");
    }

    void checkPort(int p, WDevReportPort::Set before, const QStringList &shown)
    {
        using S = WDevReportPort;
        const QByteArray body = replies.value(key(7, 2));
        if (body.isEmpty() || body.size() > PortDataMax) {
            // No reply, or one the poll refuses: no record.
            check(port[p]->pageSet() == before && values(port[p].get()) == shown,
                  "port report: pages changed without a record");
            return;
        }
        const int mode = wire16(body);
        // The mode is the index: mode 3 means NtDm on NT but has no entry on LT, where it leaves
        // want at None.
        static const S::Set Lt[] = {S::LtAud, S::LtSm, S::LtGm};
        static const S::Set Nt[] = {S::NtAud, S::NtSm, S::NtGm, S::NtDm, S::NtRep};
        S::Set want = S::None;
        if (nt && mode < 5)
            want = Nt[mode];
        else if (!nt && mode < 3)
            want = Lt[mode];
        if (want == S::None) {
            check(port[p]->pageSet() == before && values(port[p].get()) == shown,
                  "port report: a record of a mode without pages changed the pages");
            return;
        }
        check(port[p]->pageSet() == want, "port report: the pages of another mode");
        const int pages = want == S::NtDm && level == FullLevel ? 9 : 1;
        check(port[p]->tabWidget()->count() == pages, "port report: pages missing");
    }

    void checkNet(const QStringList &before)
    {
        const QByteArray body = replies.value(key(4, 2));
        if (body.isEmpty()) {
            check(captions(net.get()) == before, "network report: pages changed without a record");
            return;
        }
        const QStringList tabs = nt ? QStringList{QStringLiteral("MAC"), QStringLiteral("ARP"), QStringLiteral("IP"),
                                                  QStringLiteral("UDP"), QStringLiteral("Приложения")}
                                    : QStringList{QStringLiteral("MAC"), QStringLiteral("IP"), QStringLiteral("UDP"),
                                                  QStringLiteral("Приложения")};
        check(captions(net.get()) == tabs, "network report: the pages of another edition");
        checkValue(page(net.get(), QStringLiteral("MAC")), 2, wire32(body, 4), "network report: MAC packets sent");
        if (!nt)
            return;
        const int arpIp = 28;
        // A body of 30 bytes ends inside the address, so the result is -1 and no text is compared;
        // one of 28 bytes or fewer expects the text of address 0.
        const qint64 ip = wire32(body, arpIp);
        if (ip >= 0)
            check(text(page(net.get(), QStringLiteral("ARP")), 1) == TNetIpv4::text(quint32(ip)),
                  "network report: first ARP address");
    }

    void checkNetCh(int ch, const QStringList &before)
    {
        WDevReportNetCh *w = netCh[ch].get();
        const QStringList jbuf{QStringLiteral("Аудио")};
        const QStringList shown = captions(w);
        // A missing key means that the command got no reply, unlike the empty reply handled below.
        // A newly opened window starts with the audio page alone, so that is expected where no
        // earlier captions exist.
        if (!replies.contains(key(4, 4))) {
            check(shown == (before.isEmpty() ? jbuf : before), "channel report: pages changed without a record");
            return;
        }
        const QByteArray body = replies.value(key(4, 4));
        if (body.isEmpty() || body.size() > NetChDataMax) {
            // Refused by the poll: no record.
            check(shown == (before.isEmpty() ? jbuf : before), "channel report: a refused reply changed the pages");
        } else {
            // Protocol 0 puts LCP before the audio page, 1 puts seven pages before it, and other
            // values leave the audio page alone.
            const int protocol = wire16(body);
            QStringList tabs = jbuf;
            if (protocol == 0)
                tabs = QStringList{QStringLiteral("LCP")} + jbuf;
            else if (protocol == 1)
                tabs = QStringList{QStringLiteral("TCP"), QStringLiteral("RTP"), QStringLiteral("AUD"),
                                   QStringLiteral("ARS"), QStringLiteral("TMS"), QStringLiteral("LOC"),
                                   QStringLiteral("TEL")}
                       + jbuf;
            check(shown == tabs, "channel report: the pages of another protocol");
        }
        // This reply belongs to a second command, so it is checked even when the first body was
        // refused. Row 4 shows the value at offset 8.
        const QByteArray audio = replies.value(key(9, 2));
        if (replies.contains(key(9, 2)) && !audio.isEmpty() && audio.size() <= NetChDataMax)
            checkValue(page(w, jbuf.first()), 4, wire32(audio, 8), "channel report: frames decoded");
    }

    void traceStep(quint8 arg)
    {
        if (!trace) {
            add(trace, new WTrace(nullptr, bank.fifo(TDevFifoBank::Trace)));
            QObject::connect(trace.get(), &WTrace::setChs, [this](uchar chs) { tracePoll->set(chs); });
            trace->displayBox->setChecked(traceView);
            if (traceFile != TTraceFile::None) {
                // The name has to be queued before the box is checked, because checking it asks
                // for the file and the scripted dialog answers from this list.
                dialogs.fileNames = QStringList{dir.filePath(traceFile == TTraceFile::Text ? QStringLiteral("trace.txt")
                                                                                          : QStringLiteral("trace.pcap"))};
                trace->fileBox->setChecked(true);
                check(trace->outputFile().isOpen(), "the trace file did not open");
            }
        }
        for (int c = 0; c < ChannelBoxes; ++c)
            trace->channelBox[c]->setChecked(arg >> c & 1);
        if (!trace->btnRun->isChecked())
            trace->btnRun->setChecked(true);
        // An argument of 0x25 checks channels 0 and 2 and allows 1 + 2 = 3 reads.
        const int polls = 1 + (arg >> 4 & 3);
        for (int i = 0; i < polls && traceDue && in.more(); ++i) {
            // Lowered before the read, since the read may raise it again; a poll that does not ask
            // again ends the loop.
            traceDue = false;
            replies.remove(key(10, 1));
            tracePoll->read();
            expectTrace(trace->mask());
        }
        if (traceView) {
            // The view keeps at most MaxLines lines with the newest at the top, hence the cap here
            // and startsWith() below.
            check(trace->view->lineCount() == std::min(shownLines, int(TTraceLines::MaxLines)),
                  "trace view: lines lost or added");
            if (!expectedLines.isEmpty())
                check(trace->view->toPlainText().startsWith(expectedLines.last() + QLatin1Char('\n')),
                      "trace view: the newest line");
        }
    }

    // What a trace reply gives: a line and a packet, or nothing.
    void expectTrace(uchar mask)
    {
        if (!replies.contains(key(10, 1)))
            return;
        const QByteArray d = replies.value(key(10, 1));
        // A reply shorter than the channel word carries no record; exactly 2 bytes give a line
        // with a label and no data.
        if (d.size() < 2)
            return;
        const int ch = getBe16(reinterpret_cast<const quint8 *>(d.constData()));
        if (ch >= TraceChannels || ch >= ChannelBoxes || !(mask >> ch & 1))
            return;
        static const char *const Labels[] = {"Radio Rx=>", "Radio Tx=>", "LAN Rx=>", "LAN Tx=>"};
        QString line = QStringLiteral("12:34:56:789; ") + QLatin1String(Labels[ch]);
        // Bytes 00 02 0A FF give "12:34:56:789; LAN Rx=>0x0A, 0xFF, " with the last comma and
        // space kept; toUpper() touches the digits, not the 0x.
        for (int i = 2; i < d.size(); ++i)
            line += QStringLiteral("0x") + QStringLiteral("%1").arg(quint8(d.at(i)), 2, 16, QLatin1Char('0')).toUpper()
                    + QStringLiteral(", ");
        expectedLines << line;
        if (traceView)
            ++shownLines;
        // The PCAP record header: seconds, microseconds, bytes stored and bytes on the wire, as
        // 32-bit words in the host's byte order.
        const quint32 head[4] = {12 * 3600 + 34 * 60 + 56, 789000, quint32(d.size() - 2), quint32(d.size() - 2)};
        expectedPcap += QByteArray(reinterpret_cast<const char *>(head), sizeof head) + d.mid(2);
    }

    // The windows go; the trace file closed holds every record of the run.
    void finish()
    {
        in.reset(nullptr, 0);
        // Read now, since the window that knows the path is deleted below. An empty path means
        // that there is no file to compare.
        const QString path = trace ? trace->outputFile().fileName() : QString();
        if (trace)
            trace->btnRun->setChecked(false);
        general.reset();
        net.reset();
        for (auto &w : port)
            w.reset();
        for (auto &w : netCh)
            w.reset();
        trace.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (path.isEmpty())
            return;
        QFile f(path);
        check(f.open(QIODevice::ReadOnly), "the trace file cannot be read back");
        const QByteArray got = f.readAll();
        if (traceFile == TTraceFile::Text) {
            QString want;
            for (const QString &l : qAsConst(expectedLines))
                want += l + QLatin1Char('\n');
            check(got == want.toLatin1(), "trace text file: not the lines of the records");
            return;
        }
        // The second word holds version 2.4 as 0x00040002, bytes 02 00 04 00 on a little-endian
        // host. Later inputs use the same file name, so the match also needs the file to have been
        // started afresh.
        const quint32 head[6] = {TTraceFile::PcapMagic, 2 | 4 << 16, 0, 0, TTraceFile::SnapLen,
                                 TTraceFile::LinkEthernet};
        check(got == QByteArray(reinterpret_cast<const char *>(head), sizeof head) + expectedPcap,
              "trace PCAP file: not the packets of the records");
    }

    // finish() empties it, so it does not outlast the caller's data.
    TFuzzCursor in;
    const QTemporaryDir &dir;
    TScriptedDialogs dialogs;
    QMdiArea area;
    TDevFifoBank bank;
    TSimController ctl{Personality::Nt};
    TDevTransport link;
    TDevIdentity identity;
    TDevReportPoll reports;
    TSimReports ownReports;   // the controller's own replies past the input's end
    std::unique_ptr<TDevTracePoll> tracePoll;
    bool traceDue = false;
    QMap<int, QByteArray> replies;   // the data of the last reply of each command
    int level = LowLevel;
    bool nt = true;
    TTraceFile::Kind traceFile = TTraceFile::None;
    bool traceView = true;
    QStringList expectedLines;
    QByteArray expectedPcap;
    int shownLines = 0;

    std::unique_ptr<WDevReportGeneral> general;
    std::unique_ptr<WDevReportPort> port[Ports];
    std::unique_ptr<WDevReportNet> net;
    std::unique_ptr<WDevReportNetCh> netCh[NetChannels];
    std::unique_ptr<WTrace> trace;
};

} // namespace

void fuzzReportRecords(const uint8_t *data, size_t size)
{
    static QTemporaryDir files;  // removed at the end of the run
    // The folder is declared first because the rig keeps a reference to it.
    static Rig *rig = new Rig(files); // for the whole run, as the program's link is
    rig->run(data, size);
}
