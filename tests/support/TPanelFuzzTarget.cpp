#include "TPanelFuzzTarget.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include "TFuzzApp.h"
#include "TWireBytes.h"
#include "link/ByteOrder.h"
#include "link/TCrc16.h"
#include "link/TFifo.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TNetSts_Enum.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/TTermGrp.h"
#include "terminal/panels/TTermRad.h"
#include "terminal/panels/WTerm.h"

namespace {

const int Panels = 4; // one channel per panel class: channel n holds class n
const int FuzzLevel = 10;
const int Kinds = 11;
const int KindRaw = 7, KindTime = 8, KindPtt = 9, KindTms = 10;
const int RawUnit = 6;   // a raw message is its length byte times this many bytes
const quint16 OwnPort = 5000;
const quint16 FarPort = 4000;

void check(bool ok, const char *what) { fuzzCheck(ok, "panel fuzz", what); }

struct QtWarningsFatal
{
    QtMessageHandler previous = qInstallMessageHandler(fuzzWarningsFatal);
    ~QtWarningsFatal() { qInstallMessageHandler(previous); }
};

quint8 at(const QByteArray &b, int i) { return i < b.size() ? quint8(b.at(i)) : 0; }


QByteArray head(quint16 h) { return wireBe16(h); }

TNetRtpTarget rtpTarget(quint16 port, quint32 ssrc)
{
    TNetRtpTarget t;
    t.entry[TNetRtpTarget::Audio] = {8, 0, port, ssrc};
    t.entry[TNetRtpTarget::Tms] = {96, 0, quint16(port + 2), ssrc + 2};
    return t;
}

QByteArray makerBroadcast(quint8 cls, bool ready, const TNetRtpTarget &t)
{
    QByteArray b = head(0xBFFF);
    b.append(char(cls)).append(char(ready ? 1 : 0));
    QByteArray entries(TNetRtpTarget::WireSize, '\0');
    t.toWire(reinterpret_cast<quint8 *>(entries.data()));
    return b + entries;
}

// Display text from input bytes: most bytes stand for the pieces the line
// parser knows (sequence starts, colours, positions, sizes, icon codes, the
// final U+0000), the others for themselves.
QString displayText(const QByteArray &p, int from)
{
    static const quint16 Icons[] = {0xEFCA, 0xEFCD, 0xEFD0, 0xEFE6, 0xEFEC, 0xEFED, 0xEFF5, 0xEFFD,
                                    0xEFFE, 0xEFFF, 0xE000, 0xEABC, 0xEFCB, 0xEFC0, 0xEF00, 0xEFFC};
    QString s;
    for (int i = from; i < p.size(); ++i) {
        const quint8 b = quint8(p.at(i));
        if (b < 0x80)
            s += QChar(b);
        else if (b < 0xA0)
            s += QStringLiteral("\x1b[");
        else if (b < 0xB0)
            s += QChar(Icons[b & 0x0F]);
        else if (b < 0xB8)
            s += QStringLiteral("0;3%1m").arg(b & 7);
        else if (b < 0xC0)
            s += QStringLiteral("1;4%1m").arg(b & 7);
        else if (b < 0xD0)
            s += QStringLiteral("%1;%2H").arg(b & 7).arg((b >> 3) & 1 ? 99 : 0);
        else if (b < 0xE0)
            s += QStringLiteral("%1%2").arg((b >> 1) & 3).arg(b & 1 ? QLatin1Char('S') : QLatin1Char('F'));
        else if (b < 0xF0)
            s += QStringLiteral("0;%1m").arg(b & 1 ? 7 : 27);
        else if (b < 0xFF)
            s += QChar(0);
        else {
            s += QChar(ushort(at(p, i + 1) << 8 | at(p, i + 2))); // any code unit
            i += 2;
        }
    }
    return s;
}

// Line byte: 1..7 (past the smaller displays too), or 0 (no record) with bit 7.
QByteArray displayMessage(bool reply, const QByteArray &p)
{
    const quint8 line = (at(p, 0) & 0x80) ? 0 : quint8(1 + at(p, 0) % 7);
    const QByteArray text = wireUtf16be(displayText(p, 1));
    if (reply)
        return head(0x8401) + QByteArray(3, '\0') + char(line) + QByteArray(4, '\0') + wireBe16(quint16(text.size()))
            + text;
    return head(0xB401) + char(line) + char(0) + wireBe16(quint16(text.size())) + text;
}

// Entries of 9 bytes: the id from the ids the panels know (and two they do
// not), mostly small states, the blink fields as given.
QByteArray indicatorMessage(bool reply, const QByteArray &p)
{
    static const quint16 Ids[] = {1,  2,  4,  7,      11,     12,     13,     14,     15,     52,
                                  71, 175, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 99, 0xFFFF};
    const int count = at(p, 0) % 8;
    QByteArray entries;
    int i = 1;
    for (int e = 0; e < count; ++e) {
        QByteArray entry(9, '\0');
        auto *r = reinterpret_cast<quint8 *>(entry.data());
        putBe16(r, Ids[at(p, i++) % (sizeof Ids / sizeof Ids[0])]);
        const quint8 state = at(p, i++);
        r[2] = state & 0x80 ? state : state % 10;
        for (int k = 3; k < 9; ++k)
            r[k] = at(p, i++);
        entries += entry;
    }
    if (reply)
        return head(0x8402) + QByteArray(2, '\0') + char(count) + char(9) + char(0) + entries;
    return head(0xB402) + char(count) + char(9) + char(0) + entries;
}

QByteArray txCtrlMessage(const QByteArray &p)
{
    const char a = char(at(p, 1) % 4), b = char(at(p, 2) % 4);
    if (at(p, 0) & 1)
        return head(0x8415) + char(0) + char(0x80) + a + b;
    return head(0xB415) + a + b;
}

// A model the panels know, or one changed in a position, or the bytes as given.
QByteArray modelMessage(const QByteArray &p)
{
    static const char *const Models[] = {"M28QNN?K",     "M28QNC?J",     "M28JMN",       "M28XRN?J",
                                         "M25RHF9AN5AE", "M25KHN9CK5AE", "M25RKC9AA5AE", "M25RHN9AA5AE",
                                         "M25BKN9AN",    "x",            "",             "M"};
    const quint8 pick = at(p, 0);
    QByteArray model;
    if (pick & 0x80) {
        model = p.mid(1);
    } else {
        model = Models[pick % (sizeof Models / sizeof Models[0])];
        if ((pick & 0x40) && !model.isEmpty())
            model[at(p, 1) % model.size()] = char(at(p, 2));
    }
    return head(0x800E) + char(0) + char(7) + model;
}

// Class 0..4 (4 is none), the ready bit, the far side's entries as given;
// bit 7 of the first byte cuts the broadcast short.
QByteArray makerMessage(const QByteArray &p)
{
    QByteArray m = head(0xBFFF) + char(at(p, 0) % 5) + char(at(p, 1) & 1);
    for (int i = 0; i < TNetRtpTarget::WireSize; ++i)
        m += char(at(p, 2 + i));
    if (at(p, 0) & 0x80)
        m.truncate(at(p, 1) % m.size());
    return m;
}

// A TMS frame: its CRC over the bytes given, then those bytes (address,
// length, header and body as the input has them).
QByteArray tmsFrame(const QByteArray &p)
{
    return wireBe16(crc16Ccitt(reinterpret_cast<const quint8 *>(p.constData()), unsigned(p.size()))) + p;
}

// The dock at level 10 with channels 0..3 checked, on a bank of its own.
// Lives for the whole run: each input opens and closes its panels. The
// network engine on the bank runs its FIFOs, never started itself.
class Rig
{
public:
    Rig()
    {
        for (int n = 0; n < Panels; ++n) {
            dock.Enable(uchar(n), true);
            dock.channelButton(n)->setChecked(true);
        }
    }

    void run(const uint8_t *data, size_t size)
    {
        open();
        size_t pos = 0;
        while (pos < size) {
            const quint8 kind = data[pos++];
            size_t len = pos < size ? data[pos++] : 0;
            if (kind % Kinds == KindRaw)
                len *= RawUnit;
            len = qMin(len, size - pos);
            const QByteArray p(reinterpret_cast<const char *>(data + pos), int(len));
            pos += len;
            step(kind, p);
            checkPanels();
        }
        close();
    }

private:
    TFifo *rx(int n, int service = 0) { return bank.fifo(TTermFifoBank::rx(n, service)); }

    void put(int n, const QByteArray &m) { rx(n)->Put(m.constData(), quint16(qMin(m.size(), 0xFFFF))); }

    void drainSent()
    {
        quint8 buf[2048];
        for (int n = 0; n < Panels; ++n)
            for (TFifo *f : {bank.fifo(TTermFifoBank::tx(n)), bank.fifo(TTermFifoBank::tx(n, TTermFifoBank::Tms))}) {
                quint16 len = sizeof buf;
                while (f->Get(buf, &len))
                    len = sizeof buf;
            }
    }

    // Maker broadcast, ready, own services up: each panel asks for its model.
    void open()
    {
        for (int n = 0; n < Panels; ++n) {
            put(n, makerBroadcast(quint8(n), true, rtpTarget(FarPort, 0x11110000u + quint32(n))));
            panels[n] = dock.panel(n);
            check(panels[n] != nullptr, "no panel after the maker broadcast");
            check(QMetaObject::invokeMethod(&dock, "srcRtp", Qt::DirectConnection, Q_ARG(uchar, uchar(n)),
                                            Q_ARG(TNetRtpTarget, rtpTarget(quint16(OwnPort + 10 * n), 0x2222))),
                  "srcRtp");
            check(panels[n]->isUp() && panels[n]->getRdy(), "panel not up and ready");
        }
        dock.groupButton()->setChecked(true);
        check(dock.groupPanel() != nullptr, "no group panel");
        drainSent();
    }

    void close()
    {
        for (int n = 0; n < Panels; ++n)
            check(QMetaObject::invokeMethod(&dock, "stsNet", Qt::DirectConnection, Q_ARG(uchar, uchar(n)),
                                            Q_ARG(TNetSts_Enum, NetSts_Off)),
                  "stsNet");
        dock.groupButton()->setChecked(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int n = 0; n < Panels; ++n)
            check(!panels[n] && !dock.panel(n), "panel left after its channel closed");
        check(mdi.subWindowList().isEmpty() && !dock.groupPanel(), "window left after the channels closed");
        check(dock.pttMask() == 0, "PTT left after the channels closed");
        drainSent();
    }

    void step(quint8 kind, const QByteArray &p)
    {
        const bool raw = kind & 0x80;
        static const quint16 Heads[] = {0x8401, 0xB401, 0x8402, 0xB402, 0xB415, 0x800E, 0xBFFF};
        QByteArray m;
        switch (kind % Kinds) {
        case KindRaw: m = p; break;
        case KindTime: timePasses(); break;
        case KindPtt: pttStep(p); break;
        case KindTms: {
            // A frame's CRC made to match unless the kind says raw.
            const QByteArray f = raw ? p : tmsFrame(p);
            for (int n = 0; n < Panels; ++n)
                rx(n, TTermFifoBank::Tms)->Put(f.constData(), quint16(f.size()));
            break;
        }
        default:
            if (raw) {
                m = head(Heads[kind % Kinds]) + p;
                break;
            }
            switch (kind % Kinds) {
            case 0: m = displayMessage(true, p); break;
            case 1: m = displayMessage(false, p); break;
            case 2: m = indicatorMessage(true, p); break;
            case 3: m = indicatorMessage(false, p); break;
            case 4: m = txCtrlMessage(p); break;
            case 5: m = modelMessage(p); break;
            default: m = makerMessage(p); break;
            }
        }
        if (kind % Kinds < KindTime)
            for (int n = 0; n < Panels; ++n)
                put(n, m);
        QCoreApplication::sendPostedEvents();
        drainSent();
    }

    // Every running timer of a panel fires once: LED patterns, PTT release,
    // the key test, the display's volume overlay.
    void timePasses()
    {
        QSet<QTimer *> timers;
        for (int n = 0; n < Panels; ++n) {
            TTermRad *r = panels[n];
            for (QTimer *t : r->findChildren<QTimer *>())
                timers.insert(t);
            for (int i = 0; i < TTermRad::Leds; ++i)
                for (QTimer *t : r->led(i).findChildren<QTimer *>())
                    timers.insert(t);
            for (QTimer *t : r->radioDisplay().findChildren<QTimer *>())
                timers.insert(t);
        }
        // The toolkit's own timers aside: those named are the panels'.
        for (QTimer *t : qAsConst(timers))
            if (t->isActive() && !t->objectName().isEmpty())
                QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection);
    }

    // Byte 0: bit 0 through the group, bit 1 pressed, bit 2 the dial moves
    // to byte 2; byte 1: the channels (or group members) concerned.
    void pttStep(const QByteArray &p)
    {
        const quint8 how = at(p, 0), mask = at(p, 1);
        const bool on = how & 2;
        if (how & 1) {
            TTermGrp *g = dock.groupPanel();
            for (int n = 0; g && n < Panels; ++n)
                if (g->radioButton(n).isEnabled())
                    g->radioButton(n).setChecked(mask & (1u << n));
            if (g)
                g->setPtt(on);
        } else {
            for (int n = 0; n < Panels; ++n)
                if (mask & (1u << n))
                    panels[n]->setPtt(on);
        }
        if (how & 4)
            for (int n = 0; n < Panels; ++n)
                panels[n]->volumeDial().setValue(at(p, 2) % 101);
    }

    void checkPanels()
    {
        for (int n = 0; n < Panels; ++n) {
            TTermRad *r = panels[n];
            check(r && dock.panel(n) == r, "panel replaced or gone");
            // Every panel drains what its client queues.
            TXcmpIndRec ind;
            TXcmpDispRec disp;
            TXcmpRtpRec velt;
            check(!r->xcmpClient().takeInd(&ind), "indicator left queued");
            check(!r->xcmpClient().takeDisp(&disp), "display text left queued");
            check(!r->xcmpClient().takeVelt(&velt), "maker record left queued");
            quint8 buf[16];
            quint16 len = sizeof buf;
            check(!rx(n)->Get(buf, &len), "message left in the receive FIFO");
            len = sizeof buf;
            check(!rx(n, TTermFifoBank::Tms)->Get(buf, &len), "TMS frame left in the receive FIFO");
            // The dock's PTT state is the panel's PTT key.
            check(bool(dock.pttMask() & (1u << n)) == r->getPtt(), "dock and panel disagree on PTT");
        }
    }

    TTermFifoBank bank;
    TThreadNet net{nullptr, &bank};
    QMdiArea mdi;
    WTerm dock{nullptr, &mdi, nullptr, nullptr, &bank, FuzzLevel};
    QPointer<TTermRad> panels[Panels];
};

} // namespace

void fuzzPanelXcmp(const uint8_t *data, size_t size)
{
    QtWarningsFatal fatal;
    static Rig *rig = new Rig; // for the whole run: the dock and its bank outlive every input
    rig->run(data, size);
}
