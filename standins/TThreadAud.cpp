/*
 * Logs its construction, then appends slot calls to one list in arrival order and keeps the latest
 * settings for inspection. No thread body is defined here.
 */
#include "standins/TThreadAud.h"

#include "app/TK526.h"
#include "standins/TStandInLog.h"

TThreadAud::TThreadAud(TK526 *parent, TTermFifoBank *bank) : QThread(parent)
{
    // Registration lets queued connections carry these types as arguments.
    qRegisterMetaType<TAudOutCfg>("TAudOutCfg");
    qRegisterMetaType<TAudInpCfg>("TAudInpCfg");
    TStandInRecord r;
    r.cls = QStringLiteral("TThreadAud");
    r.ptrs = {bank};
    TStandInLog::add(r);
}

void TThreadAud::setOutCfg(uchar num, TAudOutCfg cfg)
{
    // Logged before the range check, so num 8 shows up in calls but leaves out[] untouched.
    calls.append({QStringLiteral("setOutCfg"), num, false});
    if (num < 8)
        out[num] = cfg;
}

void TThreadAud::setInpCfg(TAudInpCfg cfg)
{
    // -1 marks a call that has no channel.
    calls.append({QStringLiteral("setInpCfg"), -1, false});
    inp = cfg;
}

void TThreadAud::setRun(uchar num, bool en) { calls.append({QStringLiteral("setRun"), num, en}); }
void TThreadAud::setPtt(uchar num, bool en) { calls.append({QStringLiteral("setPtt"), num, en}); }
// The level value is dropped; false is only a filler for en.
void TThreadAud::setOutLvl(uchar num, double) { calls.append({QStringLiteral("setOutLvl"), num, false}); }
void TThreadAud::reqRep(uchar num) { calls.append({QStringLiteral("reqRep"), num, false}); }
void TThreadAud::rstRep(uchar num) { calls.append({QStringLiteral("rstRep"), num, false}); }
