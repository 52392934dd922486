#pragma once

// Every key of the program's settings store, in one place (header only:
// the link and the engines read their own keys from here too). Groups are
// spelled in lower case.
namespace TSettingsKeys {

// The store: organisation and application names (QSettings scope).
constexpr const char *Organization = "OOO ZAR VELT";
constexpr const char *Application = "Zaviraru ZO-516R";

// The recent configuration files, newest first (string list).
constexpr const char *RecentFiles = "recentFileList";
// Service code table override, rows "level:salt:hash" (string list); read
// from the administrator's override file only (TServiceCodes).
constexpr const char *ServiceCodes = "serviceCodes";
// First four bytes of a new controller's MAC address ("02:4B:35:16").
constexpr const char *MacPrefix = "macPrefix";
// Controller address of a new terminal channel (dotted IPv4).
constexpr const char *DefaultControllerIp = "terminal/defaultControllerIp";
// The /24 network of a new controller configuration's IP channels (dotted
// IPv4; the host part is ignored).
constexpr const char *DefaultChannelNetwork = "controller/defaultChannelNetwork";
// Fixed text-message destination (dotted IPv4), and its older spelling,
// still read when the new key is absent.
constexpr const char *TmsFixedPeer = "terminal/tmsFixedPeer";
constexpr const char *TmsFixedPeerOld = "Terminal/TmsFixedPeer";

} // namespace TSettingsKeys
