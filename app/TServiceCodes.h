#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <sys/types.h>

// The service code table: one salted PBKDF2-SHA256 hash per service level,
// one salt for the table so that a check costs one digest. The table may be
// replaced by the administrator's override file, one fixed absolute path set
// at build time, key "serviceCodes", rows "level:salt:hash" (hex); the
// delivered table is used while the file or the key is absent. No code is
// held in plain text anywhere.
class QSettings;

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

    // The override file as built in; nothing at run time changes it.
    static QString builtInPath();
    // The override file read (the built-in one unless a test chose another).
    static QString overridePath();
    // Tests only: reads the override from path and trusts a file of owner
    // instead of root's. Also forgets that a refusal was logged.
    static void useOverrideFile(const QString &path, uid_t owner);

    // The override file as a settings object (caller owns).
    static QSettings *overrideSettings();

    using Log = std::function<void(const QString &)>;
    // The table in force: the override's when present, well formed and
    // trusted, else the delivered one. An override file (or its folder)
    // that anyone but root may write is refused; log hears why, once a run.
    static QList<Entry> load(const Log &log = Log());
    static QList<Entry> delivered();
    // Stores a table in the override file, left writable by its owner only.
    static void store(const QList<Entry> &table);

    // An entry for code at level with the given salt.
    static Entry make(int level, const QString &code, const QByteArray &salt);

    // The level of the exact code (case and spaces count), 0 when none
    // matches; one digest per distinct salt of the table.
    static int levelOf(const QList<Entry> &table, const QString &code);
};
