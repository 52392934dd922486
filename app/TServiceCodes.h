#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The service code table: one salted PBKDF2-SHA256 hash per service level,
// one salt for the table so that a check costs one digest. An override is
// read only from the system-wide settings (the administrator's file), key
// "serviceCodes", rows "level:salt:hash" (hex); the delivered table is used
// while the key is absent. No code is held in plain text anywhere.
class QSettings;

class TServiceCodes
{
public:
    // The system-wide settings of the program (caller owns).
    static QSettings *systemSettings();
    struct Entry
    {
        int level = 0;
        QByteArray salt;
        QByteArray hash;
    };

    static const char *const SettingsKey;
    static const int Iterations = 10000;
    static const int HashBytes = 32;

    // The table in force: the setting when present and well formed, else the delivered one.
    static QList<Entry> load();
    static QList<Entry> delivered();
    // Stores a table under SettingsKey in the system-wide settings.
    static void store(const QList<Entry> &table);

    // An entry for code at level with the given salt.
    static Entry make(int level, const QString &code, const QByteArray &salt);

    // The level of the exact code (case and spaces count), 0 when none
    // matches; one digest per distinct salt of the table.
    static int levelOf(const QList<Entry> &table, const QString &code);
};
