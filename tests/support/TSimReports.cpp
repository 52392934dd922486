/*
 * Answers the report commands with prepared data. The constructor gives each command in the table
 * a pattern body and a handler; a handler uses up the replies scripted for its command first, then
 * returns the body. Bodies and scripts are found by the same key.
 */
#include "TSimReports.h"

#include "TSimController.h"
#include "TSimUsb.h"

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;

struct Report
{
    quint16 Id;
    quint8 Op;
    int size;
    int seed;
};
// Full-size replies of every report command.
const Report Reports[] = {
    {0, 5, 16, 0x10}, {6, 2, 32, 0x20}, {1, 3, 28, 0x30}, {7, 2, 516, 0x40},
    {4, 2, 200, 0x50}, {4, 4, 100, 0x60}, {9, 2, 60, 0x70},
};
const int LtGeneralSize = 8;

// The Op fills the low eight bits, so two commands cannot share a key: Id 6, Op 2 gives 0x602.
int key(quint16 Id, quint8 Op)
{
    return (int(Id) << 8) | Op;
}
}

QByteArray TSimReports::pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    // Values wrap at 256: with seed 0x40, byte 192 is 0 again.
    for (int i = 0; i < n; ++i)
        b[i] = char(seed + i);
    return b;
}

TSimReports::TSimReports(TSimController &c) : ctl(c)
{
    const bool lt = ctl.personality() == TSimController::Personality::Lt;
    for (const Report &r : Reports) {
        const int k = key(r.Id, r.Op);
        bodies[k] = pattern(lt && r.Id == 0 ? LtGeneralSize : r.size, r.seed);
        ctl.setHandler(r.Id, r.Op, [this, k](const TSimCommand &c) {
            TSimReply reply = TSimReply::echo(c);
            QList<Reply> &queue = scripts[k];
            if (queue.isEmpty()) {
                reply.data = bodies.value(k);
                return reply;
            }
            const Reply s = queue.takeFirst();
            reply.data = s.data;
            reply.rds = s.rds;
            // A negative value leaves the channel copied from the command in place.
            if (s.ch >= 0)
                reply.Ch = quint8(s.ch);
            return reply;
        });
    }
}

TSimReports::~TSimReports()
{
    for (const Report &r : Reports)
        ctl.setHandler(r.Id, r.Op, {});
}

void TSimReports::setBody(quint16 Id, quint8 Op, const QByteArray &wire)
{
    Lock lk(TSimUsb::mutex());
    bodies[key(Id, Op)] = wire;
}

void TSimReports::script(quint16 Id, quint8 Op, const Reply &r)
{
    Lock lk(TSimUsb::mutex());
    scripts[key(Id, Op)].append(r);
}
