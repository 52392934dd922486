#pragma once

#include <QByteArray>
#include <QtGlobal>

// One command as the simulated controller received it on endpoint 0x01.
struct TSimCommand
{
    quint16 Id = 0;
    quint8 Op = 0;
    quint8 Ch = 0;
    quint16 WdS = 0;
    quint16 RdS = 0;
    QByteArray data;   // the bytes after the header as sent (at most WdS)
};

// The controller's answer to one command. Starts as an echo of the
// command's Id, Op and Ch with no data.
struct TSimReply
{
    quint16 Id = 0;
    quint8 Op = 0;
    quint8 Ch = 0;
    QByteArray data;   // wire order (big-endian words)
    int rds = -1;      // RdS field; -1 means data.size()
    bool none = false; // the controller stays silent: the read times out
    bool late = false; // comes after the read's time-out, to the next read
    int cut = -1;      // only this many bytes of header and data arrive; -1 all

    static TSimReply echo(const TSimCommand &c)
    {
        TSimReply r;
        r.Id = c.Id;
        r.Op = c.Op;
        r.Ch = c.Ch;
        return r;
    }

    // Host-order 16-bit words as the controller sends them (big-endian).
    static QByteArray words(const void *host, int bytes);
    static QByteArray word(quint16 v);

    // Header and data as they travel on endpoint 0x81.
    QByteArray wire() const;
};
