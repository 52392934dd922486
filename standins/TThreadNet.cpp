/*
 * Logs requests in arrival order and keeps the last settings of eight channels. A setCfg call is
 * logged, stored and then answered through getCfg, which emits stsCfg with the enabled flag and
 * name, so a listener gets a reply without any network traffic.
 */
#include "standins/TThreadNet.h"

#include "app/TK526.h"
#include "standins/TStandInLog.h"

TThreadNet::TThreadNet(TK526 *parent, TTermFifoBank *bank) : QThread(parent)
{
    // Needed for passing these types through queued connections.
    qRegisterMetaType<TNetRtpTarget>("TNetRtpTarget");
    qRegisterMetaType<TNetSts_Enum>("TNetSts_Enum");
    qRegisterMetaType<TTermNetCfg>("TTermNetCfg");
    TStandInRecord r;
    r.cls = QStringLiteral("TThreadNet");
    r.ptrs = {bank};
    TStandInLog::add(r);
}

void TThreadNet::setCfg(uchar num, TTermNetCfg c)
{
    // The mask result is reduced to true or false, so other flag bits do not reach the log.
    calls.append({QStringLiteral("setCfg"), num, bool(c.flags & TTermNetCfg_Enabled)});
    if (num < 8)
        cfg[num] = c;
    // For num 9 the call is logged, but nothing is stored and getCfg returns without emitting.
    getCfg(num);
}

void TThreadNet::getCfg(uchar num)
{
    if (num >= 8)
        return;
    QString name;
    // Stops at a zero character or after 10, so a full-length name needs no terminator.
    for (int i = 0; i < 10 && cfg[num].name[i]; ++i)
        name.append(QChar(cfg[num].name[i]));
    emit stsCfg(num, cfg[num].flags & TTermNetCfg_Enabled, name);
}

void TThreadNet::setRun(uchar num, bool en) { calls.append({QStringLiteral("setRun"), num, en}); }
void TThreadNet::audRun(uchar num, bool en) { calls.append({QStringLiteral("audRun"), num, en}); }
void TThreadNet::audPtt(uchar num, bool en) { calls.append({QStringLiteral("audPtt"), num, en}); }
void TThreadNet::txpSync(uchar num) { calls.append({QStringLiteral("txpSync"), num, false}); }
void TThreadNet::rtpDst(uchar num, TNetRtpTarget) { calls.append({QStringLiteral("rtpDst"), num, false}); }
void TThreadNet::rstRep(uchar num) { calls.append({QStringLiteral("rstRep"), num, false}); }
void TThreadNet::reqRep(uchar num) { calls.append({QStringLiteral("reqRep"), num, false}); }
void TThreadNet::runTrcNet(uchar num, bool en) { calls.append({QStringLiteral("runTrcNet"), num, en}); }
void TThreadNet::runTrcRad(uchar num, bool en) { calls.append({QStringLiteral("runTrcRad"), num, en}); }
