#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The service code table: one salted PBKDF2-SHA256 hash per service level.
// Kept in the settings store under "serviceCodes" as "level:salt:hash"
// (hex); the delivered table is used while the key is absent. No code is
// held in plain text anywhere.
class TServiceCodes
{
public:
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
    // Stores a table under SettingsKey.
    static void store(const QList<Entry> &table);

    // An entry for code at level with the given salt.
    static Entry make(int level, const QString &code, const QByteArray &salt);

    // The level of the exact code (case and spaces count), 0 when none matches.
    static int levelOf(const QList<Entry> &table, const QString &code);
};
