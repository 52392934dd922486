#include "link/TDevThread.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>

#include "link/TDevFifoBank.h"
#include "link/TDevRelay.h"
#include "link/TDevRequest.h"
#include "link/TMem.h"

const char *const TDevThread::ProductName = "VELT K-516A";

namespace {
// Units of the live register tests, by request type 19..22.
const quint16 TestUnits[4] = {12, 2, 13, 9};

// Data of the link check the link posts itself after a lost link; the
// checks of the main window carry none.
const quint8 RelinkOwn = 1;

// The progress object a transfer request reports through, or -1.
int memOf(int type)
{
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

TDevThread::TDevThread(TDevFifoBank *bank) : QThread(nullptr), fifos(bank), reads(new TDevRelay(this))
{
    qRegisterMetaType<TDevFile *>("TDevFile*");
    // Queued from the link thread; made first, so the relay repeats a
    // hand-over image before it is released.
    connect(this, &TDevThread::readStt, reads, &TDevRelay::started);
    connect(this, &TDevThread::readCnt, reads, &TDevRelay::counted);
    connect(this, &TDevThread::readStp, reads, &TDevRelay::stopped);
    connect(this, &TDevThread::readErr, reads, &TDevRelay::failed);
    for (int i = 0; i < TMem::Count; ++i)
        mems[i] = new TMem(TMem::baseOf(i));
    std::memset(&rxImage, 0, sizeof rxImage);
    rxHdr.attach(reinterpret_cast<quint8 *>(&rxImage.ident));
    std::memset(cmdBuf, 0, sizeof cmdBuf);
    std::memset(monitorBuf, 0, sizeof monitorBuf);
    clock = [] { return QTime::currentTime(); };
    pauser = [](int ms) { QThread::msleep(ulong(ms)); };
}

TDevThread::~TDevThread()
{
    {
        QMutexLocker lock(&reqMutex);
        stopFlag = true;
    }
    wait();
    for (TDevRequest *r : requests)
        delete r;
    requests.clear();
    usbClose();
    for (TMem *m : mems)
        delete m;
}

TMem *TDevThread::mem(int index) const
{
    return index >= 0 && index < TMem::Count ? mems[index] : nullptr;
}

void TDevThread::addRequest(int type, quint8 *data, int length)
{
    if (!reqMutex.tryLock()) {
        ++postWaitCount;
        reqMutex.lock();
    }
    if (stopFlag) {
        reqMutex.unlock();
        delete[] data;
        return;
    }
    if (type == ReqRead)
        reads->posted();
    else if (TMem *m = mem(memOf(type)))
        m->relay()->posted();
    requests.push_back(new TDevRequest(type, data, length));
    if (!dispatching) {
        // The dispatcher may have seen the queue empty and be on its way
        // out: let it end, then start it again for this request.
        dispatching = true;
        if (isRunning())
            wait();
        start();
    }
    reqMutex.unlock();
}

void TDevThread::stop()
{
    QMutexLocker lock(&reqMutex);
    stopFlag = true;
    if (!dispatching) {
        dispatching = true;
        if (isRunning())
            wait();
        start();
    }
}

void TDevThread::setClock(Clock c)
{
    QMutexLocker lock(&reqMutex);
    Q_ASSERT_X(!dispatching, "TDevThread::setClock", "set while the link thread runs");
    clock = std::move(c);
}

void TDevThread::setPause(Pause p)
{
    QMutexLocker lock(&reqMutex);
    Q_ASSERT_X(!dispatching, "TDevThread::setPause", "set while the link thread runs");
    pauser = std::move(p);
}

void TDevThread::run()
{
    for (;;) {
        TDevRequest *r = nullptr;
        {
            QMutexLocker lock(&reqMutex);
            if (stopFlag) {
                for (TDevRequest *q : requests)
                    delete q;
                requests.clear();
            }
            if (requests.empty()) {
                dispatching = false;
                return;
            }
            r = requests.front();
            requests.pop_front();
        }
        dispatch(*r);
        delete r;
        if (relinkDue) {
            relinkDue = false;
            post(ReqLink, &RelinkOwn, 1);
        }
    }
}

void TDevThread::dispatch(TDevRequest &r)
{
    const quint8 *d = r.data;
    const int n = r.length;
    auto withMem = [&](int index, void (TDevThread::*job)(TMem *)) {
        TMem *m = mems[index];
        m->base = TMem::baseOf(index);
        m->data = d;
        m->length = d ? n : 0;
        (this->*job)(m);
        m->data = nullptr;
        m->length = 0;
    };
    switch (r.type) {
    case ReqConn: reportConn(); break;
    case ReqLink:
        if (d && n >= 1 && d[0] == RelinkOwn) {
            checkLink();
            // Back by its own check: not retried again until proven.
            relinked = isOpen() && announced;
            repliesSinceRelink = 0;
        } else {
            // A device change: whatever fails next may be retried once.
            relinkArmed = true;
            relinked = false;
            checkLink();
        }
        break;
    case ReqMode: if (n >= 1) serviceMode = d[0]; break;
    case ReqRead: readConfig(); break;
    case ReqWrite: withMem(TMem::Config, &TDevThread::writeConfig); break;
    case ReqBoard: withMem(TMem::Board, &TDevThread::flashLoad); break;
    case ReqMcu: withMem(TMem::Mcu, &TDevThread::mcuLoad); break;
    case ReqDsp: withMem(TMem::Dsp, &TDevThread::flashLoad); break;
    case ReqBoot: withMem(TMem::Dsp, &TDevThread::bootLoad); break;
    case ReqMonitorSet: if (n >= 2) monitorSet(d[0], d[1] != 0); break;
    case ReqMonitorRead: monitorRead(); break;
    case ReqReportGeneral: reportGeneral(); break;
    case ReqResetGeneral: resetGeneral(); break;
    case ReqReportPort: if (n >= 1) reportPort(d[0]); break;
    case ReqResetPort: if (n >= 1) resetPort(d[0]); break;
    case ReqReportNet: reportNet(); break;
    case ReqResetNet: resetNet(); break;
    case ReqReportNetCh: if (n >= 1) reportNetCh(d[0]); break;
    case ReqResetNetCh: if (n >= 1) resetNetCh(d[0]); break;
    case ReqTestCodec:
    case ReqTestPhy:
    case ReqTestAux:
    case ReqTestJBuf: liveTest(TestUnits[r.type - ReqTestCodec], d, n); break;
    case ReqTraceSet: if (n >= 1) traceSet(d[0]); break;
    case ReqTraceRead: traceRead(); break;
    default: break;
    }
}

void TDevThread::post(int type, const void *data, int length)
{
    quint8 *copy = nullptr;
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
    if (!words)
        bytes = 0;
    auto *block = new quint8[size_t(bytes) + 2];
    block[0] = op;
    block[1] = ch;
    for (unsigned i = 0; i < bytes; ++i) {
        const quint16 w = words[i / 2];
        block[2 + i] = quint8(i % 2 ? w : w >> 8);
    }
    addRequest(type, block, int(bytes) + 2);
}

void TDevThread::liveTest(quint16 id, const quint8 *data, int len)
{
    if (data && len >= 2)
        commandTraced(id, data, len, 0);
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
    if (pauser && ms > 0)
        pauser(ms);
}

QTime TDevThread::now() const
{
    return clock ? clock() : QTime::currentTime();
}

TDevIdent TDevThread::ident() const
{
    QMutexLocker lock(&imageMutex);
    return rxImage.ident;
}

void TDevThread::handOverImage()
{
    auto copy = std::make_unique<TDevFile>(rxImage);
    TDevFile *p = copy.get();
    {
        QMutexLocker lock(&imageMutex);
        handedOver.push_back(std::move(copy));
    }
    emit readStp(p);
    // This object lives in the GUI thread: the release runs there after the
    // queued readStp calls posted before it.
    QMetaObject::invokeMethod(this, [this] {
        QMutexLocker lock(&imageMutex);
        if (!handedOver.empty())
            handedOver.pop_front();
    }, Qt::QueuedConnection);
}
