/*
 * Builds the widget for a window number from one table, winRows, searched by kind, id and edition.
 * open() fills a TWinArgs with record pointers, a FIFO and the current link state and runs the
 * row's factory; close() finds the same row and runs its closing step if it has one. For kind 0,
 * controller() first turns the row's region description into image offsets, and argsOf() turns
 * these into pointers into the document's image, not into a copy. A second table, defaultRows, and
 * terminalDefaults() construct windows at level 0 for a new configuration.
 */
#include "app/TWindowTable.h"

#include "app/TK526.h"
#include "link/TDevThread.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"

// Every numbered window's header: one include per window.
#include "app/WInfo.h"
#include "link/WDevBoard.h"
#include "link/WDevTaskBrd.h"
#include "link/WDevTaskLoad.h"
#include "link/WDevTaskRead.h"
#include "controller/registers/WAmp.h"
#include "terminal/engine/WAudInp.h"
#include "terminal/engine/WAudOut.h"
#include "controller/ports/WDevDecoder.h"
#include "controller/ports/WDevLtEncoder.h"
#include "controller/ports/WDevLtRecoder.h"
#include "controller/network/WDevNetLt.h"
#include "controller/network/WDevNetLtMux.h"
#include "controller/network/WDevNetNt.h"
#include "controller/network/WDevNetNtArp.h"
#include "controller/network/WDevNetNtMux.h"
#include "controller/ports/WDevNtEncoder.h"
#include "controller/ports/WDevNtEncoderBack.h"
#include "controller/ports/WDevNtRecoder.h"
#include "controller/ports/WDevRadioLt.h"
#include "controller/ports/WDevRadioNt.h"
#include "controller/registers/WCodec.h"
#include "controller/reports/WDevReportGeneral.h"
#include "controller/reports/WDevReportNet.h"
#include "controller/reports/WDevReportNetCh.h"
#include "controller/diagnostics/WDevReportPort.h"
#include "controller/registers/WInput.h"
#include "controller/registers/WMac.h"
#include "controller/diagnostics/WOscilloscope.h"
#include "controller/registers/WOutput.h"
#include "controller/registers/WPhy.h"
#include "terminal/engine/WTermNetCfg.h"
#include "terminal/engine/WTermNetReport.h"
#include "controller/diagnostics/WTrace.h"
#include "terminal/panels/WTraceNet.h"
#include "terminal/panels/WTraceRad.h"

namespace {

const int Dev = TWinNum::Controller;
const int Term = TWinNum::Terminal;
const int Task = TWinNum::Task;
// Edition values are tested with & in find(), so a row marked Both has to match either edition,
// while two rows sharing a kind and id must not overlap in theirs.
const int Nt = TWindowTable::EditionNt;
const int Lt = TWindowTable::EditionLt;
const int Both = TWindowTable::EditionBoth;

// The records of a window: record `record` of region r, by default that of
// the window's index.
constexpr TWinRecords at(TDevRegion r, int record = TWinRecords::Indexed)
{
    // Fields not set here keep the defaults of TWinRecords; the helpers below start from this
    // result and change only what differs.
    TWinRecords x;
    x.region = int(r);
    x.record = record;
    return x;
}

constexpr TWinRecords wholeImage()
{
    // offsetOf() answers 0 for Whole whatever the record, so the window's record pointer is the
    // start of the image.
    TWinRecords x;
    x.region = TWinRecords::Whole;
    return x;
}

// No record: the window reads controller FIFO fifo + step * index.
constexpr TWinRecords fifoAt(int fifo, int step = 0)
{
    // controller() adds the step once per index: fifoAt(6, 1) gives FIFO 6 for index 0 and FIFO 7
    // for index 1. With step 0 the index has no effect.
    TWinRecords x;
    x.fifo = fifo;
    x.fifoStep = step;
    return x;
}

// LT: port 1 is output block 2, port 2 output block 1.
const int ltOutputOfPort[] = {2, 1};

constexpr TWinRecords outputs()
{
    // The remap changes both the record and the index handed to the window: on LT, number index 0
    // becomes 2 and index 1 stays 1. NT ignores it. The array has two entries, so the row that
    // uses it must not have a count above 2.
    TWinRecords x = at(TDevRegion::Outputs);
    x.lt = ltOutputOfPort;
    return x;
}

// The recoder's block and output record 4, which it also edits.
constexpr TWinRecords recoder()
{
    // Record 0 is fixed instead of following the index. The second record reaches the factory as
    // a.rec2, separate from a.rec, because it lies in another region.
    TWinRecords x = at(TDevRegion::Recoder, 0);
    x.region2 = int(TDevRegion::Outputs);
    x.record2 = 4;
    return x;
}

const TWinRecords NoRecords{};

// A controller report window tied to the link: its reset and request
// signals to the link's slots, the link state to its setRdy.
template <class W, class Rst, class Req>
QWidget *linkReport(const TWinArgs &a, W *w, Rst rst, Req req)
{
    // W has to offer the signals rstReport and reqReport and a setRdy that accepts conn; the slots
    // differ per report and come in as member pointers. The widget is returned so that a factory
    // can pass the call's result straight on.
    QObject::connect(w, &W::rstReport, a.link, rst);
    QObject::connect(w, &W::reqReport, a.link, req);
    QObject::connect(a.link, &TDevThread::conn, w, &W::setRdy);
    return w;
}

// Every connection between the window and the link removed.
void unlinkWindow(const TWinArgs &a, QWidget *window, bool)
{
    // A disconnect covers one direction only, from sender to receiver, so two calls are needed:
    // one for the window's requests, one for the link's state signal. The null arguments match any
    // signal and any slot.
    QObject::disconnect(window, nullptr, a.link, nullptr);
    QObject::disconnect(a.link, nullptr, window, nullptr);
}

// The text is a template argument, so each instantiation has the plain signature of a closing step
// and needs no captured state. Nothing is shown when sts is false.
template <const char *Text>
void statusOnSave(const TWinArgs &a, QWidget *, bool sts)
{
    if (sts)
        a.main.showStatus(TK526::tr(Text));
}

// QT_TRANSLATE_NOOP only marks the literals for the translation tools; the lookup happens in
// TK526::tr() when the message is shown. They are named arrays because a string literal itself
// cannot be a template argument.
const char ConfigWritten[] = QT_TRANSLATE_NOOP("TK526", "Записана конфигурация");
const char IdLoaded[] = QT_TRANSLATE_NOOP("TK526", "Загружено ID контроллера");
const char DspLoaded[] = QT_TRANSLATE_NOOP("TK526", "Загружено ПО DSP процессора");
const char McuLoaded[] = QT_TRANSLATE_NOOP("TK526", "Загружено ПО MCU процессора");

// Returned by reference, since the rows below take addresses of its records and give them to
// windows that live longer than the call.
TTermFile &term(const TWinArgs &a)
{
    return a.main.documents().termImage();
}

TTermFifoBank &termFifos(const TWinArgs &a)
{
    return a.main.termFifos();
}

// One row per window; kind 0 rows per edition where the classes differ.
const TWinRow winRows[] = {
    // Controller windows (kind 0).
    {Dev, 4, Both, 1, wholeImage(), [](const TWinArgs &a) -> QWidget * {
         return new WDevTaskLoad(&a.main, a.link, &a.main.documents().devImage()); },
     statusOnSave<ConfigWritten>},
    {Dev, 5, Both, 1, at(TDevRegion::Board), [](const TWinArgs &a) -> QWidget * {
         // Ids 5 and 31 share the Board region; this window is also given a size along with the
         // record pointer.
         return new WDevTaskBrd(&a.main, a.link, a.rec, TDevBoardId_Size); },
     statusOnSave<IdLoaded>},
    {Dev, 6, Nt, 1, at(TDevRegion::Arp), [](const TWinArgs &a) -> QWidget * {
         return new WDevNetNtArp(&a.main, a.rec, a.level); }, nullptr},
    {Dev, 7, Nt, 8, at(TDevRegion::NetChannels), [](const TWinArgs &a) -> QWidget * {
         // The NT and LT rows of id 7 differ in the class they build, and their edition bits keep
         // them apart. a.rec is already the channel's own record, and a.index only tells the
         // window which channel it is.
         return new WDevNetNt(&a.main, a.rec, a.index, a.level); }, nullptr},
    {Dev, 7, Lt, 8, at(TDevRegion::NetChannels), [](const TWinArgs &a) -> QWidget * {
         return new WDevNetLt(&a.main, a.rec, a.index, a.level); }, nullptr},
    {Dev, 8, Nt, 1, at(TDevRegion::NetChannels, 0), [](const TWinArgs &a) -> QWidget * {
         // Gets a pointer to channel record 0. The count of 1 means that only index 0 opens this
         // window.
         return new WDevNetNtMux(&a.main, a.rec, a.level); }, nullptr},
    {Dev, 8, Lt, 1, at(TDevRegion::NetChannels, 0), [](const TWinArgs &a) -> QWidget * {
         return new WDevNetLtMux(&a.main, a.rec, a.level); }, nullptr},
    {Dev, 9, Both, 1, at(TDevRegion::Mac), [](const TWinArgs &a) -> QWidget * {
         // a.connected is the link state at the moment of opening.
         return new WMac(a.link, &a.main.documents().header(), a.rec, a.level, a.connected); }, nullptr},
    {Dev, 10, Both, 1, at(TDevRegion::Phy), [](const TWinArgs &a) -> QWidget * {
         return new WPhy(a.link, &a.main.documents().header(), a.rec, a.level, a.connected); }, nullptr},
    {Dev, 11, Both, 1, at(TDevRegion::Codec), [](const TWinArgs &a) -> QWidget * {
         return new WCodec(a.rec, a.level); }, nullptr},
    {Dev, 12, Nt, 2, at(TDevRegion::RadioPorts), [](const TWinArgs &a) -> QWidget * {
         return new WDevRadioNt(&a.main, a.rec, a.index, quint8(a.level)); }, nullptr},
    {Dev, 12, Lt, 2, at(TDevRegion::RadioPorts), [](const TWinArgs &a) -> QWidget * {
         return new WDevRadioLt(&a.main, a.rec, a.index, quint8(a.level)); }, nullptr},
    {Dev, 13, Both, 2, at(TDevRegion::Inputs), [](const TWinArgs &a) -> QWidget * {
         return new WInput(a.link, &a.main.documents().header(), a.rec, a.index, a.level, a.connected); }, nullptr},
    {Dev, 14, Both, 2, outputs(), [](const TWinArgs &a) -> QWidget * {
         // On LT, a.index is already remapped here: opening index 0 passes output record 2
         // together with index 2, so record and index stay in step.
         return new WOutput(a.link, &a.main.documents().header(), a.rec, a.index, a.level, a.connected); }, nullptr},
    {Dev, 15, Lt, 1, at(TDevRegion::Amp), [](const TWinArgs &a) -> QWidget * {
         return new WAmp(a.link, a.rec, a.level, a.connected); }, nullptr},
    {Dev, 16, Lt, 1, at(TDevRegion::Outputs, 0), [](const TWinArgs &a) -> QWidget * {
         // Output record 0 is the one that the LT port remap of id 14 does not reach; it gets its
         // own id, with record and index both 0.
         return new WOutput(a.link, &a.main.documents().header(), a.rec, a.index, a.level, a.connected); }, nullptr},
    {Dev, 17, Nt, 2, at(TDevRegion::Encoders), [](const TWinArgs &a) -> QWidget * {
         return new WDevNtEncoder(&a.main, a.link, a.rec, a.index, a.level); }, nullptr},
    {Dev, 17, Lt, 2, at(TDevRegion::Encoders), [](const TWinArgs &a) -> QWidget * {
         return new WDevLtEncoder(&a.main, a.link, a.rec, a.index, a.level); }, nullptr},
    {Dev, 18, Nt, 2, at(TDevRegion::BackEncoders), [](const TWinArgs &a) -> QWidget * {
         return new WDevNtEncoderBack(&a.main, a.link, a.rec, a.index, a.level); }, nullptr},
    {Dev, 19, Both, 8, at(TDevRegion::Decoders), [](const TWinArgs &a) -> QWidget * {
         return new WDevDecoder(&a.main, a.link, a.rec, a.index, a.level); }, nullptr},
    {Dev, 20, Nt, 1, recoder(), [](const TWinArgs &a) -> QWidget * {
         // a.rec2 is output record 4, so this window shares that record's bytes with whatever else
         // edits the outputs.
         return new WDevNtRecoder(&a.main, a.rec, a.rec2, quint8(a.level)); }, nullptr},
    {Dev, 20, Lt, 1, recoder(), [](const TWinArgs &a) -> QWidget * {
         return new WDevLtRecoder(&a.main, a.rec, a.rec2, quint8(a.level)); }, nullptr},
    {Dev, 21, Both, 1, fifoAt(5), [](const TWinArgs &a) -> QWidget * {
         // This row has no closing step; Qt drops the connections by itself when the window is
         // destroyed.
         return linkReport(a, new WDevReportGeneral(&a.main, a.fifo, a.level),
                           &TDevThread::rstReportGeneral, &TDevThread::reqReportGeneral); },
     nullptr},
    {Dev, 22, Both, 2, fifoAt(6, 1), [](const TWinArgs &a) -> QWidget * {
         // Index 0 reads FIFO 6 and index 1 FIFO 7. unlinkWindow cuts the link when the window is
         // closed, without waiting for its destruction.
         return linkReport(a, new WDevReportPort(&a.main, a.fifo, a.index, a.level),
                           &TDevThread::rstReportPort, &TDevThread::reqReportPort); },
     unlinkWindow},
    {Dev, 23, Both, 1, fifoAt(8), [](const TWinArgs &a) -> QWidget * {
         return linkReport(a, new WDevReportNet(&a.main, a.fifo, a.level),
                           &TDevThread::rstReportNet, &TDevThread::reqReportNet); },
     unlinkWindow},
    {Dev, 24, Both, 8, fifoAt(9, 1), [](const TWinArgs &a) -> QWidget * {
         return linkReport(a, new WDevReportNetCh(&a.main, a.fifo, a.index, a.level),
                           &TDevThread::rstReportNetCh, &TDevThread::reqReportNetCh); },
     unlinkWindow},
    {Dev, 25, Both, 4, fifoAt(0, 1), [](const TWinArgs &a) -> QWidget * {
         // The index is itself the FIFO number here, 0 to 3. The link state is passed once at
         // construction and then kept up to date through conn.
         auto *w = new WOscilloscope(&a.main, a.fifo, 2, a.connected);
         QObject::connect(a.link, &TDevThread::conn, w, &WOscilloscope::setRdy);
         return w; }, nullptr},
    {Dev, 28, Both, 1, fifoAt(4), [](const TWinArgs &a) -> QWidget * {
         auto *w = new WTrace(&a.main, a.fifo);
         QObject::connect(w, &WTrace::setChs, a.link, &TDevThread::traceChs);
         QObject::connect(a.link, &TDevThread::conn, w, &WTrace::setRdy);
         return w; },
     [](const TWinArgs &a, QWidget *window, bool) {
         // The closing step receives a plain QWidget, and the cast gives null for any other class,
         // in which case nothing is disconnected. It undoes exactly the two connections made by
         // the factory above.
         if (auto *t = qobject_cast<WTrace *>(window)) {
             QObject::disconnect(t, &WTrace::setChs, a.link, &TDevThread::traceChs);
             QObject::disconnect(a.link, &TDevThread::conn, t, &WTrace::setRdy);
         } }},
    {Dev, 31, Both, 1, at(TDevRegion::Board), [](const TWinArgs &a) -> QWidget * {
         return new WDevBoard(&a.main, &a.main.documents().header(), a.rec, quint8(a.level)); }, nullptr},

    // Terminal windows (kind 1).
    {Term, 7, Both, 8, NoRecords, [](const TWinArgs &a) -> QWidget * {
         // For terminal windows a.index is the index of the number itself, already checked against
         // the row's count of 8 before this address is taken.
         return new WTermNetCfg(&a.main, &term(a).net[a.index], a.index, quint8(a.level)); },
     [](const TWinArgs &a, QWidget *, bool sts) {
         if (!sts)
             return;
         // The whole record is sent first, then the channel's enabled bit, both read from the
         // terminal image as it stands at closing.
         emit a.main.setNetCfg(a.index, term(a).net[a.index]);
         emit a.main.setTermCh(a.index, term(a).net[a.index].flags & TTermNetCfg_Enabled); }},
    {Term, 13, Both, 1, NoRecords, [](const TWinArgs &a) -> QWidget * {
         a.main.audEngine()->refreshDevices(); // devices plugged in since the last list
         return new WAudInp(&a.main, &term(a).inp, quint8(a.level)); },
     [](const TWinArgs &a, QWidget *, bool sts) {
         // The settings are sent only when sts is true; otherwise closing emits nothing.
         if (sts)
             emit a.main.setAudInpCfg(term(a).inp); }},
    {Term, 14, Both, 8, NoRecords, [](const TWinArgs &a) -> QWidget * {
         a.main.audEngine()->refreshDevices(); // devices plugged in since the last list
         return new WAudOut(&a.main, &term(a).out[a.index], quint8(a.level)); },
     [](const TWinArgs &a, QWidget *, bool sts) {
         if (sts)
             emit a.main.setAudOutCfg(a.index, term(a).out[a.index]); }},
    {Term, 23, Both, 8, NoRecords, [](const TWinArgs &a) -> QWidget * {
         // The report draws on two FIFOs for the same index, one for the network and one for
         // audio.
         auto *w = new WTermNetReport(&a.main, termFifos(a).fifo(TTermFifoBank::netReport(a.index)),
                                      termFifos(a).fifo(TTermFifoBank::audReport(a.index)), a.index, a.level);
         TThreadNet *net = a.main.netEngine();
         TThreadAud *aud = a.main.audEngine();
         // Each signal goes to both engines, so one reset or request from the window covers the
         // network and the audio half of the report.
         QObject::connect(w, &WTermNetReport::rstReport, net, &TThreadNet::rstRep);
         QObject::connect(w, &WTermNetReport::reqReport, net, &TThreadNet::reqRep);
         QObject::connect(w, &WTermNetReport::rstReport, aud, &TThreadAud::rstRep);
         QObject::connect(w, &WTermNetReport::reqReport, aud, &TThreadAud::reqRep);
         return w; }, nullptr},
    {Term, 26, Both, 1, NoRecords, [](const TWinArgs &a) -> QWidget * {
         // The last argument is a constant true where the controller oscilloscope passes
         // a.connected, and conn is not connected, so the controller link's state does not reach
         // this window.
         return new WOscilloscope(&a.main, termFifos(a).fifo(TTermFifoBank::Mic), 1, true); }, nullptr},
    {Term, 27, Both, 8, NoRecords, [](const TWinArgs &a) -> QWidget * {
         return new WOscilloscope(&a.main, termFifos(a).fifo(TTermFifoBank::outCopy(a.index)), 1, true); },
     nullptr},
    {Term, 29, Both, 1, NoRecords, [](const TWinArgs &a) -> QWidget * {
         return new WTraceNet(&a.main, a.main.netEngine()); }, nullptr},
    {Term, 30, Both, 1, NoRecords, [](const TWinArgs &a) -> QWidget * {
         return new WTraceRad(&a.main, a.main.netEngine()); }, nullptr},

    // Task and about windows (kind 2).
    {Task, 1, Both, 1, NoRecords, [](const TWinArgs &a) -> QWidget * {
         // Works on readImage(), a different image from the devImage() behind the kind 0 windows.
         // Its closing step runs for either value of sts and leaves the decision to the
         // dispatcher.
         return new WDevTaskRead(&a.main, a.link, &a.main.documents().readImage()); },
     [](const TWinArgs &a, QWidget *, bool sts) { a.main.dispatcher().closeWinTskRd(sts); }},
    {Task, 2, Both, 1, NoRecords, [](const TWinArgs &a) { return a.main.dispatcher().openWinTskDsp(); }, statusOnSave<DspLoaded>},
    {Task, 3, Both, 1, NoRecords, [](const TWinArgs &a) { return a.main.dispatcher().openWinTskMcu(); }, statusOnSave<McuLoaded>},
    {Task, 31, Both, 1, NoRecords, [](const TWinArgs &a) -> QWidget * { return new WInfo(&a.main, 4, 3, 0); }, nullptr},
};

// The level-0 order of a new controller configuration.
const TDefaultsRow defaultRows[] = {
    {0, 1, Both, [](const TDefaultsArgs &a) -> QWidget * {
         // Rows here take their records through a.at(), which uses the image and edition in the
         // arguments, so a Both row finds the right offset in either edition. The trailing 0 is
         // the level.
         return new WCodec(a.at(int(TDevRegion::Codec), 0), 0); }},
    // For port n = 0 then 1.
    {1, 2, Nt, [](const TDefaultsArgs &a) -> QWidget * {
         // n picks the record and is also the index passed to the window, so n = 1 edits record 1
         // as port 1.
         return new WDevRadioNt(&a.main, a.at(int(TDevRegion::RadioPorts), a.n), a.n, 0); }},
    {1, 2, Lt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevRadioLt(&a.main, a.at(int(TDevRegion::RadioPorts), a.n), a.n, 0); }},
    {1, 2, Both, [](const TDefaultsArgs &a) -> QWidget * {
         // The final false takes the place of a.connected in winRows: these windows are built as
         // if the link were down.
         return new WInput(a.link, a.hdr, a.at(int(TDevRegion::Inputs), a.n), a.n, 0, false); }},
    {1, 2, Nt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevNtEncoder(&a.main, a.link, a.at(int(TDevRegion::Encoders), a.n), a.n, 0); }},
    {1, 2, Nt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevNtEncoderBack(&a.main, a.link, a.at(int(TDevRegion::BackEncoders), a.n), a.n, 0); }},
    {1, 2, Lt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevLtEncoder(&a.main, a.link, a.at(int(TDevRegion::Encoders), a.n), a.n, 0); }},
    {2, 6, Both, [](const TDefaultsArgs &a) -> QWidget * {
         // n is the output record itself, without the LT port remap used when opening id 14: n = 2
         // means record 2 with index 2 in both editions.
         return new WOutput(a.link, a.hdr, a.at(int(TDevRegion::Outputs), a.n), a.n, 0, false); }},
    // For channel n = 0 to 7.
    {3, 8, Both, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevDecoder(&a.main, a.link, a.at(int(TDevRegion::Decoders), a.n), a.n, 0); }},
    {3, 8, Nt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevNetNt(&a.main, a.at(int(TDevRegion::NetChannels), a.n), a.n, 0); }},
    {3, 8, Lt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevNetLt(&a.main, a.at(int(TDevRegion::NetChannels), a.n), a.n, 0); }},
    {0, 1, Nt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevNetNtArp(&a.main, a.at(int(TDevRegion::Arp), 0), 0); }},
    {0, 1, Nt, [](const TDefaultsArgs &a) -> QWidget * {
         // Listed after the channel rows, as it receives the channel records that those rows work
         // on, starting at record 0.
         return new WDevNetNtMux(&a.main, a.at(int(TDevRegion::NetChannels), 0), 0); }},
    {0, 1, Lt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevNetLtMux(&a.main, a.at(int(TDevRegion::NetChannels), 0), 0); }},
    {0, 1, Both, [](const TDefaultsArgs &a) -> QWidget * {
         return new WMac(a.link, a.hdr, a.at(int(TDevRegion::Mac), 0), 0, false); }},
    {0, 1, Both, [](const TDefaultsArgs &a) -> QWidget * {
         return new WPhy(a.link, a.hdr, a.at(int(TDevRegion::Phy), 0), 0, false); }},
    {0, 1, Lt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WAmp(a.link, a.at(int(TDevRegion::Amp), 0), 0, false); }},
    // The recorder window also edits output record 4, after the outputs.
    {0, 1, Nt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevNtRecoder(&a.main, a.at(int(TDevRegion::Recoder), 0), a.at(int(TDevRegion::Outputs), 4), 0); }},
    {0, 1, Lt, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevLtRecoder(&a.main, a.at(int(TDevRegion::Recoder), 0), a.at(int(TDevRegion::Outputs), 4), 0); }},
    {0, 1, Both, [](const TDefaultsArgs &a) -> QWidget * {
         return new WDevBoard(&a.main, a.hdr, a.at(int(TDevRegion::Board), 0), 0); }},
};

} // namespace

// The region must exist in the edition given by nt, because a negative offset is not filtered here
// as it is in offsetOf(); regions of one edition therefore appear only in rows of that edition.
// With an offset of 610 and a size of 18, i = 1 gives image + 628.
quint8 *TDefaultsArgs::at(int region, int i) const
{
    const TDevRegionInfo r = devRegion(TDevRegion(region), nt);
    return image + r.offset + r.size * i;
}

const TWinRow *TWindowTable::rows(int *count)
{
    *count = int(sizeof winRows / sizeof winRows[0]);
    // The table is static, so the pointer stays valid for the whole run and the caller must not
    // free it.
    return winRows;
}

const TWinRow *TWindowTable::find(int kind, quint16 id, bool nt)
{
    // The first matching row wins. An id of the other edition gives null: id 6 has only an Nt row,
    // so searching it for LT finds nothing.
    const int edition = editionBit(nt);
    for (const TWinRow &r : winRows)
        if (r.kind == kind && r.id == id && (r.editions & edition))
            return &r;
    return nullptr;
}

namespace {

// Image offset of record i of region (a TDevRegion or Whole), -1 none.
int offsetOf(int region, int i, bool nt)
{
    // Whole and None are markers, not regions, so both are answered before the cast to TDevRegion.
    if (region == TWinRecords::Whole)
        return 0;
    if (region == TWinRecords::None)
        return -1;
    const TDevRegionInfo r = devRegion(TDevRegion(region), nt);
    // A negative offset means that the edition lacks the region. It is tested before the sum
    // because -1 + 18 * 1 would give 17, which looks like a real offset.
    return r.offset < 0 ? -1 : r.offset + r.size * i;
}

} // namespace

bool TWindowTable::controller(bool nt, quint16 id, quint8 index, TWinPart *part)
{
    const TWinRow *row = find(TWinNum::Controller, id, nt);
    if (!row || index >= row->count)
        return false;
    const TWinRecords &r = row->records;
    TWinPart p;
    // The count check above keeps index inside the remap array. On LT, id 14 with index 0 gives
    // p.index 2 and, through the next line, the offset of output record 2; on NT it stays 0.
    p.index = !nt && r.lt ? r.lt[index] : index;
    p.offset = offsetOf(r.region, r.record == TWinRecords::Indexed ? p.index : r.record, nt);
    // Fails when the row names a region that this edition lacks. Rows without a region, such as
    // the FIFO reports, pass with offset -1.
    if (r.region != TWinRecords::None && p.offset < 0)
        return false;
    p.offset2 = offsetOf(r.region2, r.record2, nt);
    // Uses the index of the number, not the remapped one: fifoAt(9, 1) with index 3 gives FIFO 12.
    if (r.fifo != TWinRecords::None)
        p.fifo = r.fifo + r.fifoStep * index;
    // A null part is allowed, which makes the call a plain check; on failure part is left
    // untouched.
    if (part)
        *part = p;
    return true;
}

namespace {

// The arguments of n's window; false when n opens nothing.
bool argsOf(TK526 &w, const TWinNum &n, bool nt, const TWinRow *row, TWinArgs *a)
{
    if (!row)
        return false;
    a->index = n.index;
    if (n.kind == TWinNum::Controller) {
        TWinPart p;
        if (!TWindowTable::controller(nt, n.id, n.index, &p))
            return false;
        // Offsets count bytes, so the image is viewed as bytes before they are added.
        quint8 *img = reinterpret_cast<quint8 *>(&w.documents().devImage());
        a->rec = p.offset >= 0 ? img + p.offset : nullptr;
        a->rec2 = p.offset2 >= 0 ? img + p.offset2 : nullptr;
        a->fifo = p.fifo >= 0 ? w.devFifos().fifo(p.fifo) : nullptr;
        // Replaces the number's index with the one from controller(), which differs for the LT
        // outputs.
        a->index = quint8(p.index);
    } else if (n.index >= row->count) {
        // Controller numbers had this range check inside controller(); the other kinds get it
        // here, before a factory indexes terminal records.
        return false;
    }
    return true;
}

TWinArgs emptyArgs(TK526 &w, const TWinNum &n, bool nt)
{
    // The values follow the field order of TWinArgs. Records and FIFO start as null, and the level
    // and link state are read anew at each call.
    return {w, n, nt, n.index, nullptr, nullptr, nullptr, w.serviceLevel().level(), w.linkUp(), w.link()};
}

} // namespace

QWidget *TWindowTable::open(TK526 &w, const TWinNum &n, bool nt)
{
    const TWinRow *row = find(n.kind, n.id, nt);
    TWinArgs a = emptyArgs(w, n, nt);
    // argsOf() rejects a null row, so it has to run before row->open is read. A null result means
    // that the number opens no window.
    if (!argsOf(w, n, nt, row, &a) || !row->open)
        return nullptr;
    return row->open(a);
}

void TWindowTable::close(TK526 &w, QWidget *window, const TWinNum &n, bool nt, bool sts)
{
    const TWinRow *row = find(n.kind, n.id, nt);
    if (!row || !row->close)
        return;
    // argsOf() is not run here, so a closing step sees null records and FIFO and the index of the
    // number without the LT remap. It can rely on the main window, the link and the index.
    TWinArgs a = emptyArgs(w, n, nt);
    // Terminal records are indexed by the number; out of range runs nothing.
    if (n.kind != TWinNum::Controller && n.index >= row->count)
        return;
    row->close(a, window, sts);
}

const TDefaultsRow *TWindowTable::defaults(int *count)
{
    *count = int(sizeof defaultRows / sizeof defaultRows[0]);
    // Callers must keep the row order, since some rows edit a record that earlier ones have
    // already handled.
    return defaultRows;
}

void TWindowTable::terminalDefaults(TK526 &w)
{
    TTermFile &t = w.documents().termImage();
    // The 8 matches the counts of terminal windows 7 and 14 in winRows; raising one means checking
    // the others and the image's arrays.
    for (quint8 i = 0; i < 8; ++i) {
        // Built and deleted at once without being shown: only what construction at level 0 and
        // destruction do to the record remains.
        delete new WTermNetCfg(&w, &t.net[i], i, 0);
        delete new WAudOut(&w, &t.out[i], 0);
    }
    // The input is a single record, so it stays outside the loop.
    delete new WAudInp(&w, &t.inp, 0);
}
