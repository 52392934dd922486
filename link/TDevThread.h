#pragma once

#include <QMetaType>
#include <QString>
#include <QThread>
#include <QTime>
#include <functional>

#include "link/TDevBootLoader.h"
#include "link/TDevConfigTransfer.h"
#include "link/TDevFile.h"
#include "link/TDevIdentity.h"
#include "link/TDevLoadRunner.h"
#include "link/TDevMonitorPoll.h"
#include "link/TDevReportPoll.h"
#include "link/TDevRequestQueue.h"
#include "link/TDevTracePoll.h"
#include "link/TDevTransport.h"
#include "link/TDevUsb.h"

class TDevFifoBank;
class TDevRelay;
class TMem;
struct TDevRequest;

Q_DECLARE_METATYPE(TDevFile *)

// The USB link: the one worker thread and the only user of libusb 0.1.
// The GUI posts requests into the request queue; the thread starts when
// work arrives and ends when the queue is empty. It hands each request to
// its part: the transport and its connection, the identification, the
// configuration read and write, the loads, the report, monitor and trace
// polls. Results come back by signals (emitted in the link thread, so
// queued to GUI receivers) and as records in the controller FIFO bank.
class TDevThread : public QThread, public TDevUsb
{
    Q_OBJECT
public:
    // Request types.
    enum : int {
        ReqConn = 0, ReqLink = 1, ReqMode = 2, ReqRead = 3, ReqWrite = 4,
        ReqBoard = 5, ReqMcu = 6, ReqDsp = 7, ReqBoot = 8,
        ReqMonitorSet = 9, ReqMonitorRead = 10,
        ReqReportGeneral = 11, ReqResetGeneral = 12,
        ReqReportPort = 13, ReqResetPort = 14,
        ReqReportNet = 15, ReqResetNet = 16,
        ReqReportNetCh = 17, ReqResetNetCh = 18,
        ReqTestCodec = 19, ReqTestPhy = 20, ReqTestAux = 21, ReqTestJBuf = 22,
        ReqTraceSet = 23, ReqTraceRead = 24,
        ReqCount = 25
    };

    using Clock = std::function<QTime()>;
    using Pause = std::function<void(int ms)>;

    explicit TDevThread(TDevFifoBank *fifos);
    ~TDevThread() override;

    // Progress objects #0..#3 (TMem::Board, Dsp, Mcu, Config).
    TMem *mem(int index) const;

    // Queues one request; takes ownership of data (allocated with new[]).
    // Dropped (and freed) after stop().
    void addRequest(int type, quint8 *data, int length);

    // Posters: each copies the caller's bytes, which may be reused at once.
    void reqConn();
    void reqLink();
    void setMode(quint8 mode);
    void reqRead();
    void reqWrite(const quint8 *image, int len);
    void reqBoard(const quint8 *id, int len);
    void reqMcu(const char *image, int len);
    void reqDsp(const char *image, int len);
    void reqBoot(const char *image, int len);
    void runMonitor(quint8 ch, bool on);
    void testCodec(quint8 op, quint8 ch, const quint16 *words, quint16 bytes);
    void testPhy(quint8 op, quint8 ch, const quint16 *words, quint16 bytes);
    void testAux(quint8 op, quint8 ch, const quint16 *words, quint16 bytes);
    void testJBuf(quint8 op, quint8 ch, const quint16 *words, quint16 bytes);

    // Asks the thread to end: the request in progress finishes, nothing after.
    void stop();

    // Time of day for trace records and the waits of the loaders (defaults:
    // the system clock, a real sleep). Read by the link thread: set them
    // only while the link is idle, before the first request (asserted).
    void setClock(Clock c);
    void setPause(Pause p);

    // The configuration read's signals repeated in the GUI thread, with the
    // reads still owed (for the read task window's follower).
    TDevRelay *readRelay() const { return reads; }

    // Identity header last read from the controller (a copy; any thread).
    TDevIdent ident() const;

    // Number of posts that had to wait for the request mutex (diagnostics).
    int postWaits() const { return queue.waits(); }

public slots:
    void reqReportGeneral();
    void rstReportGeneral();
    void reqReportPort(uchar port);
    void rstReportPort(uchar port);
    void reqReportNet();
    void rstReportNet();
    void reqReportNetCh(uchar ch);
    void rstReportNetCh(uchar ch);
    void traceChs(uchar ch);

signals:
    void readStt(ushort reg);
    void readStp(TDevFile *dev);
    void readCnt(uint cnt);
    void readErr();
    void mes(QString s);
    void conn(bool);

protected:
    void run() override;

private:
    // Dispatcher.
    void post(int type, const void *data, int length);
    void postTest(int type, quint8 op, quint8 ch, const quint16 *words, quint16 bytes);
    void dispatch(TDevRequest &r);
    void liveTest(quint16 id, const quint8 *data, int len);

    void log(const QString &s);
    void pause(int ms);
    QTime now() const;

    TMem *mems[4];
    TDevRelay *reads;
    TDevRequestQueue queue;
    TDevFifoBank *fifos;
    TDevTransport link;
    TDevIdentity identity;
    TDevLoadRunner loads;
    TDevBootLoader boot;
    TDevConfigTransfer config;
    TDevReportPoll reports;
    TDevMonitorPoll monitor;
    TDevTracePoll trace;
    Clock clock;
    Pause pauser;
};
