#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <functional>

#include "link/TDevCmdHdr.h"
#include "link/TDevSpiTunnel.h"
#include "link/TDevUsb.h"

struct usb_dev_handle;
struct usb_device;

// The controller's USB transport and its connection state, used by the link
// thread only: open and close, the transfer-size query and the announcement,
// the link check after a device change or a loss, the drain of a late reply,
// and the command exchanges through one command buffer.
class TDevTransport : public TDevUsb
{
    Q_DECLARE_TR_FUNCTIONS(TDevTransport)
public:
    struct Hooks
    {
        std::function<void(const QString &)> log;
        std::function<void(bool)> announce;     // connected / lost
        std::function<void()> connected;        // after announce(true), unless checks are skipped
        std::function<void()> closed;           // the device handle was given up
    };

    explicit TDevTransport(Hooks hooks);
    ~TDevTransport();
    TDevTransport(const TDevTransport &) = delete;
    TDevTransport &operator=(const TDevTransport &) = delete;

    // Service mode; 9 and 10 skip the identification and version checks.
    void setMode(quint32 mode) { serviceMode = mode; }
    bool verbose() const { return serviceMode == ModeVerbose; }
    bool checksSkipped() const { return serviceMode == ModeNoVersionCheck || serviceMode == ModeVerbose; }

    bool isOpen() const { return dev != nullptr; }
    bool isAnnounced() const { return dev != nullptr && announced; }
    static bool isLinkGone(int result) { return result == UsbErrIo || result == UsbErrNoDevice; }

    quint8 *buffer() { return cmdBuf; }
    quint32 transferSize() const { return txSize; }

    // Every transfer fails with UsbErrNoDevice when no device is open and
    // never calls libusb then. A write to the command endpoint first drains
    // a late reply when a reply read has timed out before.
    int write(int ep, const quint8 *data, int len, int timeoutMs);
    int read(int ep, quint8 *data, int len, int timeoutMs);

    void setHeader(quint16 Id, quint8 Op, quint8 Ch, quint16 WdS, quint16 RdS);
    TDevCmdHdr header() const { return TDevCmdHdr::load(cmdBuf); }
    // Reply data bytes usable of the `dataBytes` received after the header
    // (bytes read minus 8): min(RdS, dataBytes), never beyond the buffer;
    // 0 when nothing came after the header.
    int replySize(int dataBytes) const;

    // The plain command through the buffer: the reply's data bytes, or < 0.
    int command(quint16 Id, quint8 Op, quint8 Ch);
    // data: Op, Ch, then the data bytes; logged in verbose mode.
    void commandTraced(quint16 Id, const quint8 *data, int len, quint16 RdS);
    // The raw exchange of the buffer's header and n data bytes.
    int bootTransfer(int n, bool swapAll);
    // Logs a failed command and drops the link.
    void commandError(int e);
    // The SPI flash tunnel over the command endpoints and the buffer.
    TDevSpiTunnel spiTunnel();

    void open(quint8 configuration);
    void close();
    // Logs the loss, closes and announces it; arms one link check of its own.
    void linkLost();

    // The link check: the open device still on the bus under its name, or a
    // controller opened and connected. own: the check the link posted itself
    // after a loss; otherwise a device change.
    void checkLink(bool own);
    // A loss asked for a link check of the link's own (taken once).
    bool takeRelinkDue();

    void log(const QString &s) const;

    // A controller (vendor and product ids) on the bus.
    static bool controllerPresent();

private:
    void recheck();
    void connectDevice();
    void drainLate();

    // Scans the bus and hands each controller to `take` until it returns
    // true: the device taken, or null.
    static struct usb_device *findController(const std::function<bool(struct usb_device *)> &take);
    // "bus/device" of a device record, the name the link opened it under.
    static QByteArray deviceName(const struct usb_device *d);

    Hooks hooks;
    quint8 cmdBuf[CmdBufSize];
    quint32 txSize = CmdBufSize;
    quint32 serviceMode = 0;
    usb_dev_handle *dev = nullptr;
    QString product;
    bool announced = false;                // announce(true) sent for this device
    QByteArray openedName;                 // deviceName() of the open device
    bool drainDue = false;                 // a reply read timed out
    bool relinkArmed = true;               // a loss posts a link check of its own
    bool relinkDue = false;                // ... to be posted after this request
    bool relinked = false;                 // the device came back by that check
    int repliesSinceRelink = 0;
};
