#pragma once

#include <QByteArray>
#include <QDate>

#include "link/TDevFile.h"

// The 4-byte MAC prefix (the maker's address block). Kept in the settings
// store under "macPrefix" as "xx:xx:xx:xx"; the built-in value when unset.
QByteArray devMacPrefix();
extern const char *const TDevBoard_DefaultMacPrefix;

// MAC of serial n: the prefix, then 2n + 206 (LT) or 2n + 207 (NT), high byte first.
void devMacFromSerial(quint16 serial, bool nt, quint8 mac[6]);

// Default identity block: prefix and two zero bytes, serial 0, empty text,
// the given date. The text bytes are left alone.
void devBoardSetDefault(TDevBoardId &b, const QDate &date);
