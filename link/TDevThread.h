#pragma once

#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QTime>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "link/TDevCmdHdr.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"

class TDevFifoBank;
class TDevRelay;
class TDevSpiTunnel;
class TMem;
struct TDevRequest;
struct usb_dev_handle;
struct usb_device;

Q_DECLARE_METATYPE(TDevFile *)

// The USB link: the one worker thread and the only user of libusb 0.1.
// The GUI posts requests into a mutex-guarded queue; the thread starts when
// work arrives and ends when the queue is empty. Results come back by
// signals (emitted in the link thread, so queued to GUI receivers) and as
// records in the controller FIFO bank.
class TDevThread : public QThread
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

    // The controller on the bus.
    enum : int {
        VendorId = 0x0451,
        ProductId = 0x9001,
        ConfigNormal = 2,
        ConfigBoot = 1,
        Interface = 0,
        EpCmdOut = 0x01,
        EpCmdIn = 0x81,
        EpMonitorIn = 0x82,
        EpBootOut = 0x06,
        ProductBufSize = 20
    };
    static const char *const ProductName; // "VELT K-516A"

    // Command buffer: 8-byte header and up to 1528 data bytes.
    enum : int {
        CmdBufSize = 1536,
        HeaderSize = 8,
        CmdDataMax = CmdBufSize - HeaderSize,
        MonitorBufSize = 1024
    };

    // Transfer time-outs.
    static const int CmdTimeoutMs = 1000;
    static const int RawTimeoutMs = 5000;    // transfer-size query, MCU tunnel
    static const int TraceReadTimeoutMs = 100;
    static const int MonitorTimeoutMs = 100;
    static const int BootTimeoutMs = 1000;

    // After a reply read timed out, the next command first reads what is
    // waiting on the reply endpoint (a late reply) and drops it.
    static const int DrainTimeoutMs = 20;
    static const int DrainReadsMax = 8;
    // A link brought back by its own check after a loss is checked again
    // after the next loss only once it has answered this many replies (or
    // after the next device change).
    static const int RelinkRearmReplies = 16;

    // libusb 0.1 on Linux returns negative errno values.
    enum : int { UsbErrIo = -5, UsbErrNoDevice = -19, UsbErrTimeout = -110 };

    // Link behaviour by service mode.
    static const quint32 ModeNoVersionCheck = 9;  // 9 and 10 skip the checks
    static const quint32 ModeVerbose = 10;        // 10 also logs details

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
    int postWaits() const { return postWaitCount.load(); }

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

    // Transport and connection.
    // The plain command through cmdBuf: the reply's data bytes, or < 0.
    int command(quint16 Id, quint8 Op, quint8 Ch);
    void commandTraced(quint16 Id, const quint8 *data, int len, quint16 RdS);
    int bootTransfer(int n, bool swapAll);
    void commandError(int e);
    void usbOpen(quint8 configuration);
    void usbClose();
    void linkLost();
    void usbConnect();
    void checkLink();
    bool checkVersions();
    void reportConn();

    // Transport helpers; every one fails with UsbErrNoDevice when no device
    // is open and never calls libusb then. A write to the command endpoint
    // first drains a late reply when a reply read has timed out before.
    bool isOpen() const { return dev != nullptr; }
    int usbWrite(int ep, const quint8 *data, int len, int timeoutMs);
    int usbRead(int ep, quint8 *data, int len, int timeoutMs);
    static bool isLinkGone(int result) { return result == UsbErrIo || result == UsbErrNoDevice; }
    void setHeader(quint16 Id, quint8 Op, quint8 Ch, quint16 WdS, quint16 RdS);
    TDevCmdHdr header() const { return TDevCmdHdr::load(cmdBuf); }
    // Reply data bytes usable of the `dataBytes` received after the header
    // (bytes read minus 8): min(RdS, dataBytes), never beyond the buffer;
    // 0 when nothing came after the header.
    int replySize(int dataBytes) const;
    // Service modes 9 and 10 skip the identification and version checks.
    bool checksSkipped() const { return serviceMode == ModeNoVersionCheck || serviceMode == ModeVerbose; }
    // Reads and drops what waits on the reply endpoint; logs the bytes.
    void drainLate();
    // Scans the bus and hands each controller (vendor and product ids) to
    // `take` until it returns true: the device taken, or null.
    static struct usb_device *findController(const std::function<bool(struct usb_device *)> &take);
    // "bus/device" of a device record, the name the link opened it under.
    static QByteArray deviceName(const struct usb_device *d);
    void log(const QString &s);
    void pause(int ms);
    QTime now() const;

    // Hands the receive image to readStp receivers as a private copy that
    // stays untouched until they have run in the GUI thread.
    void handOverImage();
    // Swaps n reply data bytes into the receive image's header at offset.
    void storeIdent(int offset, int n);

    // Configuration read and write. The read hands its image over with
    // handOverImage(), never by emitting readStp with the receive image.
    void readConfig();
    void writeConfig(TMem *m);
    // The SPI tunnel over the command endpoints and cmdBuf.
    TDevSpiTunnel spiTunnel();
    bool flashRead(quint32 address, quint32 *count, quint8 *dst, quint32 bytes);

    // Reports, monitor and trace: nothing without an open device; reply data
    // taken with replySize(); isLinkGone() results drop the link.
    void reportGeneral();
    void resetGeneral();
    void reportPort(quint8 port);
    void resetPort(quint8 port);
    void reportNet();
    void resetNet();
    void reportNetCh(quint8 ch);
    void resetNetCh(quint8 ch);
    void monitorSet(quint8 ch, bool on);
    void monitorRead();
    void traceSet(quint8 mask);
    void traceRead();

    // SPI flash, MCU and DSP boot-mode loaders. The flash and MCU loaders
    // fail with Err() (no Stt) when no device is open; waits use pause().
    void flashLoad(TMem *m);
    void mcuLoad(TMem *m);
    void bootLoad(TMem *m);

    TMem *mems[4];
    bool stopFlag = false;
    QMutex reqMutex;
    std::deque<TDevRequest *> requests;
    bool dispatching = false;              // guarded by reqMutex
    std::atomic<int> postWaitCount{0};
    TDevFile rxImage;
    TDevFileHdr rxHdr;
    TDevFifoBank *fifos;
    quint16 monitorMask = 0;
    quint16 traceMask = 0;
    bool monitorPolling = false;           // a monitor poll is queued or running
    bool tracePolling = false;             // a trace poll is queued or running
    QString product;
    quint8 cmdBuf[CmdBufSize];
    quint32 txSize = CmdBufSize;
    usb_dev_handle *dev = nullptr;
    bool announced = false;                // conn(true) sent for this device
    QByteArray openedName;                 // deviceName() of the open device
    bool drainDue = false;                 // a reply read timed out
    bool relinkArmed = true;               // a loss posts a link check of its own
    bool relinkDue = false;                // ... to be posted after this request
    bool relinked = false;                 // the device came back by that check
    int repliesSinceRelink = 0;
    TDevRelay *reads;
    // libusb 0.1 offers no asynchronous bulk contexts: none are prepared.
    quint32 serviceMode = 0;
    quint8 monitorBuf[MonitorBufSize];
    Clock clock;
    Pause pauser;
    mutable QMutex imageMutex;             // header writes, hand-over list
    std::deque<std::unique_ptr<TDevFile>> handedOver;
};
