#pragma once

// Simulated K-516 controller behind the libusb 0.1 double (TSimUsb).
//
// Commands written to endpoint 0x01 are answered by handlers keyed by unit
// and operation; the answer is read back from endpoint 0x81. To teach the
// controller a new command (SPI flash, MCU bootloader, reports, trace ...),
// register a handler, keeping any state it needs in a class of its own:
//
//     TSimSpiFlash flash;                      // your model
//     ctl.setHandler(0, 1, [&](const TSimCommand &c) {
//         TSimReply r = TSimReply::echo(c);    // Id, Op, Ch echoed
//         r.data = flash.transact(c.data);     // wire-order reply bytes
//         return r;
//     });
//
// Op -1 registers a handler for every operation of a unit without its own.
// Other endpoints (monitor stream 0x82, boot image 0x06) take an endpoint
// reader or writer. Handlers run in the link thread with the simulator's
// lock held: keep them short and never wait in them.
//
// Faults (TSimFault) are an explicit list; the command log records every
// command received. Everything is thread-safe.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <functional>

#include "TSimCommand.h"
#include "TSimFault.h"
#include "link/TDevFile.h"

class TSimController
{
public:
    enum class Personality {
        Lt,       // K-516LT, model 0x0400, no MCU
        Nt,       // K-516NT, model 0x0401
        Upgrade,  // normal USB device in upgrade mode, model 0
        BootRom   // DSP without firmware: only configuration 1, boot endpoint
    };

    using Handler = std::function<TSimReply(const TSimCommand &)>;
    // Sees every reply the handlers made and may change it (a fuzzer's script).
    using ReplyFilter = std::function<TSimReply(const TSimCommand &, const TSimReply &own)>;
    // Bytes written to another endpoint; the result is libusb's.
    using EndpointWriter = std::function<int(const QByteArray &bytes)>;
    // A read of up to `size` bytes from another endpoint: fill *out and
    // return its length, or return a negative libusb result.
    using EndpointReader = std::function<int(QByteArray *out, int size, int timeoutMs)>;

    static const quint16 DefaultTransferSize = 512;

    explicit TSimController(Personality p = Personality::Nt);
    ~TSimController();
    TSimController(const TSimController &) = delete;
    TSimController &operator=(const TSimController &) = delete;

    // Identity: the personality sets the model code; versions default 4.3.x.
    void setPersonality(Personality p);
    Personality personality() const;
    void setDspVersion(quint8 major, quint8 minor, quint8 build);
    void setMcuVersion(quint8 major, quint8 minor, quint8 build);
    void setIdentity(const TDevIdent &id);
    TDevIdent identity() const;

    // USB descriptor side.
    void setProduct(const QByteArray &name);       // default "VELT K-516A"
    void setProductResult(int result);             // a failing string read
    void setConfigResult(int configuration, int result);
    void setClaimResult(int result);
    void setTransferSize(quint16 size);            // answer to the size query

    // An empty handler, writer or reader removes the one installed (a model
    // going away); a removed command handler leaves the plain echo.
    void setHandler(quint16 Id, int Op, Handler h);
    void setFixedReply(quint16 Id, int Op, const QByteArray &wireData);
    // An empty filter leaves the replies as made.
    void setReplyFilter(ReplyFilter f);
    void setEndpointWriter(int ep, EndpointWriter w);
    void setEndpointReader(int ep, EndpointReader r);

    void addFault(const TSimFault &f);
    void clearFaults();

    // The command log.
    QList<TSimCommand> commands() const;
    // Commands refused (stalled, -32): WdS not the number of data bytes
    // written, or, once set, more bytes than the transfer size; not logged.
    int refused() const;
    void setRefuseOversize(bool on);
    int count(int Id, int Op) const;
    void clearLog();

    // A Gate or Swallow fault holds the reply read until release().
    bool waitGated(int timeoutMs) const;
    void release();
    // The time-out given to the read held last (ms).
    int gatedTimeout() const;

    // Called by the libusb double with the simulator's lock held.
    int configResult(int configuration) const;
    int claimResult() const { return claimRes; }
    int productString(char *buf, size_t len) const;
    int write(int ep, const QByteArray &bytes, int timeoutMs);
    int read(int ep, char *buf, int size, int timeoutMs);
    void pulled();      // the device left the bus: wake every waiter
    void plugged();     // back on the bus: a fresh device state

private:
    struct Pending
    {
        QByteArray bytes;
        int readError = 0;
        bool readTimeout = false;
        bool gate = false;
        bool swallowed = false;
        bool unplug = false;
        bool late = false;
    };

    void installDefaults();
    bool takeFault(TSimFault::Kind k, quint16 id, quint8 op, TSimFault *out);
    QList<TSimFault> takeFaults(quint16 id, quint8 op);
    Handler handlerFor(quint16 Id, quint8 Op) const;
    int waitTimeout(int timeoutMs);
    int commandWrite(const QByteArray &bytes, int timeoutMs);
    int replyRead(char *buf, int size, int timeoutMs);

    Personality pers;
    TDevIdent ident;
    QByteArray product;
    int productRes = 0;
    QMap<int, int> configRes;
    int claimRes = 0;
    quint16 transferSize = DefaultTransferSize;
    QMap<int, Handler> handlers;       // key Id << 9 | (Op + 1)
    ReplyFilter filter;
    QMap<int, EndpointWriter> writers;
    QMap<int, EndpointReader> readers;
    QList<TSimFault> faults;
    QList<int> faultSeen;              // matching commands seen per fault
    QList<TSimCommand> log;
    QList<Pending> replies;
    int gated = 0;
    int gatedTimeoutMs = 0;
    int refusedCount = 0;
    bool refuseOversize = false;
    bool gateOpen = false;
    bool gone = false;
    int inside = 0;                    // threads inside write or read
    struct Inside;
};
