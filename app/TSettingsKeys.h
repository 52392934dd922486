#pragma once

// Every key of the program's settings store, in one place.
namespace TSettingsKeys {

// The store: organisation and application names (QSettings scope).
constexpr const char *Organization = "OOO ZAR VELT";
constexpr const char *Application = "Zaviraru ZO-516R";

// The recent configuration files, newest first (string list).
constexpr const char *RecentFiles = "recentFileList";
// Service code table override "level:salt:hash" (string list), read from
// the system-wide scope only.
constexpr const char *ServiceCodes = "serviceCodes";

} // namespace TSettingsKeys
