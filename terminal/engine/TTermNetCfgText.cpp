/*
 * Converts between QString and the fixed-size text fields of a channel record. Readers stop at the
 * first 0 or the field's end, and setters cut longer text to fit.
 */
#include "terminal/engine/TTermNetCfgText.h"

#include "terminal/engine/TNetIpv4.h"

QString TTermNetCfgText::name(const TTermNetCfg &cfg)
{
    int n = 0;
    while (n < NameUnits && cfg.name[n] != 0)
        ++n;
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s.append(QChar(cfg.name[i]));
    return s;
}

void TTermNetCfgText::setName(TTermNetCfg *cfg, const QString &text)
{
    // Runs over the whole field, so no units of a longer old name remain.
    for (int i = 0; i < NameUnits; ++i)
        cfg->name[i] = i < text.size() ? text.at(i).unicode() : 0;
}

QString TTermNetCfgText::dns(const TTermNetCfg &cfg)
{
    int n = 0;
    while (n < DnsBytes && cfg.ctrlDns[n] != 0)
        ++n;
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s.append(QChar(ushort(cfg.ctrlDns[i])));
    return s;
}

void TTermNetCfgText::setDns(TTermNetCfg *cfg, const QString &text)
{
    // A unit above 0xFF loses its high byte: 0x0416 is stored as 0x16.
    for (int i = 0; i < DnsBytes; ++i)
        cfg->ctrlDns[i] = i < text.size() ? quint8(text.at(i).unicode() & 0xFF) : 0;
}

QString TTermNetCfgText::host(const TTermNetCfg &cfg)
{
    if (cfg.flags & TTermNetCfg_ByIp)
        return TNetIpv4::text(cfg.ctrlIp);
    return dns(cfg);
}
