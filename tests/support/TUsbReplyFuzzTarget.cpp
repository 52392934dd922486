/*
 * Turns one fuzz input into traffic on the controller link: the input picks the operations to run
 * and also shapes the simulated controller's answers to them. Rig holds both ends, joined by a
 * simulated bus. Steps and replies draw from one shared cursor, so the next step starts wherever
 * the replies to the last one stopped reading. run() first connects an NT controller with the
 * cursor empty, then takes step after step, checking the link and emptying the report FIFOs after
 * each.
 */
#include "TUsbReplyFuzzTarget.h"

#include <QCoreApplication>
#include <QObject>
#include <QTime>
#include <functional>
#include <memory>

#include "TFuzzApp.h"
#include "TFuzzCursor.h"
#include "TSimController.h"
#include "TSimFault.h"
#include "TSimMcuBootloader.h"
#include "TSimSpiFlash.h"
#include "TSimUsb.h"
#include "link/TCrc16.h"
#include "link/TDevBootLoader.h"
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
#include "link/TMem.h"

namespace {

// Bounds the trace and monitor loops in step(), where a read that keeps asking for another would
// otherwise hold one step forever.
const int PollsMax = 4;
const int UsbErrIo = -5;
const int UsbErrTimeout = -110;
const int LoadUnit = 8;        // a flash or MCU image: 1 + argument times this many bytes
const int BootUnit = 16;       // a boot image: argument times this many bytes
const int LateMax = 3;

using Personality = TSimController::Personality;

void check(bool ok, const char *what) { fuzzCheck(ok, "USB reply fuzz", what); }

// Largest record each FIFO of the bank may hold.
int recordMax(int fifo)
{
    // Relies on the bank's numbering: indexes below Trace share the monitor buffer's size as their
    // limit. An index no case names falls to the default of 1002 bytes.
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

// Members are built in the order they are declared at the end of the class, so link must stay
// ahead of the parts that take it, and loads ahead of config.
class Rig
{
public:
    // The link's callbacks name identity and monitor, which are built after it, so neither may be
    // called before construction ends. The controller is plugged in last, once its filter, reader
    // and writer are in place.
    Rig()
        : link({[](const QString &) {}, [](bool) {}, [this] { identity.check(); }, [this] { monitor.closed(); }}),
          identity(link), loads(link, identity, [](int) {}),
          config(link, identity, loads, &gui,
                 {[](ushort) {}, [](uint) {}, [this](TDevFile *) { ++images; }, [] {}}, [](int) {}),
          reports(link, &bank, [this] { return identity.ident(); }),
          monitor(link, &bank, [this] { monitorDue = true; }),
          trace(link, &bank, [this] { traceDue = true; }, [] { return QTime(12, 34, 56, 789); }), boot(link)
    {
        TSimUsb::bus().reset();
        for (int i = 0; i < TDevFifoBank::Count; ++i)
            bank.fifo(i)->Run(true);
        for (bool nt : {false, true}) {
            TDevFile &img = goodImage[nt];
            devFileClear(img);
            TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(nt);
            img.kind = TDevFile_KindController;
        }
        for (int i = 0; i < LoadMax; ++i)
            loadImage[i] = quint8(i * 7 + 3);
        flash.attach(ctl);
        ctl.setReplyFilter([this](const TSimCommand &c, const TSimReply &own) { return reply(c, own); });
        ctl.setEndpointReader(TDevUsb::EpMonitorIn, [this](QByteArray *out, int, int) { return monitorRead(out); });
        ctl.setEndpointWriter(TDevUsb::EpBootOut, [this](const QByteArray &b) { return bootWrite(b); });
        TSimUsb::bus().plug(&ctl);
    }

    // The rig outlives the input, so the bus, faults, MCU loader, mode and edition are set back
    // first. A new member that steps can alter needs its reset here too.
    void run(const uint8_t *data, size_t size)
    {
        // A fresh bus: the double's device records and logs would grow
        // over the whole run.
        in.reset(nullptr, 0);
        link.close();
        TSimUsb::bus().reset();
        TSimUsb::bus().plug(&ctl);
        ctl.clearLog();
        ctl.clearFaults();
        mcu.reset(); // its handlers go before the new one's come
        mcu.reset(new TSimMcuBootloader(ctl));
        // The input before may have ended in mode 9 or 10.
        link.setMode(0);
        edition(true);
        check(link.isAnnounced(), "the controller did not connect");
        // Handed over only now, so that the connection checked above depends on the controller's
        // own replies and not on the input.
        in.reset(data, size);
        while (in.more()) {
            // Read in a statement of its own: as two arguments of one call, the step and argument
            // bytes could be taken in either order.
            const quint8 s = in.byte();
            step(s, in.byte());
            checkLink();
            drainFifos();
        }
        ctl.clearFaults();
        QCoreApplication::sendPostedEvents();
    }

private:
    // Starts from the controller's own reply and overwrites what the form byte selects. The order
    // of the tests is the order of the bytes in the input. For example, hex 41 12 34 03 gives Id
    // 0x1234, and as bits 5-6 hold 2, 3 * 4 = 12 data bytes follow.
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

    // The length byte counts groups of four, so a read brings at most 254 * 4 = 1016 bytes, 255
    // being the error.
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

    int bootWrite(const QByteArray &piece)
    {
        if (!in.more())
            return piece.size();
        const quint8 b = in.byte();
        // Both error codes have bit 7 set, so they are tested before it. Below, 0x85 takes 5
        // bytes, or the whole piece if that is shorter; 0xC5 does the same, as bit 6 is ignored.
        if (b == 0xFF)
            return UsbErrIo;
        if (b == 0xFE)
            return UsbErrTimeout;
        return b & 0x80 ? std::min(int(b & 0x3F), piece.size()) : piece.size();
    }

    // The controller of an edition, its flash holding a good configuration
    // of that edition, connected anew on its own replies.
    void edition(bool nt)
    {
        // The cursor is set aside and emptied so that connecting uses up no input. It is put back
        // at the end; a return added before that would lose the rest of the input.
        const TFuzzCursor held = in;
        in.reset(nullptr, 0);
        link.close();
        ctl.setPersonality(nt ? Personality::Nt : Personality::Lt);
        ntNow = nt;
        flash.fill(0xFF);
        flash.clearTrace();
        const TCrc16 crc;
        flash.load(TDevFlash_BoardAddress, TDevFlashForm::boardFromImage(goodImage[nt]));
        flash.load(TDevFlash_ConfigAddress, TDevFlashForm::configFromImage(goodImage[nt], nt, crc));
        link.checkLink(false);
        in = held;
    }

    // One load through a TMem: exactly one outcome, after a start unless refused at once.
    void load(int index, int length, const quint8 *image, const std::function<void(TMem *)> &run)
    {
        TMem m(TMem::baseOf(index));
        m.data = image;
        m.length = length;
        int started = 0, ended = 0, stopped = 0;
        QObject::connect(&m, &TMem::Stt, [&] { ++started; });
        QObject::connect(&m, &TMem::Stp, [&] { ++ended, ++stopped; });
        QObject::connect(&m, &TMem::Err, [&] { ++ended; });
        run(&m);
        check(ended == 1, "a load did not end in exactly one Stp or Err");
        // An Err without a start is a refusal, an Err after one start a load that failed on its
        // way. Only the counts are compared, not the order of the signals.
        check(started <= 1 && (stopped == 0 || started == 1), "a load stopped without one start");
    }

    void step(quint8 s, quint8 arg)
    {
        // Step byte 25 with argument 5, for example, is 25 % 21 = 4, a report of port 5 % 3 = 2.
        switch (s % UsbFuzzSteps) {
        case UsbStepCheck: link.checkLink(false); break;
        case UsbStepIdent: identity.check(); break;
        case UsbStepGeneral: reports.general(); break;
        case UsbStepResetGeneral: reports.resetGeneral(); break;
        case UsbStepPort: reports.port(arg % 3); break;
        case UsbStepResetPort: reports.resetPort(arg % 3); break;
        case UsbStepNet: reports.net(); break;
        case UsbStepResetNet: reports.resetNet(); break;
        case UsbStepNetCh: reports.netCh(arg % 9); break;
        case UsbStepResetNetCh: reports.resetNetCh(arg % 9); break;
        case UsbStepTrace:
            trace.set(arg);
            for (int i = 0; i < PollsMax && traceDue; ++i) {
                // Cleared before the read, so that a request raised during the read is kept for
                // the next turn.
                traceDue = false;
                trace.read();
            }
            // A poll still due is dropped, or it would cause a read in a later trace step whose
            // set() asked for none.
            traceDue = false;
            break;
        case UsbStepMonitor:
            monitor.set(arg >> 1, arg & 1);
            for (int i = 0; i < PollsMax && monitorDue; ++i) {
                monitorDue = false;
                monitor.read();
            }
            monitorDue = false;
            break;
        case UsbStepConfigRead: config.read(); break;
        case UsbStepConfigWrite: {
            // With NT current, argument 1 picks the LT image and argument 2 the NT one.
            const TDevFile &img = goodImage[(arg & 1) ? !ntNow : ntNow];
            load(TMem::Config, int(TDevFile_Size), reinterpret_cast<const quint8 *>(&img),
                 [this](TMem *m) { config.write(m); });
            break;
        }
        case UsbStepMode: {
            static const quint8 Modes[] = {0, 9, 10};
            link.setMode(Modes[arg % 3]);
            break;
        }
        case UsbStepLive: {
            const QByteArray d = QByteArray(2, char(arg)) + in.bytes(arg);
            link.commandTraced(2, reinterpret_cast<const quint8 *>(d.constData()), d.size(), 0);
            break;
        }
        case UsbStepFlash:
            load(TMem::Dsp, 1 + arg * LoadUnit, loadImage, [this](TMem *m) { loads.flash(m); });
            break;
        case UsbStepMcu:
            load(TMem::Mcu, 1 + arg * LoadUnit, loadImage, [this](TMem *m) { loads.mcu(m); });
            break;
        case UsbStepBoot: {
            // The boot ROM answers only while the DSP has no firmware.
            link.close();
            ctl.setPersonality(Personality::BootRom);
            // Argument 0 makes an empty image, which must still end in exactly one outcome.
            load(TMem::Dsp, arg * BootUnit, loadImage, [this](TMem *m) { boot.run(m); });
            check(!link.isOpen(), "the boot-mode load left the device open");
            edition(ntNow);
            break;
        }
        case UsbStepLate:
        {
            TSimFault f = TSimFault::make(TSimFault::LateReply, -1, -1);
            f.times = 1 + arg % LateMax;
            ctl.addFault(f);
            reports.general();
            identity.check();
            // Faults the two requests did not use up are dropped, so they delay no reply of a
            // later step.
            ctl.clearFaults();
            break;
        }
        // Only UsbStepEdition gets here now; a step added to the enum without a case would land
        // here too.
        default: edition(arg & 1); break;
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
            // Goes in as the room in buf and comes back as the record's length, so it is set anew
            // before each Get.
            quint16 len = sizeof buf;
            while (bank.fifo(i)->Get(buf, &len)) {
                check(len <= recordMax(i), "report record longer than its kind");
                len = sizeof buf;
            }
        }
    }

    TFuzzCursor in;
    QObject gui;
    TDevFifoBank bank;
    // Covers the longest image a step asks for: 255 * 16 = 4080 bytes for a boot load, 1 + 255 * 8
    // = 2041 for flash or MCU.
    static const int LoadMax = 1 + 255 * BootUnit;

    TSimController ctl{Personality::Nt};
    TSimSpiFlash flash;
    std::unique_ptr<TSimMcuBootloader> mcu;
    TDevFile goodImage[2];   // a good configuration of each edition: LT, NT
    // Set by edition(); the boot step returns to it and the configuration write picks its image by
    // it.
    bool ntNow = true;
    quint8 loadImage[LoadMax];
    TDevTransport link;
    TDevIdentity identity;
    TDevLoadRunner loads;
    TDevConfigTransfer config;
    TDevReportPoll reports;
    TDevMonitorPoll monitor;
    TDevTracePoll trace;
    TDevBootLoader boot;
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
