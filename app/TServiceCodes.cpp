#include "app/TServiceCodes.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QSettings>
#include <QStringList>

const char *const TServiceCodes::SettingsKey = "serviceCodes";

namespace {

struct Delivered
{
    int level;
    const char *salt;
    const char *hash;
};

const Delivered deliveredTable[] = {
    {1, "2a751586c053daeb719341cb00cdef21", "98090a1a7df91b207f70469136602ef4ba9a7db044d5bfa694bfed3049b7170b"},
    {2, "9ffa7301a5ec6db3726f64d1e29569b6", "7c1e6fe3cf360f400c5277b69b618a74c007ce5888521ad7843445bd603db0d7"},
    {3, "618fed3349a7b2b53ae87d271cf5e970", "e48195cbe8cb1ed3b939ec8e7a456f19d73376930c852b47dc8132290ba83130"},
    {4, "05cf8ad495a07f80b1a7a7936cc7032c", "dd03ac6ac1dac743ec5704f3dd3f3dc8c50b6395588ce345fe63e27a17cf6209"},
    {5, "201e2851db7ceaa6e162dfac8905fa4e", "bac345f41453459526b5a4aabf32dd9ac9635432824f3e3486b4f50912a83963"},
    {6, "42cd249c1fc535bb77955e447e85b7fe", "c288023af244b08547cf15a6395b877424932de5b68d18864c180eff022e4d6f"},
    {7, "d50f55711985e02d7c1c3a50a06b79a5", "0567c6a3a4de5efb6a4a336b55723f81f8ee8b8c1f5a796a8770478e3c4c1d04"},
    {8, "2612a849fb741c03d165819eeff78c78", "3be579d38f403ebc8d48f3ba27f9a330e2716fd55fd1373210646ad488ef8814"},
    {9, "17bd309e824a94d76fb94189812ea2f1", "8603fb262553d386a331a9f8aec2bd58d8947f62a16822bb357abdd0690c804a"},
    {10, "9fd193fbdadac6394e41404d191da453", "7899ef545ad8e8aa897c1de162e973fe89d73aa6cf8afaba26c901592a21940c"},
};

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
        out.append({d.level, QByteArray::fromHex(d.salt), QByteArray::fromHex(d.hash)});
    return out;
}

QList<TServiceCodes::Entry> TServiceCodes::load()
{
    QSettings settings;
    if (!settings.contains(QLatin1String(SettingsKey)))
        return delivered();
    QList<Entry> out;
    const QStringList rows = settings.value(QLatin1String(SettingsKey)).toStringList();
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char(':'));
        bool ok = false;
        const int level = f.size() == 3 ? f.at(0).toInt(&ok) : 0;
        const QByteArray salt = f.size() == 3 ? QByteArray::fromHex(f.at(1).toLatin1()) : QByteArray();
        const QByteArray hash = f.size() == 3 ? QByteArray::fromHex(f.at(2).toLatin1()) : QByteArray();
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
    QSettings().setValue(QLatin1String(SettingsKey), rows);
}

TServiceCodes::Entry TServiceCodes::make(int level, const QString &code, const QByteArray &salt)
{
    return {level, salt, digest(code, salt)};
}

int TServiceCodes::levelOf(const QList<Entry> &table, const QString &code)
{
    if (code.isEmpty())
        return 0;
    for (const Entry &e : table)
        if (sameDigest(digest(code, e.salt), e.hash))
            return e.level;
    return 0;
}
