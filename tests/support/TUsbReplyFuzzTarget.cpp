#include "TUsbReplyFuzzTarget.h"

#include <QCoreApplication>
#include <QObject>
#include <QTime>
#include <cstdio>
#include <cstdlib>

#include "TSimController.h"
#include "TSimSpiFlash.h"
#include "TSimUsb.h"
#include "link/TCrc16.h"
#include "link/TDevConfigTransfer.h"
#include "link/TDevFifoBank.h"
#include "link/TDevFileHdr.h"
#include "link/TDevFlashForm.h"
#include "link/TDevIdentity.h"
#include "link/TDevLoadRunner.h"
#include "link/TDevMonitorPoll.h"
#include "link/TDevReportPoll.h"
#include "link/TDevTracePoll.h"
#include "link/TDevTransport.h"

namespace {

const int PollsMax = 4;
const int UsbErrIo = -5;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "USB reply fuzz: %s\n", what);
        std::abort();
    }
}

// The input as the replies and steps take it; zeros past its end.
class Cursor
{
public:
    void reset(const uint8_t *d, size_t n)
    {
        data = d;
        size = n;
        pos = 0;
    }
    bool more() const { return pos < size; }
    quint8 byte() { return pos < size ? data[pos++] : 0; }
    quint16 be16()
    {
        const quint16 hi = byte();
        return quint16(hi << 8 | byte());
    }
    QByteArray bytes(size_t n)
    {
        const size_t k = std::min(n, size - pos);
        QByteArray b(reinterpret_cast<const char *>(data + pos), int(k));
        pos += k;
        return b;
    }

private:
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// Largest record each FIFO of the bank may hold.
int recordMax(int fifo)
{
    if (fifo < TDevFifoBank::Trace)
        return TDevUsb::MonitorBufSize;
    switch (fifo) {
    case TDevFifoBank::Trace: return 8 + TDevUsb::CmdDataMax;
    case TDevFifoBank::General: return 104;
    case TDevFifoBank::Port0:
    case TDevFifoBank::Port0 + 1: return 544;
    case TDevFifoBank::Net: return 4 + 2000;
    default: return 2 + 1000;
    }
}

class Rig
{
public:
    Rig()
        : link({[](const QString &) {}, [](bool) {}, [this] { identity.check(); }, [this] { monitor.closed(); }}),
          identity(link), loads(link, identity, [](int) {}),
          config(link, identity, loads, &gui,
                 {[](ushort) {}, [](uint) {}, [this](TDevFile *) { ++images; }, [] {}}, [](int) {}),
          reports(link, &bank, [this] { return identity.ident(); }),
          monitor(link, &bank, [this] { monitorDue = true; }),
          trace(link, &bank, [this] { traceDue = true; }, [] { return QTime(12, 34, 56, 789); })
    {
        TSimUsb::bus().reset();
        for (int i = 0; i < TDevFifoBank::Count; ++i)
            bank.fifo(i)->Run(true);
        // A flash holding a good NT configuration, so that the controller's
        // own replies make a whole read.
        flash.attach(ctl);
        TDevFile img;
        devFileClear(img);
        TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(true);
        img.kind = TDevFile_KindController;
        const TCrc16 crc;
        flash.load(TDevFlash_BoardAddress, TDevFlashForm::boardFromImage(img));
        flash.load(TDevFlash_ConfigAddress, TDevFlashForm::configFromImage(img, true, crc));
        ctl.setReplyFilter([this](const TSimCommand &c, const TSimReply &own) { return reply(c, own); });
        ctl.setEndpointReader(TDevUsb::EpMonitorIn, [this](QByteArray *out, int, int) { return monitorRead(out); });
        TSimUsb::bus().plug(&ctl);
    }

    void run(const uint8_t *data, size_t size)
    {
        // A fresh bus: the double's device records and logs would grow
        // over the whole run.
        in.reset(nullptr, 0);
        link.close();
        TSimUsb::bus().reset();
        TSimUsb::bus().plug(&ctl);
        ctl.clearLog();
        flash.clearTrace();
        link.setMode(0);
        link.checkLink(false);
        check(link.isAnnounced(), "the controller did not connect");
        in.reset(data, size);
        while (in.more()) {
            step(in.byte());
            checkLink();
            drainFifos();
        }
        QCoreApplication::sendPostedEvents();
    }

private:
    TSimReply reply(const TSimCommand &c, const TSimReply &own)
    {
        Q_UNUSED(c);
        if (!in.more())
            return own;
        TSimReply r = own;
        const quint8 form = in.byte();
        if (form & 0x01)
            r.Id = in.be16();
        if (form & 0x02)
            r.Op = in.byte();
        if (form & 0x04)
            r.Ch = in.byte();
        if (form & 0x08)
            r.rds = in.be16();
        if (form & 0x10)
            r.cut = in.byte();
        const int unit = (form >> 5) & 3;
        if (unit != 0) {
            static const int Units[] = {0, 1, 4, 8};
            r.data = in.bytes(size_t(in.byte()) * size_t(Units[unit]));
        }
        return r;
    }

    int monitorRead(QByteArray *out)
    {
        if (!in.more())
            return 0;
        const quint8 n = in.byte();
        if (n == 0xFF)
            return UsbErrIo;
        *out = in.bytes(size_t(n) * 4);
        return out->size();
    }

    void step(quint8 s)
    {
        const quint8 sel = s >> 4;
        switch (s % 12) {
        case 0: link.checkLink(false); break;
        case 1: identity.check(); break;
        case 2: reports.general(); break;
        case 3: reports.resetGeneral(); break;
        case 4: reports.port(sel % 3); break;
        case 5: reports.net(); break;
        case 6: reports.netCh(sel % 9); break;
        case 7:
            trace.set(in.byte());
            for (int i = 0; i < PollsMax && traceDue; ++i) {
                traceDue = false;
                trace.read();
            }
            traceDue = false;
            break;
        case 8:
            monitor.set(sel, in.byte() & 1);
            for (int i = 0; i < PollsMax && monitorDue; ++i) {
                monitorDue = false;
                monitor.read();
            }
            monitorDue = false;
            break;
        case 9: config.read(); break;
        case 10: {
            static const quint8 Modes[] = {0, 9, 10};
            link.setMode(Modes[sel % 3]);
            break;
        }
        default: {
            const QByteArray d = QByteArray(2, char(sel)) + in.bytes(in.byte());
            link.commandTraced(2, reinterpret_cast<const quint8 *>(d.constData()), d.size(), 0);
            break;
        }
        }
    }

    void checkLink()
    {
        check(link.transferSize() >= 1 && link.transferSize() <= quint32(TDevUsb::CmdBufSize),
              "transfer size outside the command buffer");
        check(!link.isAnnounced() || link.isOpen(), "announced without a device");
    }

    void drainFifos()
    {
        quint8 buf[4096];
        for (int i = 0; i < TDevFifoBank::Count; ++i) {
            quint16 len = sizeof buf;
            while (bank.fifo(i)->Get(buf, &len)) {
                check(len <= recordMax(i), "report record longer than its kind");
                len = sizeof buf;
            }
        }
    }

    Cursor in;
    QObject gui;
    TDevFifoBank bank;
    TSimController ctl{TSimController::Personality::Nt};
    TSimSpiFlash flash;
    TDevTransport link;
    TDevIdentity identity;
    TDevLoadRunner loads;
    TDevConfigTransfer config;
    TDevReportPoll reports;
    TDevMonitorPoll monitor;
    TDevTracePoll trace;
    bool traceDue = false;
    bool monitorDue = false;
    int images = 0;
};

} // namespace

void fuzzUsbReplies(const uint8_t *data, size_t size)
{
    static Rig *rig = new Rig; // for the whole run, as the link thread's parts are
    rig->run(data, size);
}
