/*
 * Builds default IPv4 addresses from a network kept in the settings, which is read again at each
 * call, and a host number.
 */
#include "controller/network/TDevNetDefaults.h"

#include <QSettings>

#include "terminal/engine/TNetIpv4.h"
#include "ui/TSettingsKeys.h"

const char *const TDevNetDefaults::NetworkKey = TSettingsKeys::DefaultChannelNetwork;
const char *const TDevNetDefaults::BuiltInNetwork = "192.168.1.0";

static_assert(TDevNetDefaults::HostA != TDevNetDefaults::HostB, "distinct hosts");
static_assert(TDevNetDefaults::HostA != TDevNetDefaults::Gateway && TDevNetDefaults::HostB > TDevNetDefaults::Gateway,
              "hosts clear of the gateway");
static_assert(TDevNetDefaults::HostA < TDevNetDefaults::HostB || TDevNetDefaults::HostA > TDevNetDefaults::HostB + 7,
              "the LT remote hosts B..B+7 clear of host A");
static_assert(TDevNetDefaults::HostB + 7 < 255, "hosts inside the /24");

quint32 TDevNetDefaults::network()
{
    // The store of the program itself, whatever the application object says.
    const QSettings settings{QLatin1String(TSettingsKeys::Organization), QLatin1String(TSettingsKeys::Application)};
    const QString text = settings.value(QLatin1String(NetworkKey), QLatin1String(BuiltInNetwork)).toString();
    quint32 ip = 0;
    // Text that is no address falls back to the built-in network. The mask then drops host bits,
    // so a stored host address works as well.
    if (!TNetIpv4::parse(text.trimmed(), &ip))
        TNetIpv4::parse(QLatin1String(BuiltInNetwork), &ip);
    return ip & Mask;
}

quint32 TDevNetDefaults::host(quint32 n)
{
    // Bits of n inside the mask are cut and cannot change the network: with a /24 mask, 261 gives
    // host 5.
    return network() | (n & ~quint32(Mask));
}
