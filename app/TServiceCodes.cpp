/*
 * Supplies the table that maps service codes to levels and checks a typed code against it. load()
 * picks the table: the override file's if its ownership, permissions and rows pass, otherwise the
 * delivered one. levelOf() then derives a digest of the code with each entry's salt and compares
 * it with the stored hash. make() and store() produce entries and files in the form load() reads.
 * The path, the expected owner and the logged flag are shared by the whole process.
 */
#include "app/TServiceCodes.h"
#include "ui/TSettingsKeys.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QScopedPointer>
#include <QSettings>
#include <QStringList>

const char *const TServiceCodes::SettingsKey = TSettingsKeys::ServiceCodes;

namespace {

// Set at build time (CMake cache variable K516_SERVICE_CODES_FILE).
const char *const BuiltInPath = K516_SERVICE_CODES_FILE;
// The owner a trusted override file has: root.
const uid_t RootId = 0;

QString chosenPath;              // empty: the built-in path
uid_t trustedOwner = RootId;
bool refusalLogged = false;

// Nobody but the trusted owner may change it.
bool ownerOnly(const QFileInfo &f)
{
    // Both the owner and the mode must fit: a file of the right owner is still turned down when
    // its group or others may write it.
    return f.exists() && f.ownerId() == trustedOwner
           && !(f.permissions() & (QFile::WriteGroup | QFile::WriteOther));
}

// One salt for the whole table: a code check costs one digest.
const char *const DeliveredSalt = "c3d1a2e85b56b16877f99780660f04ce";

struct Delivered
{
    int level;
    const char *hash;
};

const Delivered deliveredTable[] = {
    {1, "fbc02b417f35f62b692a1499fe46501fb5f66394ca71e6dbd0f61e1642a84b52"},
    {2, "9f08d21e7ab8464035349a25225dec1082bd4301d9890a813ab0e5b8280b7b96"},
    {3, "73563fb439fa647080ecaa3a56f4d98ac718d21d9108a2f1701b377a6e0b91fb"},
    {4, "7886fda778edd5a16d2b85160273a3c353f042ad871d442a7b7e3beb6092e67e"},
    {5, "e0a0900cc9f148c70db23c4ef9541b0535c32066a4489f156fc476a2b5526c2f"},
    {6, "f387efd0bb9c4e4393741cf2108c887385959d192c7ad047b91e5b83d8285773"},
    {7, "71d0423533f2e1143e8872dfa05824f06a981898cd7fc0bf9628e7cc520682d2"},
    {8, "5f9aba001a0f12bdb34fca1c8053cf95766863b17c258c16cd80aced9f8eecb0"},
    {9, "cac0b66eb3b22f30629c063036273c7661b98bd79170833588610b8de4bb9a5f"},
    {10, "95f3c4549b3f593450159bad8960907ff18c9db2e0a4fd772bb23d7fc5259cd8"},
};

// The code is hashed as UTF-8. Iterations and HashBytes are part of the result, so changing either
// makes the existing hashes, delivered or stored, stop matching.
QByteArray digest(const QString &code, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt,
                                              TServiceCodes::Iterations, TServiceCodes::HashBytes);
}

// Constant-time comparison of two digests.
bool sameDigest(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differing bits are gathered over the full length instead of returning at the first mismatch,
    // so the time taken does not tell where the digests part.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QList<TServiceCodes::Entry> TServiceCodes::delivered()
{
    QList<Entry> out;
    for (const Delivered &d : deliveredTable)
        out.append({d.level, QByteArray::fromHex(DeliveredSalt), QByteArray::fromHex(d.hash)});
    return out;
}

QString TServiceCodes::builtInPath()
{
    return QString::fromUtf8(BuiltInPath);
}

QString TServiceCodes::overridePath()
{
    return chosenPath.isEmpty() ? builtInPath() : chosenPath;
}

// An empty path returns to the built-in one, but the owner is set as given, so it has to be passed
// to match.
void TServiceCodes::useOverrideFile(const QString &path, uid_t owner)
{
    chosenPath = path;
    trustedOwner = owner;
    refusalLogged = false;
}

QSettings *TServiceCodes::overrideSettings()
{
    return new QSettings(overridePath(), QSettings::IniFormat);
}

QList<TServiceCodes::Entry> TServiceCodes::load(const Log &log)
{
    // An access right: only the administrator's file may replace the
    // delivered table, never the operator's own settings or environment
    // (the system settings scope follows XDG_CONFIG_DIRS).
    const QString path = overridePath();
    const QFileInfo file(path);
    if (!file.exists())
        return delivered();
    // The folder is checked as well, because whoever may write it could replace the file itself.
    if (!file.isFile() || !ownerOnly(file) || !ownerOnly(QFileInfo(file.absolutePath()))) {
        // The flag is set only when there is a log to write to, so a call without one does not use
        // up the single message.
        if (log && !refusalLogged) {
            refusalLogged = true;
            log(QCoreApplication::translate("TServiceCodes", "Файл сервисных кодов ") + path
                + QCoreApplication::translate("TServiceCodes", " не принят: изменять его может не только root"));
        }
        return delivered();
    }
    QScopedPointer<QSettings> override(overrideSettings());
    QSettings &settings = *override;
    if (!settings.contains(QLatin1String(SettingsKey)))
        return delivered();
    QList<Entry> out;
    const QStringList rows = settings.value(QLatin1String(SettingsKey)).toStringList();
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char(':'));
        bool ok = false;
        // Unless the row has exactly three fields, ok stays false and the row is rejected below.
        const int level = f.size() == 3 ? f.at(0).toInt(&ok) : 0;
        const QByteArray salt = f.size() == 3 ? QByteArray::fromHex(f.at(1).toLatin1()) : QByteArray();
        const QByteArray hash = f.size() == 3 ? QByteArray::fromHex(f.at(2).toLatin1()) : QByteArray();
        // One bad row discards the whole override, including rows already read. The hash must
        // decode to HashBytes = 32 bytes, which is 64 hex digits.
        if (!ok || level < 1 || level > 10 || salt.isEmpty() || hash.size() != HashBytes)
            return delivered();   // a damaged setting falls back to the delivered table
        out.append({level, salt, hash});
    }
    return out;
}

void TServiceCodes::store(const QList<Entry> &table)
{
    QStringList rows;
    for (const Entry &e : table)
        rows.append(QString::number(e.level) + QLatin1Char(':') + QString::fromLatin1(e.salt.toHex())
                    + QLatin1Char(':') + QString::fromLatin1(e.hash.toHex()));
    {
        // The scope ends the settings object before the permissions are set, so it cannot write
        // the file again afterwards.
        QScopedPointer<QSettings> override(overrideSettings());
        override->setValue(QLatin1String(SettingsKey), rows);
        override->sync();
    }
    // Clears the group and other write bits, which ownerOnly() would refuse on the next load().
    QFile::setPermissions(overridePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                              | QFile::ReadOther);
}

TServiceCodes::Entry TServiceCodes::make(int level, const QString &code, const QByteArray &salt)
{
    return {level, salt, digest(code, salt)};
}

// An empty code is turned away before any digest is made, and 0 means no level.
int TServiceCodes::levelOf(const QList<Entry> &table, const QString &code)
{
    if (code.isEmpty())
        return 0;
    // One digest per distinct salt (one for a table with one salt); every
    // entry compared in constant time, without stopping at a match.
    int level = 0;
    QByteArray salt, mine;
    for (const Entry &e : table) {
        // The digest is kept while the salt stays the same from one entry to the next: salts A, A,
        // B cost two digests.
        if (mine.isEmpty() || e.salt != salt) {
            salt = e.salt;
            mine = digest(code, salt);
        }
        // The first match in table order gives the level; later ones are still compared but do not
        // change it.
        if (sameDigest(mine, e.hash) && level == 0)
            level = e.level;
    }
    return level;
}
