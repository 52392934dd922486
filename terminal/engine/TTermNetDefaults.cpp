/*
 * Looks up the default controller address in the settings store on each call, so a changed setting
 * counts from the next call.
 */
#include "terminal/engine/TTermNetDefaults.h"

#include <QSettings>

#include "terminal/engine/TNetIpv4.h"
#include "ui/TSettingsKeys.h"

const char *const TTermNetDefaults::CtrlIpKey = TSettingsKeys::DefaultControllerIp;
const char *const TTermNetDefaults::BuiltInCtrlIp = "192.168.1.10";

quint32 TTermNetDefaults::ctrlIp()
{
    // The store of the program itself, whatever the application object says.
    const QSettings settings{QLatin1String(TSettingsKeys::Organization),
                             QLatin1String(TSettingsKeys::Application)};
    const QString text =
        settings.value(QLatin1String(CtrlIpKey), QLatin1String(BuiltInCtrlIp)).toString();
    quint32 ip = 0;
    if (TNetIpv4::parse(text.trimmed(), &ip))
        return ip;
    // A missing key already yielded the built-in text above; this covers stored text that fails to
    // parse.
    TNetIpv4::parse(QLatin1String(BuiltInCtrlIp), &ip);
    return ip;
}
