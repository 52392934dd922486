#pragma once

#include <QByteArray>
#include <QtGlobal>

// One injected failure of the simulated controller. It hits the matching
// commands (Id, Op; -1 matches any) after `skip` of them have passed, `times`
// times. The kinds are the failures the link must survive.
struct TSimFault
{
    enum Kind {
        WriteError,       // the command write fails with `code`
        WriteTimeout,     // the write waits its whole time-out, then -110
        ReadError,        // the reply read fails with `code`
        ReadTimeout,      // the read waits its whole time-out, then -110
        NoReply,          // no reply is queued: the read times out
        WrongId,          // the reply echoes Id `value`
        WrongOp,          // the reply echoes Op `value`
        WrongCh,          // the reply echoes Ch `value`
        ReplyRdS,         // the reply's RdS field is `value`
        ReplyData,        // the reply carries `data` (wire order)
        ReplyBytes,       // only `value` bytes of header and data arrive
        UnplugAfterWrite, // the write is taken, then the device vanishes
        Gate,             // the read blocks until TSimController::release()
        Swallow,          // no reply: the read blocks until release(), which
                          // stands for its whole time-out, then -110
        LateReply         // the read times out (at once); the reply stays
                          // waiting and is what the next read takes
    };

    Kind kind = WriteError;
    int Id = -1;
    int Op = -1;
    int code = 0;
    int value = 0;
    QByteArray data;
    int skip = 0;
    int times = 1;

    bool matches(quint16 id, quint8 op) const
    {
        return (Id < 0 || Id == id) && (Op < 0 || Op == op);
    }

    static TSimFault make(Kind k, int id, int op, int v = 0)
    {
        TSimFault f;
        f.kind = k;
        f.Id = id;
        f.Op = op;
        f.code = v;
        f.value = v;
        return f;
    }
};
