/*
 * Turns calls from other threads into queued requests and carries them out one at a time in the
 * link thread. A poster copies its arguments into a heap block, the queue starts the thread if it
 * is idle, and run() takes requests and lets dispatch() hand each to the part that does the work.
 * The parts report back through callbacks set in the constructor, which emit signals or queue
 * further requests. Before a transfer can be taken, its relay has counted the end it will owe.
 */
#include "link/TDevThread.h"

#include <cstring>

#include "link/TDevFifoBank.h"
#include "link/TDevRelay.h"
#include "link/TDevRequest.h"
#include "link/TMem.h"

namespace {
// Units of the live register tests, by request type 19..22.
const quint16 TestUnits[4] = {12, 2, 13, 9};

// Data of the link check the link posts itself after a lost link; the
// checks of the main window carry none.
const quint8 RelinkOwn = 1;

// The progress object a transfer request reports through, or -1.
int memOf(int type)
{
    // Both DSP loads share one progress object and so one relay. The -1 makes mem() return null,
    // and such a request is not counted.
    switch (type) {
    case TDevThread::ReqWrite: return TMem::Config;
    case TDevThread::ReqBoard: return TMem::Board;
    case TDevThread::ReqMcu: return TMem::Mcu;
    case TDevThread::ReqDsp:
    case TDevThread::ReqBoot: return TMem::Dsp;
    default: return -1;
    }
}
}

TDevThread::TDevThread(TDevFifoBank *bank)
    : QThread(nullptr),
      reads(new TDevRelay(this)),
      queue([this] {
                // Called under the queue's lock. The wait cannot deadlock: the old run has already
                // had its null from take() and needs the lock no more. Requests posted by the link
                // thread itself never get here, since the dispatcher is still marked as running.
                if (isRunning())
                    wait();
                start();
            },
            [this](int type) {
                if (type == ReqRead)
                    reads->posted();
                else if (TMem *m = mem(memOf(type)))
                    m->relay()->posted();
            }),
      fifos(bank),
      link({[this](const QString &s) { log(s); }, [this](bool on) { emit conn(on); }, [this] { identity.check(); },
            [this] { monitor.closed(); }}),
      identity(link),
      loads(link, identity, [this](int ms) { pause(ms); }),
      boot(link),
      config(link, identity, loads, this,
             {[this](ushort model) { emit readStt(model); }, [this](uint bytes) { emit readCnt(bytes); },
              [this](TDevFile *image) { emit readStp(image); }, [this] { emit readErr(); }},
             [this](int ms) { pause(ms); }),
      reports(link, bank, [this] { return ident(); }),
      monitor(link, bank, [this] { addRequest(ReqMonitorRead, nullptr, 0); }),
      trace(link, bank, [this] { addRequest(ReqTraceRead, nullptr, 0); }, [this] { return now(); })
{
    // Queued connections can carry a TDevFile pointer only once its type is registered.
    qRegisterMetaType<TDevFile *>("TDevFile*");
    // Queued from the link thread; made first, so the relay repeats a
    // hand-over image before it is released.
    connect(this, &TDevThread::readStt, reads, &TDevRelay::started);
    connect(this, &TDevThread::readCnt, reads, &TDevRelay::counted);
    connect(this, &TDevThread::readStp, reads, &TDevRelay::stopped);
    connect(this, &TDevThread::readErr, reads, &TDevRelay::failed);
    for (int i = 0; i < TMem::Count; ++i)
        mems[i] = new TMem(TMem::baseOf(i));
    // Both defaults are in place before a first request can start the thread.
    clock = [] { return QTime::currentTime(); };
    pauser = [](int ms) { QThread::msleep(ulong(ms)); };
}

TDevThread::~TDevThread()
{
    // The order matters. Closing the queue keeps the thread from being started again, and waiting
    // lets the request in progress finish; only then may this thread free the queue and close the
    // link. The progress objects go last, as a running load uses them.
    queue.close();
    wait();
    queue.clear();
    link.close();
    for (TMem *m : mems)
        delete m;
}

TMem *TDevThread::mem(int index) const
{
    // The range test also covers the -1 of memOf().
    return index >= 0 && index < TMem::Count ? mems[index] : nullptr;
}

void TDevThread::addRequest(int type, quint8 *data, int length)
{
    queue.add(type, data, length);
}

void TDevThread::stop()
{
    queue.stop();
}

void TDevThread::setClock(Clock c)
{
    // The link thread reads the clock without a lock, so it must not be replaced while that thread
    // runs.
    Q_ASSERT_X(queue.idle(), "TDevThread::setClock", "set while the link thread runs");
    clock = std::move(c);
}

void TDevThread::setPause(Pause p)
{
    Q_ASSERT_X(queue.idle(), "TDevThread::setPause", "set while the link thread runs");
    pauser = std::move(p);
}

void TDevThread::run()
{
    while (std::unique_ptr<TDevRequest> r = queue.take()) {
        dispatch(*r);
        r.reset();
        // A lost link is noticed while a request runs, and the check for it is queued behind those
        // already waiting. This loop takes it without a new start; after a stop the queue refuses
        // it.
        if (link.takeRelinkDue())
            post(ReqLink, &RelinkOwn, 1);
    }
}

void TDevThread::dispatch(TDevRequest &r)
{
    const quint8 *d = r.data;
    const int n = r.length;
    // Lends the request's bytes to the progress object for the length of one job. The pointer is
    // cleared afterwards because run() frees the request as soon as dispatch() returns.
    auto withMem = [&](int index, auto job) {
        TMem *m = mems[index];
        m->base = TMem::baseOf(index);
        m->data = d;
        m->length = d ? n : 0;
        job(m);
        m->data = nullptr;
        m->length = 0;
    };
    // addRequest() is public and checks no lengths, so each case tests n before it reads argument
    // bytes. A request that is too short is skipped silently.
    switch (r.type) {
    case ReqConn: emit conn(link.isAnnounced()); break;
    // Only the link's own check carries the byte 1; one posted by reqLink() has no data and passes
    // false.
    case ReqLink: link.checkLink(d && n >= 1 && d[0] == RelinkOwn); break;
    case ReqMode: if (n >= 1) link.setMode(d[0]); break;
    case ReqRead: config.read(); break;
    case ReqWrite: withMem(TMem::Config, [this](TMem *m) { config.write(m); }); break;
    case ReqBoard: withMem(TMem::Board, [this](TMem *m) { loads.flash(m); }); break;
    case ReqMcu: withMem(TMem::Mcu, [this](TMem *m) { loads.mcu(m); }); break;
    case ReqDsp: withMem(TMem::Dsp, [this](TMem *m) { loads.flash(m); }); break;
    case ReqBoot: withMem(TMem::Dsp, [this](TMem *m) { boot.run(m); }); break;
    case ReqMonitorSet: if (n >= 2) monitor.set(d[0], d[1] != 0); break;
    case ReqMonitorRead: monitor.read(); break;
    case ReqReportGeneral: reports.general(); break;
    case ReqResetGeneral: reports.resetGeneral(); break;
    case ReqReportPort: if (n >= 1) reports.port(d[0]); break;
    case ReqResetPort: if (n >= 1) reports.resetPort(d[0]); break;
    case ReqReportNet: reports.net(); break;
    case ReqResetNet: reports.resetNet(); break;
    case ReqReportNetCh: if (n >= 1) reports.netCh(d[0]); break;
    case ReqResetNetCh: if (n >= 1) reports.resetNetCh(d[0]); break;
    case ReqTestCodec:
    case ReqTestPhy:
    case ReqTestAux:
    // Type 21, for example, gives index 21 - 19 = 2 and so unit 13. The four test types must stay
    // consecutive and in the table's order.
    case ReqTestJBuf: liveTest(TestUnits[r.type - ReqTestCodec], d, n); break;
    case ReqTraceSet: if (n >= 1) trace.set(d[0]); break;
    case ReqTraceRead: trace.read(); break;
    default: break;
    }
}

void TDevThread::post(int type, const void *data, int length)
{
    quint8 *copy = nullptr;
    // A null pointer or a length below 1 becomes a request without data and with length 0, so the
    // two always agree.
    if (data && length > 0) {
        copy = new quint8[size_t(length)];
        std::memcpy(copy, data, size_t(length));
    } else {
        length = 0;
    }
    addRequest(type, copy, length);
}

void TDevThread::postTest(int type, quint8 op, quint8 ch, const quint16 *words, quint16 bytes)
{
    // Without words the request still goes out, with the operation and channel alone.
    if (!words)
        bytes = 0;
    auto *block = new quint8[size_t(bytes) + 2];
    block[0] = op;
    block[1] = ch;
    for (unsigned i = 0; i < bytes; ++i) {
        const quint16 w = words[i / 2];
        // Words go high byte first whatever the host's order. Three bytes of 0x1234, 0x5678 become
        // 12 34 56, so an odd count ends with the high byte of the last word.
        block[2 + i] = quint8(i % 2 ? w : w >> 8);
    }
    addRequest(type, block, int(bytes) + 2);
}

void TDevThread::liveTest(quint16 id, const quint8 *data, int len)
{
    // The block must hold at least the operation and channel that postTest() puts in front.
    if (data && len >= 2)
        link.commandTraced(id, data, len, 0);
}

void TDevThread::reqConn() { post(ReqConn, nullptr, 0); }
void TDevThread::reqLink() { post(ReqLink, nullptr, 0); }
void TDevThread::setMode(quint8 mode) { post(ReqMode, &mode, 1); }
void TDevThread::reqRead() { post(ReqRead, nullptr, 0); }
void TDevThread::reqWrite(const quint8 *image, int len) { post(ReqWrite, image, len); }
void TDevThread::reqBoard(const quint8 *id, int len) { post(ReqBoard, id, len); }
void TDevThread::reqMcu(const char *image, int len) { post(ReqMcu, image, len); }
void TDevThread::reqDsp(const char *image, int len) { post(ReqDsp, image, len); }
void TDevThread::reqBoot(const char *image, int len) { post(ReqBoot, image, len); }

void TDevThread::runMonitor(quint8 ch, bool on)
{
    // The flag travels as 1 or 0, and dispatch() takes any nonzero byte as on.
    const quint8 d[2] = {ch, quint8(on ? 1 : 0)};
    post(ReqMonitorSet, d, 2);
}

void TDevThread::testCodec(quint8 op, quint8 ch, const quint16 *words, quint16 bytes)
{
    postTest(ReqTestCodec, op, ch, words, bytes);
}

void TDevThread::testPhy(quint8 op, quint8 ch, const quint16 *words, quint16 bytes)
{
    postTest(ReqTestPhy, op, ch, words, bytes);
}

void TDevThread::testAux(quint8 op, quint8 ch, const quint16 *words, quint16 bytes)
{
    postTest(ReqTestAux, op, ch, words, bytes);
}

void TDevThread::testJBuf(quint8 op, quint8 ch, const quint16 *words, quint16 bytes)
{
    postTest(ReqTestJBuf, op, ch, words, bytes);
}

void TDevThread::reqReportGeneral() { post(ReqReportGeneral, nullptr, 0); }
void TDevThread::rstReportGeneral() { post(ReqResetGeneral, nullptr, 0); }
void TDevThread::reqReportPort(uchar port) { post(ReqReportPort, &port, 1); }
void TDevThread::rstReportPort(uchar port) { post(ReqResetPort, &port, 1); }
void TDevThread::reqReportNet() { post(ReqReportNet, nullptr, 0); }
void TDevThread::rstReportNet() { post(ReqResetNet, nullptr, 0); }
void TDevThread::reqReportNetCh(uchar ch) { post(ReqReportNetCh, &ch, 1); }
void TDevThread::rstReportNetCh(uchar ch) { post(ReqResetNetCh, &ch, 1); }
void TDevThread::traceChs(uchar ch) { post(ReqTraceSet, &ch, 1); }

void TDevThread::log(const QString &s)
{
    emit mes(s);
}

void TDevThread::pause(int ms)
{
    // An empty function set through setPause() means no waiting at all, and times of zero or less
    // are skipped.
    if (pauser && ms > 0)
        pauser(ms);
}

QTime TDevThread::now() const
{
    // An empty clock falls back to the system time, since calling an empty std::function would
    // throw.
    return clock ? clock() : QTime::currentTime();
}

TDevIdent TDevThread::ident() const
{
    return identity.ident();
}
