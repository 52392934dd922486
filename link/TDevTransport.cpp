/*
 * Finds the controller through libusb, opens it, agrees on a transfer size and exchanges commands
 * with it. The exchanges share one buffer: the header is set in host order, swapped for the wire,
 * and the reply overwrites it, so a reply has to be used before the next command. A failed
 * transfer in command goes through commandError to linkLost, which closes the device and runs the
 * hooks. A loss may also request one link check, which the owner fetches with takeRelinkDue and
 * runs with checkLink(true); a device change calls checkLink(false).
 */
#include "link/TDevTransport.h"

#include <algorithm>
#include <cstring>
#include <usb.h>

#include "link/ByteOrder.h"
#include "link/HexText.h"

namespace {
const quint16 QuerySizeWord = TDevTransport::CmdBufSize;
const int SizeReplyMin = 10;          // header and one data word
const quint32 TransferSizeMin = 14;
const quint32 TransferSizeMax = TDevTransport::CmdBufSize;

bool isController(const struct usb_device *d)
{
    return d->descriptor.idVendor == TDevTransport::VendorId
        && d->descriptor.idProduct == TDevTransport::ProductId;
}

// The header in host order answers the command Id/Op.
bool isReplyTo(const quint8 *buffer, quint16 Id, quint8 Op)
{
    const TDevCmdHdr h = TDevCmdHdr::load(buffer);
    return h.Id == Id && h.Op == Op;
}
}

TDevTransport::TDevTransport(Hooks h) : hooks(std::move(h))
{
    // commandError and header() read this buffer even if nothing has been put in it yet.
    std::memset(cmdBuf, 0, sizeof cmdBuf);
}

// Unlike close(), this gives up the device without running the hooks.
TDevTransport::~TDevTransport()
{
    if (dev) {
        usb_release_interface(dev, Interface);
        usb_close(dev);
    }
}

// Rescans the bus on each call. The records belong to libusb and a later scan may free them, so a
// caller should keep the name from deviceName and not the pointer.
struct usb_device *TDevTransport::findController(const std::function<bool(struct usb_device *)> &take)
{
    usb_init();
    usb_find_busses();
    usb_find_devices();
    for (struct usb_bus *bus = usb_get_busses(); bus; bus = bus->next)
        for (struct usb_device *d = bus->devices; d; d = d->next)
            if (isController(d) && take(d))
                return d;
    return nullptr;
}

QByteArray TDevTransport::deviceName(const struct usb_device *d)
{
    // The names sit in fixed arrays, so strnlen bounds them; directory 001 and file 004 give
    // 001/004.
    const QByteArray bus = d->bus ? QByteArray(d->bus->dirname, int(strnlen(d->bus->dirname, sizeof d->bus->dirname)))
                                  : QByteArray();
    return bus + '/' + QByteArray(d->filename, int(strnlen(d->filename, sizeof d->filename)));
}

int TDevTransport::write(int ep, const quint8 *data, int len, int timeoutMs)
{
    if (!dev)
        return UsbErrNoDevice;
    if (ep == EpCmdOut && drainDue)
        drainLate();
    return usb_bulk_write(dev, ep, reinterpret_cast<const char *>(data), len, timeoutMs);
}

int TDevTransport::read(int ep, quint8 *data, int len, int timeoutMs)
{
    if (!dev)
        return UsbErrNoDevice;
    // The clamp keeps a count within the caller's buffer; negative error codes pass unchanged.
    const int r = std::min(usb_bulk_read(dev, ep, reinterpret_cast<char *>(data), len, timeoutMs), len);
    if (ep == EpCmdIn) {
        if (r == UsbErrTimeout) {
            // The reply may still come and would be taken for the next one's.
            drainDue = true;
        } else if (r > 0 && relinked && ++repliesSinceRelink >= RelinkRearmReplies) {
            // Enough replies have come since the link restored itself, so the next loss may again
            // ask for a check.
            relinked = false;
            relinkArmed = true;
        }
    }
    return r;
}

void TDevTransport::drainLate()
{
    // Cleared first, so one timeout leads to one drain. The loop calls usb_bulk_read directly
    // because the timeout that normally ends it would set the flag again in read().
    drainDue = false;
    // cmdBuf cannot serve here, as it may already hold the command about to be written.
    quint8 scratch[CmdBufSize];
    const int size = int(std::min<quint32>(txSize, CmdBufSize));
    int dropped = 0;
    for (int i = 0; i < DrainReadsMax; ++i) {
        const int r = usb_bulk_read(dev, EpCmdIn, reinterpret_cast<char *>(scratch), size, DrainTimeoutMs);
        if (r <= 0)
            break;
        dropped += std::min(r, size);
    }
    if (dropped > 0)
        log(tr("Сброшен запоздалый ответ контроллера:") + QStringLiteral(" ") + QString::number(dropped)
            + QStringLiteral(" ") + tr("байт"));
}

void TDevTransport::setHeader(quint16 Id, quint8 Op, quint8 Ch, quint16 WdS, quint16 RdS)
{
    TDevCmdHdr::make(Id, Op, Ch, WdS, RdS).store(cmdBuf);
}

int TDevTransport::replySize(int dataBytes) const
{
    if (dataBytes <= 0)
        return 0;
    // The header has to be back in host order by now. With RdS 10 and 6 bytes received the result
    // is 6; with RdS 4 it is 4.
    return std::min({int(header().RdS), dataBytes, int(CmdDataMax)});
}

int TDevTransport::command(quint16 Id, quint8 Op, quint8 Ch)
{
    if (!dev)
        return UsbErrNoDevice;
    quint8 *buffer = cmdBuf;
    setHeader(Id, Op, Ch, 0, 0);
    swapBytes16(buffer, buffer, HeaderSize);
    int r = write(EpCmdOut, buffer, HeaderSize, CmdTimeoutMs);
    if (r <= 0) {
        commandError(r);
        // A transfer of zero bytes becomes an error code, so callers can rely on a test for < 0.
        return r < 0 ? r : UsbErrIo;
    }
    r = read(EpCmdIn, buffer, int(txSize), CmdTimeoutMs);
    if (r <= 0) {
        commandError(r);
        return r < 0 ? r : UsbErrIo;
    }
    // A reply shorter than its header is not read.
    if (r >= HeaderSize)
        swapBytes16(buffer, buffer, HeaderSize);
    // A short or foreign reply fails the command but keeps the link open, unlike a failed
    // transfer.
    if (r < HeaderSize || !isReplyTo(buffer, Id, Op)) {
        log(tr("Ошибка приема идентификатора устройства"));
        return -1;
    }
    return r - HeaderSize;
}

// Five bytes of input are Op, Ch and three data bytes, so WdS is 3. The data go out unswapped, and
// the reply stays in the buffer in wire order.
void TDevTransport::commandTraced(quint16 Id, const quint8 *data, int len, quint16 RdS)
{
    if (!dev || !data || len < 2 || len - 2 > CmdDataMax)
        return;
    const quint8 Op = data[0];
    const quint8 Ch = data[1];
    const quint16 WdS = quint16(len - 2);
    if (verbose()) {
        const QString gap = QStringLiteral("   ");
        QString s = QStringLiteral("Pkt.Id=0x") + hexUp(Id) + gap
            + QStringLiteral("Pkt.Op=0x") + hexUp(Op) + gap
            + QStringLiteral("Pkt.Ch=0x") + hexUp(Ch) + gap
            + QStringLiteral("Pkt.WdS=0x") + hexUp(WdS) + gap
            + QStringLiteral("Pkt.RdS=0x") + hexUp(RdS) + gap
            + QStringLiteral("Pkt.Data=");
        for (int i = 2; i < len; ++i)
            s += QStringLiteral("0x") + hexUp(data[i]) + QStringLiteral("; ");
        log(s);
    }
    setHeader(Id, Op, Ch, WdS, RdS);
    swapBytes16(cmdBuf, cmdBuf, HeaderSize);
    std::memcpy(cmdBuf + HeaderSize, data + 2, WdS);
    int r = write(EpCmdOut, cmdBuf, HeaderSize + WdS, CmdTimeoutMs);
    if (r < 0) {
        commandError(r);
        return;
    }
    r = read(EpCmdIn, cmdBuf, int(txSize), CmdTimeoutMs);
    if (r < 1)
        commandError(r);
}

// Expects the header in host order and n data bytes already in the buffer. The result counts the
// header too, unlike that of command(), and errors are left to the caller without dropping the
// link.
int TDevTransport::bootTransfer(int n, bool swapAll)
{
    if (!dev)
        return UsbErrNoDevice;
    if (n < 0 || n > CmdDataMax)
        return -1;
    swapBytes16(cmdBuf, cmdBuf, HeaderSize);
    // This swap covers the outgoing data only; the reply's data stay big-endian, which is why
    // connectDevice reads them with getBe16.
    if (swapAll)
        swapBytes16(cmdBuf + HeaderSize, cmdBuf + HeaderSize, unsigned(n));
    int r = write(EpCmdOut, cmdBuf, HeaderSize + n, RawTimeoutMs);
    if (r < 0)
        return r;
    r = read(EpCmdIn, cmdBuf, int(txSize), RawTimeoutMs);
    if (r < 0)
        return r;
    swapBytes16(cmdBuf, cmdBuf, HeaderSize);
    return r;
}

void TDevTransport::commandError(int e)
{
    // The number the controller's developers read off the buffer in wire
    // order: word 0 shifted left by 8, OR word 2, both read as host values.
    quint16 w0, w2;
    std::memcpy(&w0, cmdBuf, 2);
    std::memcpy(&w2, cmdBuf + 4, 2);
    // The cast cuts the high byte of word 0: 0x0712 and 0x0034 give 0x1234, logged as 4660.
    const quint16 n = quint16((unsigned(w0) << 8) | w2);
    log(tr("Ошибка передачи команды") + QStringLiteral(": ") + QString::number(n) + QStringLiteral(" ")
        + tr("ошибка") + QStringLiteral("=") + QString::number(e));
    linkLost();
}

void TDevTransport::open(quint8 configuration)
{
    if (dev)
        return;
    int unopened = 0;
    // A device that does not open lets the scan go on, but one that opens and then fails ends it
    // with dev still null.
    findController([&](struct usb_device *d) {
        usb_dev_handle *h = usb_open(d);
        if (!h) {
            ++unopened;    // another matching device may open
            return false;
        }
        product.clear();
        char name[ProductBufSize] = {};
        const int got = usb_get_string_simple(h, d->descriptor.iProduct, name, sizeof name);
        if (got > 0) {
            const size_t len = strnlen(name, std::min<size_t>(size_t(got), sizeof name - 1));
            product = QString::fromUtf8(name, int(len));
        }
        // The configuration comes before the claim, as the system may refuse to change it while an
        // interface is claimed.
        int r = usb_set_configuration(h, configuration);
        if (r < 0) {
            log(tr("Конфигурация контроллера не доступна") + QStringLiteral(", Error=") + QString::number(r));
            usb_close(h);
            return true;
        }
        r = usb_claim_interface(h, Interface);
        if (r < 0) {
            log(tr("Интерфейс контроллера не доступен"));
            usb_close(h);
            return true;
        }
        dev = h;
        openedName = deviceName(d);
        return true;
    });
    if (!dev && unopened > 0)
        log(tr("Контроллер VELT K-516A не открывается (usb_open), нет доступа к устройству"));
}

void TDevTransport::close()
{
    if (dev) {
        usb_release_interface(dev, Interface);
        usb_close(dev);
        dev = nullptr;
    }
    openedName.clear();
    announced = false;
    // Runs even if no device was open, so the hook has to bear repeated calls.
    if (hooks.closed)
        hooks.closed();
}

void TDevTransport::linkLost()
{
    // One link check of its own follows the request, so a controller that
    // is still (or again) on the bus comes back without a device change.
    if (relinkArmed) {
        // Spent by this loss: a second one asks for no check until a device change or enough good
        // replies arm it again.
        relinkArmed = false;
        relinkDue = true;
    }
    // Closing comes before the announcement, so the hook already finds isOpen() false.
    close();
    log(tr("Контроллер VELT K-516A отключен от шины USB"));
    if (hooks.announce)
        hooks.announce(false);
}

void TDevTransport::connectDevice()
{
    if (!dev)
        return;
    // Transfer-size query through the raw exchange; header and data swapped.
    txSize = CmdBufSize;
    setHeader(0, 2, 0, 2, 2);
    std::memcpy(cmdBuf + HeaderSize, &QuerySizeWord, 2);
    const int r = bootTransfer(2, true);
    if (r < 0) {
        commandError(r);
        return;
    }
    // Ten bytes are the 8 of the header and the size word; a shorter reply counts as size 0 and
    // fails the range test.
    const quint32 size = r >= SizeReplyMin ? getBe16(cmdBuf + HeaderSize) : 0;
    if (size < TransferSizeMin || size > TransferSizeMax) {
        log(tr("Ошибка инициализации соединения"));
        // Nothing has been announced yet, so this closes directly and not through linkLost.
        close();
        return;
    }
    txSize = size;
    // A device with another product name stays open but unannounced: isOpen() is true and
    // isAnnounced() false.
    if (product != QLatin1String(ProductName))
        return;
    log(tr("Контроллер VELT K-516A подключен к шине USB"));
    announced = true;
    if (hooks.announce)
        hooks.announce(true);
    if (!checksSkipped() && hooks.connected)
        hooks.connected();
}

void TDevTransport::checkLink(bool own)
{
    if (!own) {
        // A device change: whatever fails next may be retried once.
        relinkArmed = true;
        relinked = false;
    }
    // Arming comes before this call because connectDevice inside it may already lose the link and
    // reach linkLost.
    recheck();
    if (own) {
        // Back by its own check: not retried again until proven.
        relinked = isAnnounced();
        repliesSinceRelink = 0;
    }
}

void TDevTransport::recheck()
{
    // Runs as a request like any other: what was posted after it runs after it.
    if (dev) {
        // Becomes true for any controller seen, so after a failed search it tells whether there is
        // still one to open.
        bool other = false;
        if (findController([&](struct usb_device *d) {
                other = true;
                return deviceName(d) == openedName;
            }))
            return;
        // Gone, or re-enumerated under another name (a USB reset, a restart
        // after a load): the open handle is dead either way.
        close();
        log(tr("Контроллер VELT K-516А отключен от шины USB"));
        if (hooks.announce)
            hooks.announce(false);
        if (!other)
            return;
    }
    open(ConfigNormal);
    if (dev)
        connectDevice();
}

// Reading clears the request, so one loss leads to one check.
bool TDevTransport::takeRelinkDue()
{
    const bool due = relinkDue;
    relinkDue = false;
    return due;
}

bool TDevTransport::controllerPresent()
{
    return findController([](struct usb_device *) { return true; }) != nullptr;
}

// The tunnel calls back into this object and must not outlive it. Its transfers pass through
// write() and read(), so the late-reply drain and the reply count apply to them too.
TDevSpiTunnel TDevTransport::spiTunnel()
{
    return TDevSpiTunnel(cmdBuf, CmdBufSize, txSize,
                         [this](const quint8 *d, int n) { return write(EpCmdOut, d, n, CmdTimeoutMs); },
                         [this](quint8 *d, int n) { return read(EpCmdIn, d, n, CmdTimeoutMs); });
}

void TDevTransport::log(const QString &s) const
{
    if (hooks.log)
        hooks.log(s);
}
